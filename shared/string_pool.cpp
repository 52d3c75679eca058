// Strings copied into blocks that double in size, up to a limit, as the pool fills.
#include "string_pool.h"

#include "allocation.h"

#include <cstring>

struct PoolBlock {
    PoolBlock* previous;  // the block filled before this one
    size_t size;          // bytes of string storage that follow this header
};

namespace {

constexpr size_t FIRST_BLOCK_SIZE = 1024;
constexpr size_t LARGEST_BLOCK_SIZE = size_t{1} << 20;

size_t newestBlockSize(const StringPool* pool)
{
    return pool->blocks != nullptr ? pool->blocks->size : 0;
}

}  // namespace

void initStringPool(StringPool* pool)
{
    pool->blocks = nullptr;
    pool->next = nullptr;
    pool->remaining = 0;
}

char* copyToPool(StringPool* pool, const char* text, size_t length)
{
    size_t needed = length + 1;
    if (needed > pool->remaining) {
        size_t size = newestBlockSize(pool) * 2;
        size = size < FIRST_BLOCK_SIZE ? FIRST_BLOCK_SIZE
                                       : (size > LARGEST_BLOCK_SIZE ? LARGEST_BLOCK_SIZE : size);
        if (size < needed) {
            size = needed;  // a long string gets a block of its own size
        }
        auto* block = static_cast<PoolBlock*>(allocateMemory(sizeof(PoolBlock) + size));
        if (block == nullptr) {
            return nullptr;
        }
        block->previous = pool->blocks;
        block->size = size;
        pool->blocks = block;
        pool->next = reinterpret_cast<char*>(block + 1);
        pool->remaining = size;
    }
    char* copy = pool->next;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    pool->next += needed;
    pool->remaining -= needed;
    return copy;
}

char* copyTextToPool(StringPool* pool, const char* text)
{
    return copyToPool(pool, text, std::strlen(text));
}

void releaseStringPool(StringPool* pool)
{
    while (pool->blocks != nullptr) {
        PoolBlock* previous = pool->blocks->previous;
        releaseMemory(pool->blocks);
        pool->blocks = previous;
    }
    initStringPool(pool);
}
