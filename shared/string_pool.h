// Storage for the many short strings of one handle: copies are placed back to back in large
// blocks, and the whole pool is released at once, instead of one heap block per string.
#pragma once

#include <cstddef>

struct PoolBlock;

struct StringPool {
    PoolBlock* blocks;  // newest first, owned
    char* next;         // free space in the newest block
    size_t remaining;   // bytes free at next
};

void initStringPool(StringPool* pool);

// A NUL-terminated copy of the length bytes at text, living until the pool is released; none
// when a block cannot be allocated.
char* copyToPool(StringPool* pool, const char* text, size_t length);

// copyToPool for a NUL-terminated text.
char* copyTextToPool(StringPool* pool, const char* text);

// Releases every block; the pool is then empty and can be used again.
void releaseStringPool(StringPool* pool);
