// Pieces placed into blocks that double in size, up to a limit, as the pool fills.
#include "string_pool.h"

#include "allocation.h"

#include <cstdint>

struct PoolBlock {
    PoolBlock* previous;  // the block filled before this one
    size_t size;          // bytes of storage that follow this header
};

struct AdoptedBlock {
    AdoptedBlock* previous;  // the block adopted before this one
    void* storage;           // from allocateMemory
};

namespace {

constexpr size_t FIRST_BLOCK_SIZE = 1024;
constexpr size_t LARGEST_BLOCK_SIZE = size_t{1} << 20;
constexpr size_t RECORD_ALIGNMENT = alignof(AdoptedBlock);

static_assert(sizeof(PoolBlock) % RECORD_ALIGNMENT == 0, "a block's storage starts aligned");

size_t newestBlockSize(const StringPool* pool)
{
    return pool->blocks != nullptr ? pool->blocks->size : 0;
}

// needed bytes at pool->next, in a new block when the newest one lacks them; false when that
// block cannot be allocated.
bool makeRoom(StringPool* pool, size_t needed)
{
    if (needed <= pool->remaining) {
        return true;
    }
    size_t size = newestBlockSize(pool) * 2;
    size = size < FIRST_BLOCK_SIZE ? FIRST_BLOCK_SIZE
                                   : (size > LARGEST_BLOCK_SIZE ? LARGEST_BLOCK_SIZE : size);
    if (size < needed) {
        size = needed;  // a long piece gets a block of its own size
    }
    auto* block = static_cast<PoolBlock*>(allocateMemory(sizeof(PoolBlock) + size));
    if (block == nullptr) {
        return false;
    }
    block->previous = pool->blocks;
    block->size = size;
    pool->blocks = block;
    pool->next = reinterpret_cast<char*>(block + 1);
    pool->remaining = size;
    return true;
}

// Bytes from at to the next record boundary.
size_t paddingBefore(const char* at)
{
    return (RECORD_ALIGNMENT - reinterpret_cast<uintptr_t>(at) % RECORD_ALIGNMENT) % RECORD_ALIGNMENT;
}

}  // namespace

void initStringPool(StringPool* pool)
{
    pool->blocks = nullptr;
    pool->next = nullptr;
    pool->remaining = 0;
    pool->adopted = nullptr;
}

// With the new block made, the inline forms find their room.
char* copyToNewBlock(StringPool* pool, const char* text, size_t length)
{
    return makeRoom(pool, length + 1) ? copyToPool(pool, text, length) : nullptr;
}

char* reserveInNewBlock(StringPool* pool, size_t needed)
{
    return makeRoom(pool, needed) ? reserveInPool(pool, needed) : nullptr;
}

void* allocateInPool(StringPool* pool, size_t size)
{
    if (!makeRoom(pool, paddingBefore(pool->next) + size)) {
        return nullptr;
    }
    char* storage = pool->next + paddingBefore(pool->next);  // a new block starts aligned
    pool->remaining -= static_cast<size_t>(storage + size - pool->next);
    pool->next = storage + size;
    return storage;
}

bool adoptIntoPool(StringPool* pool, void* block)
{
    auto* adopted = static_cast<AdoptedBlock*>(allocateInPool(pool, sizeof(AdoptedBlock)));
    if (adopted == nullptr) {
        return false;
    }
    adopted->previous = pool->adopted;
    adopted->storage = block;
    pool->adopted = adopted;
    return true;
}

void releaseStringPool(StringPool* pool)
{
    // the notes of adopted blocks lie in the pool's own blocks: they go first
    for (AdoptedBlock* adopted = pool->adopted; adopted != nullptr; adopted = adopted->previous) {
        releaseMemory(adopted->storage);
    }
    while (pool->blocks != nullptr) {
        PoolBlock* previous = pool->blocks->previous;
        releaseMemory(pool->blocks);
        pool->blocks = previous;
    }
    initStringPool(pool);
}
