/* A simulation tool's ModelicaUtilities.h as generated code sees it, with ModelicaVFormatError
   and the MODELICA_NORETURN macro of the current headers. */
#ifndef MODELICA_UTILITIES_H
#define MODELICA_UTILITIES_H

#include <stdarg.h>
#include <stddef.h>

#define MODELICA_NORETURN

MODELICA_NORETURN void ModelicaError(const char* string);
MODELICA_NORETURN void ModelicaFormatError(const char* string, ...);
MODELICA_NORETURN void ModelicaVFormatError(const char* string, va_list args);
char* ModelicaAllocateString(size_t len);

#endif
