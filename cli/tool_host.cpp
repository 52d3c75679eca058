// kvread's stand-in for a simulation tool's Modelica utility functions, through which `get`
// reads a value exactly as a model does: a report goes to the standard error stream as the
// library made it and ends kvread with exit status 1; strings come from the C heap and live
// until kvread ends.
#include "modelica_utilities.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int VALUE_FAILED = 1;  // kvread's exit status when the file or the value failed

[[noreturn]] void endKvread()
{
    std::fflush(stdout);
    std::exit(VALUE_FAILED);
}

}  // namespace

extern "C" {

void ModelicaError(const char* message)
{
    std::fputs(message, stderr);
    endKvread();
}

void ModelicaFormatError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    endKvread();
}

char* ModelicaAllocateString(size_t length)
{
    auto* storage = static_cast<char*>(std::malloc(length + 1));
    if (storage == nullptr) {
        ModelicaError("Memory allocation error\n");
    }
    return storage;
}

}  // extern "C"
