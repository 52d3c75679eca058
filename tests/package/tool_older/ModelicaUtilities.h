/* An older tool's ModelicaUtilities.h: no ModelicaVFormatError, no MODELICA_NORETURN. */
#ifndef MODELICA_UTILITIES_H
#define MODELICA_UTILITIES_H

#include <stddef.h>

void ModelicaError(const char* string);
void ModelicaFormatError(const char* string, ...);
char* ModelicaAllocateString(size_t len);

#endif
