// Storage for the texts that a typed read hands out: the exports give the tool's string
// storage, which the tool owns, and kvread a stand-in of its own.
#pragma once

#include <cstddef>

struct TextAllocator {
    char* (*allocate)(void* context, size_t length);  // room for length bytes and a
                                                      // terminator; never none
    void* context;                                    // handed to allocate
};
