// The Modelica utility functions that a handle reports and allocates through: the ones a model
// handed to its constructor, or none, which stands for the ones found at load time. A plain
// record the cores keep in their handles and never call; host_report.cpp calls them.
#pragma once

#include <cstddef>

struct KV_ModelicaUtilities;

struct ModelicaFunctions {
    void (*error)(const char* message);              // ModelicaError; none: the load-time ones
    void (*formatError)(const char* format, ...);    // ModelicaFormatError, set with error
    char* (*allocateString)(size_t length);          // ModelicaAllocateString, set with error
};

// The functions of a model's table: all three, or none (a null table, one whose size is
// smaller than the first form of the table, or one that lacks one of the three).
ModelicaFunctions modelicaFunctionsOf(const KV_ModelicaUtilities* utilities);

// The functions bound or found at load time; a member is null where the process has none.
// bound_utilities.cpp (names left to the loader or the final link) or, in the Windows DLLs,
// found_utilities.cpp (looked up by name in the running program).
ModelicaFunctions loadTimeModelicaFunctions();
