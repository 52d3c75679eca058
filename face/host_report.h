// How the exports speak to the simulation tool: failed outcomes become the tool's error
// reports, which do not return, and texts become tool-owned strings, through the Modelica
// utility functions of the host given: of its context-taking kind where it has that, else the
// plain ones (modelica_functions.h). Only utility_table.cpp calls one besides, to refuse a
// table through its own error function.
#pragma once

#include "modelica_functions.h"
#include "read_outcome.h"
#include "text_allocator.h"

#include <cstddef>

// Reports the failed outcome with its message; fileName as the message names the file.
[[noreturn]] void reportOutcome(const ModelicaFunctions& host, const ReadOutcome& outcome,
                                const char* fileName);

// Reports "Memory allocation error\n".
[[noreturn]] void reportOutOfMemory(const ModelicaFunctions& host);

// Storage for a string of length bytes and its terminator, fresh from the tool, which owns it.
char* allocateHostString(const ModelicaFunctions& host, size_t length);

// A copy of value in fresh storage from the tool, which owns it.
const char* copyToHostString(const ModelicaFunctions& host, const char* value);

// The tool's string storage through host, for the typed reads that hand out texts; host must
// outlive the allocator's use.
TextAllocator hostTextAllocator(const ModelicaFunctions* host);

// Room for the text a message names, on the reporting export's stack; a longer text goes to
// the tool's storage, which the report leaves to the tool.
struct MessageTextRoom {
    const ModelicaFunctions* host;  // whose storage takes a text too long for room
    char room[64];                  // a text of fewer bytes than this, and its terminator
};

// The room's storage, for the texts of the messages a typed read may fail with; room must
// outlive the outcome.
TextAllocator messageTextAllocator(MessageTextRoom* room);
