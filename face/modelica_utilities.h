// The three utility functions of Modelica's external function interface, provided by the
// simulation tool that loads a reader library. The libraries call them and never define them.
#pragma once

#include <cstddef>

extern "C" {

// Reports message and ends the current call; does not return.
[[noreturn]] void ModelicaError(const char* message);

// Formats like printf ("%s", "%d"), reports the result and ends the current call.
[[noreturn]] void ModelicaFormatError(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// Storage for length characters and a terminator, owned by the tool; never returns none.
char* ModelicaAllocateString(size_t length);
}
