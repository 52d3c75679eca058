// The shipped allocation seam: the C heap, unchanged.
#include "allocation.h"

#include <cstdlib>

void* allocateMemory(size_t size) { return std::malloc(size); }

void* resizeMemory(void* block, size_t size) { return std::realloc(block, size); }

void releaseMemory(void* block)
{
    // most of the blocks a small file's build releases were never needed
    if (block != nullptr) {
        std::free(block);
    }
}
