// The allocations of a kvread built for the tests, through operator new in its own code and
// through the readers' allocation seam in theirs: the N-th fails as if memory had run out, N
// from the environment variable KVREAD_FAIL_NEW (0 or none: no failure). Allocations are
// counted from the moment kvread installs its new handler, the first thing it does. Every
// form of operator new that takes its memory from malloc is replaced, with the deletes that
// give it back.
#include "allocation.h"

#include <cstdlib>
#include <new>

namespace {

long allocationsUntilFailure = -1;  // -1 until read from the environment; 0: none planned

bool admitAllocation()
{
    if (std::get_new_handler() == nullptr) {
        return true;  // before kvread's main
    }
    if (allocationsUntilFailure < 0) {
        const char* planned = std::getenv("KVREAD_FAIL_NEW");
        allocationsUntilFailure = planned != nullptr ? std::atol(planned) : 0;
    }
    return allocationsUntilFailure == 0 || --allocationsUntilFailure != 0;
}

}  // namespace

// as the standard operator new does: the handler is called until it makes room or ends
void* operator new(std::size_t size)
{
    for (;;) {
        void* block = admitAllocation() ? std::malloc(size == 0 ? 1 : size) : nullptr;
        if (block != nullptr) {
            return block;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            std::abort();
        }
        handler();
    }
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

// the readers' seam, in place of the plain one
void* allocateMemory(size_t size)
{
    return admitAllocation() ? std::malloc(size == 0 ? 1 : size) : nullptr;
}

void* resizeMemory(void* block, size_t size)
{
    return admitAllocation() ? std::realloc(block, size == 0 ? 1 : size) : nullptr;
}

void releaseMemory(void* block)
{
    std::free(block);
}
