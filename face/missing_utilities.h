// What the plain constructors' handles use where the process lacks a utility function: the
// message to standard error and an end of the process with exit status 1, the behaviour
// documented for a process without them. Included by the process's bindings alone, so that a
// model that uses only tables links no exit.
#pragma once

#include "modelica_functions.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int NO_UTILITY_STATUS = 1;  // the exit status when a utility function is missing

[[noreturn]] void errorWithoutUtility(const char* message)
{
    std::fputs(message, stderr);
    std::exit(NO_UTILITY_STATUS);
}

[[noreturn]] __attribute__((format(printf, 1, 2))) void formatErrorWithoutUtility(
    const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::exit(NO_UTILITY_STATUS);
}

[[noreturn]] char* allocateStringWithoutUtility(size_t)
{
    std::fputs("ModelicaAllocateString is missing: a string value cannot be returned\n", stderr);
    std::exit(NO_UTILITY_STATUS);
}

// Fills the missing ones among the three functions of functions with the ones above.
void completeWithoutUtilities(ModelicaFunctions* functions)
{
    if (functions->error == nullptr) {
        functions->error = errorWithoutUtility;
    }
    if (functions->formatError == nullptr) {
        functions->formatError = formatErrorWithoutUtility;
    }
    if (functions->allocateString == nullptr) {
        functions->allocateString = allocateStringWithoutUtility;
    }
}

}  // namespace
