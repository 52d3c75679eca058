// Pieces placed into blocks that double in size, up to a limit, as the storage fills.
#include "handle_storage.h"

#include "allocation.h"
#include "read_padding.h"

#include <cstdint>
#include <cstring>

struct StorageBlock {
    StorageBlock* previous;  // the block filled before this one
    size_t size;             // bytes of storage that follow this header
};

struct AdoptedBlock {
    AdoptedBlock* previous;  // the block adopted before this one
    void* storage;           // from allocateMemory
};

namespace {

constexpr size_t FIRST_BLOCK_SIZE = 1024;
constexpr size_t LARGEST_BLOCK_SIZE = size_t{8} << 20;
constexpr size_t RECORD_ALIGNMENT = alignof(AdoptedBlock);

static_assert(sizeof(StorageBlock) % RECORD_ALIGNMENT == 0, "a block's storage starts aligned");

size_t newestBlockSize(const HandleStorage* storage)
{
    return storage->blocks != nullptr ? storage->blocks->size : 0;
}

// needed bytes at storage->next, in a new block when the newest one lacks them; false when that
// block cannot be allocated.
bool makeRoom(HandleStorage* storage, size_t needed)
{
    if (needed <= storage->remaining) {
        return true;
    }
    size_t size = newestBlockSize(storage) * 2;
    size = size < FIRST_BLOCK_SIZE ? FIRST_BLOCK_SIZE
                                   : (size > LARGEST_BLOCK_SIZE ? LARGEST_BLOCK_SIZE : size);
    if (size < needed) {
        size = needed;  // a long piece gets a block of its own size
    }
    auto* block =
        static_cast<StorageBlock*>(allocateMemory(sizeof(StorageBlock) + size + TEXT_READ_PADDING));
    if (block == nullptr) {
        return false;
    }
    std::memset(reinterpret_cast<char*>(block + 1) + size, 0, TEXT_READ_PADDING);
    block->previous = storage->blocks;
    block->size = size;
    storage->blocks = block;
    storage->next = reinterpret_cast<char*>(block + 1);
    storage->remaining = size;
    return true;
}

// Bytes from at to the next record boundary.
size_t paddingBefore(const char* at)
{
    return (RECORD_ALIGNMENT - reinterpret_cast<uintptr_t>(at) % RECORD_ALIGNMENT) %
           RECORD_ALIGNMENT;
}

}  // namespace

void initHandleStorage(HandleStorage* storage)
{
    storage->blocks = nullptr;
    storage->next = nullptr;
    storage->remaining = 0;
    storage->adopted = nullptr;
}

// With the new block made, the inline forms find their room.
char* copyToNewStorageBlock(HandleStorage* storage, const char* text, size_t length)
{
    return makeRoom(storage, length + 1) ? copyToStorage(storage, text, length) : nullptr;
}

char* reserveInNewStorageBlock(HandleStorage* storage, size_t needed)
{
    return makeRoom(storage, needed) ? reserveInStorage(storage, needed) : nullptr;
}

void* allocateInStorage(HandleStorage* storage, size_t size)
{
    if (!makeRoom(storage, paddingBefore(storage->next) + size)) {
        return nullptr;
    }
    char* piece = storage->next + paddingBefore(storage->next);  // a new block starts aligned
    storage->remaining -= static_cast<size_t>(piece + size - storage->next);
    storage->next = piece + size;
    return piece;
}

bool adoptIntoStorage(HandleStorage* storage, void* block)
{
    auto* adopted = static_cast<AdoptedBlock*>(allocateInStorage(storage, sizeof(AdoptedBlock)));
    if (adopted == nullptr) {
        return false;
    }
    adopted->previous = storage->adopted;
    adopted->storage = block;
    storage->adopted = adopted;
    return true;
}

void** noteOwnedBlock(HandleStorage* storage)
{
    if (!adoptIntoStorage(storage, nullptr)) {
        return nullptr;
    }
    return &storage->adopted->storage;
}

void releaseHandleStorage(HandleStorage* storage)
{
    // the notes of adopted blocks lie in the storage's own blocks: they go first
    for (AdoptedBlock* adopted = storage->adopted; adopted != nullptr;
         adopted = adopted->previous) {
        releaseMemory(adopted->storage);
    }
    while (storage->blocks != nullptr) {
        StorageBlock* previous = storage->blocks->previous;
        releaseMemory(storage->blocks);
        storage->blocks = previous;
    }
    initHandleStorage(storage);
}
