// The shipped allocation seam: the C heap, with one addition for blocks of many megabytes.
//
// A large file's text and document take tens or hundreds of megabytes, each page of which is
// touched first by the parse, and one page fault per 4 KiB page cost as much as the parse
// itself. Where the kernel offers transparent huge pages on request, such blocks are asked to
// be backed by them, one fault per 2 MiB.
#include "allocation.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)

// Blocks from this size on are asked for huge pages: a smaller one holds at most one whole
// 2 MiB page, and the C runtime may place it among other blocks.
constexpr size_t LARGE_BLOCK_SIZE = size_t{4} << 20;

constexpr uintptr_t PAGE_SIZE = 4096;

// The advice is a request: where the kernel has no huge pages to give, nothing changes. It
// covers the whole pages the block touches. The C runtime maps a large block with its header
// in the first page, and the mapping must stay one piece with one advice: the runtime can then
// move it whole when the block grows, where a mapping split in two would be copied instead.
void askForHugePages(void* block, size_t size)
{
    auto first = reinterpret_cast<uintptr_t>(block) & ~(PAGE_SIZE - 1);
    auto end = (reinterpret_cast<uintptr_t>(block) + size + PAGE_SIZE - 1) & ~(PAGE_SIZE - 1);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void* allocateBlock(size_t size)
{
    void* block = std::malloc(size);
    if (block != nullptr && size >= LARGE_BLOCK_SIZE) {
        askForHugePages(block, size);
    }
    return block;
}

// The C runtime moves the pages of a large block when it grows it, so the pages it already has
// are neither copied nor touched again; the pages it gains are asked for as huge ones before
// the caller touches them.
void* resizeBlock(void* block, size_t size)
{
    void* resized = std::realloc(block, size);
    if (resized != nullptr && size >= LARGE_BLOCK_SIZE) {
        askForHugePages(resized, size);
    }
    return resized;
}

#else

void* allocateBlock(size_t size) { return std::malloc(size); }

void* resizeBlock(void* block, size_t size) { return std::realloc(block, size); }

#endif

}  // namespace

void* allocateMemory(size_t size) { return allocateBlock(size); }

void* resizeMemory(void* block, size_t size) { return resizeBlock(block, size); }

void releaseMemory(void* block)
{
    // most of the blocks a small file's build releases were never needed
    if (block != nullptr) {
        std::free(block);
    }
}
