// Storage for the many small pieces of one handle: strings, and the records a reader builds
// once and never grows, placed back to back in large blocks; the whole pool is released at
// once, instead of one heap block a piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct PoolBlock;
struct AdoptedBlock;

struct StringPool {
    PoolBlock* blocks;      // newest first, owned
    char* next;             // free space in the newest block
    size_t remaining;       // bytes free at next
    AdoptedBlock* adopted;  // heap blocks handed to the pool, released with it
};

void initStringPool(StringPool* pool);

// copyToPool when the newest block lacks room for the copy.
char* copyToNewBlock(StringPool* pool, const char* text, size_t length);

// A NUL-terminated copy of the length bytes at text, living until the pool is released; none
// when a block cannot be allocated.
inline char* copyToPool(StringPool* pool, const char* text, size_t length)
{
    size_t needed = length + 1;
    if (needed > pool->remaining) {
        return copyToNewBlock(pool, text, length);
    }
    char* copy = pool->next;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    pool->next += needed;
    pool->remaining -= needed;
    return copy;
}

// Copies length bytes and a terminator to dest, which has room for them. Keys and values are
// mostly short, and a short one is copied as two words that may overlap, without a call.
inline void copyWithTerminator(char* dest, const char* source, size_t length)
{
    auto copyAsTwoWords = [dest, source, length](auto word) {
        decltype(word) head = 0;
        decltype(word) tail = 0;
        std::memcpy(&head, source, sizeof word);
        std::memcpy(&tail, source + length - sizeof word, sizeof word);
        std::memcpy(dest, &head, sizeof word);
        std::memcpy(dest + length - sizeof word, &tail, sizeof word);
    };
    if (length >= 8 && length <= 16) {
        copyAsTwoWords(uint64_t{0});
    } else if (length >= 4 && length < 8) {
        copyAsTwoWords(uint32_t{0});
    } else {
        std::memcpy(dest, source, length);
    }
    dest[length] = '\0';
}

// reserveInPool when the newest block lacks room.
char* reserveInNewBlock(StringPool* pool, size_t needed);

// Room for needed bytes, living until the pool is released, for the caller to fill; none when
// a block cannot be allocated.
inline char* reserveInPool(StringPool* pool, size_t needed)
{
    if (needed > pool->remaining) {
        return reserveInNewBlock(pool, needed);
    }
    char* room = pool->next;
    pool->next += needed;
    pool->remaining -= needed;
    return room;
}

// size (more than 0) bytes aligned for any record of pointers and integers, living until the
// pool is released; none when a block cannot be allocated.
void* allocateInPool(StringPool* pool, size_t size);

// Hands a block from allocateMemory to the pool, which releases it with everything else; false
// when the pool cannot note it, and the block then stays the caller's.
bool adoptIntoPool(StringPool* pool, void* block);

// Releases every block; the pool is then empty and can be used again.
void releaseStringPool(StringPool* pool);
