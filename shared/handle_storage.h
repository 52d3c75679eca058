// Everything a handle keeps that is made once and never grows: strings, the records a reader
// builds once and only sorts afterwards, and heap blocks handed over whole. Pieces lie back to
// back in large blocks, each with TEXT_READ_PADDING readable bytes after its last piece, and
// the whole storage is released at once, not a heap block a piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct StorageBlock;
struct AdoptedBlock;

struct HandleStorage {
    StorageBlock* blocks;   // newest first, owned
    char* next;             // free space in the newest block
    size_t remaining;       // bytes free at next
    AdoptedBlock* adopted;  // heap blocks handed to the storage, released with it
};

void initHandleStorage(HandleStorage* storage);

// copyToStorage when the newest block lacks room for the copy.
char* copyToNewStorageBlock(HandleStorage* storage, const char* text, size_t length);

// A NUL-terminated copy of the length bytes at text, living until the storage is released; none
// when a block cannot be allocated.
inline char* copyToStorage(HandleStorage* storage, const char* text, size_t length)
{
    size_t needed = length + 1;
    if (needed > storage->remaining) {
        return copyToNewStorageBlock(storage, text, length);
    }
    char* copy = storage->next;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    storage->next += needed;
    storage->remaining -= needed;
    return copy;
}

// Copies length bytes and a terminator to dest, which has room for them.
inline void copyWithTerminator(char* dest, const char* source, size_t length)
{
    std::memcpy(dest, source, length);
    dest[length] = '\0';
}

// reserveInStorage when the newest block lacks room.
char* reserveInNewStorageBlock(HandleStorage* storage, size_t needed);

// Room for needed bytes, living until the storage is released, for the caller to fill; none when
// a block cannot be allocated.
inline char* reserveInStorage(HandleStorage* storage, size_t needed)
{
    if (needed > storage->remaining) {
        return reserveInNewStorageBlock(storage, needed);
    }
    char* room = storage->next;
    storage->next += needed;
    storage->remaining -= needed;
    return room;
}

// size (more than 0) bytes aligned for any record of pointers and integers, living until the
// storage is released; none when a block cannot be allocated.
void* allocateInStorage(HandleStorage* storage, size_t size);

// Hands a block from allocateMemory to the storage, which releases it with everything else; false
// when the storage cannot note it, and the block then stays the caller's.
bool adoptIntoStorage(HandleStorage* storage, void* block);

// A note, none at first, through which the storage releases a block from allocateMemory that
// its owner writes there later, when the storage itself may no longer be written (from a lookup
// in a document, say); none when the storage cannot make the note.
void** noteOwnedBlock(HandleStorage* storage);

// Releases every block; the storage is then empty and can be used again.
void releaseHandleStorage(HandleStorage* storage);
