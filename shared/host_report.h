// How the readers' exports speak to the simulation tool: failed outcomes become the tool's
// error reports, which do not return, value texts become numbers or tool-owned strings. The
// only code that calls the Modelica utility functions: those of the host given, a handle's, or
// where that has none, those of the process (modelica_functions.h). A function the process
// lacks ends it: the message goes to standard error and the exit status is 1.
#pragma once

#include "c_numeric.h"
#include "modelica_functions.h"
#include "read_outcome.h"

#include <cstddef>

// Reports the failed outcome with its message; fileName as the message names the file.
[[noreturn]] void reportOutcome(const ModelicaFunctions& host, const ReadOutcome& outcome,
                                const char* fileName);

// Reports "Memory allocation error\n".
[[noreturn]] void reportOutOfMemory(const ModelicaFunctions& host);

// The whole of value as a real number or a 32-bit integer (see c_numeric.h); reports the
// conversion's message, naming fileName, when the value is not wholly one.
double realOrReport(const ModelicaFunctions& host, const char* value, NumericLocale locale,
                    const char* fileName);
int integerOrReport(const ModelicaFunctions& host, const char* value, NumericLocale locale,
                    const char* fileName);

// Storage for a string of length bytes and its terminator, fresh from the tool, which owns it.
char* allocateHostString(const ModelicaFunctions& host, size_t length);

// A copy of value in fresh storage from the tool, which owns it.
const char* copyToHostString(const ModelicaFunctions& host, const char* value);
