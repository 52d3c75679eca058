// The Modelica utility functions that a handle reports and allocates through: those of a
// model's table, of one kind or the other, or those of the process. A plain record the face's
// handles keep; host_report.cpp calls them.
#pragma once

#include <cstddef>

struct KV_ModelicaUtilities;

struct ModelicaFunctions {
    void (*error)(const char* message);            // ModelicaError, or none
    void (*formatError)(const char* format, ...);  // ModelicaFormatError, set with error
    char* (*allocateString)(size_t length);        // ModelicaAllocateString, set with error
    void* context = nullptr;                       // the table's context, the model's
    void (*errorWithContext)(void* context, const char* message) = nullptr;  // set: this kind
    void (*formatErrorWithContext)(void* context, const char* format, ...) = nullptr;
    char* (*allocateStringWithContext)(void* context, size_t length) = nullptr;
    // the plain constructors' handles: fills the three plain functions before each use with
    // those of the process (process_utilities.h); none for a table's handle
    void (*bindProcessFunctions)(ModelicaFunctions* functions) = nullptr;
};

// Takes the functions of a model's table into *functions when the table is whole (see
// KV_UtilityTable.h) and tells so. A table that is not is refused: its own error function,
// plain or context-taking, is given the message that names what it lacks, and does not
// return; where it has none (also a null table), this returns false, and the create function
// returns a null handle.
bool takeUtilityTable(const KV_ModelicaUtilities* utilities, ModelicaFunctions* functions);
