// The shipped allocation seam: the C heap as it is.
//
// Large blocks are not asked for huge pages. Where the kernel backs such a request at once a
// large create gains a third of its time, but where fresh huge pages are slow to clear (a
// virtual machine taking back its memory) the same create took up to 2.6 times as long as with
// small pages, and a library cannot tell the two machines apart. Which pages a process uses is
// the process's choice (for example glibc.malloc.hugetlb=1 in GLIBC_TUNABLES).
#include "allocation.h"

#include <cstdlib>

void* allocateMemory(size_t size)
{
    return std::malloc(size);
}

void* resizeMemory(void* block, size_t size)
{
    return std::realloc(block, size);
}

void releaseMemory(void* block)
{
    // most of the blocks a small file's build releases were never needed
    if (block != nullptr) {
        std::free(block);
    }
}
