// The allocation seam of the test build: counts blocks and fails the N-th request on demand.
#include "fault_injection.h"

#include "allocation.h"

#include <atomic>
#include <cstdlib>

#include <malloc.h>

namespace {

// atomic: the readers allocate in every thread that searches a handle (a search's first sort)
std::atomic<long> allocationsUntilFailure{0};  // 0: no failure planned
std::atomic<bool> failureInjected{false};
std::atomic<long> outstanding{0};
std::atomic<size_t> outstandingBytes{0};
std::atomic<size_t> peakBytes{0};

// The bytes the C runtime gave the block, at least those asked for.
size_t bytesOf(void* block)
{
#if defined(_WIN32)
    return block != nullptr ? _msize(block) : 0;
#else
    return block != nullptr ? malloc_usable_size(block) : 0;
#endif
}

void countBytes(size_t released, size_t obtained)
{
    size_t now = outstandingBytes += obtained - released;
    size_t peak = peakBytes;
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

bool admitAllocation()
{
    if (allocationsUntilFailure == 0) {
        return true;
    }
    if (--allocationsUntilFailure == 0) {
        failureInjected = true;
        return false;
    }
    return true;
}

}  // namespace

void failAllocation(long n)
{
    allocationsUntilFailure = n;
    failureInjected = false;
}

bool allocationFailureInjected()
{
    return failureInjected;
}

long outstandingAllocations()
{
    return outstanding;
}

size_t peakHeapBytes()
{
    return peakBytes;
}

void resetPeakHeapBytes()
{
    peakBytes = outstandingBytes.load();
}

size_t outstandingHeapBytes()
{
    return outstandingBytes;
}

void* allocateMemory(size_t size)
{
    if (!admitAllocation()) {
        return nullptr;
    }
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) {
        ++outstanding;
        countBytes(0, bytesOf(block));
    }
    return block;
}

void* resizeMemory(void* block, size_t size)
{
    if (!admitAllocation()) {
        return nullptr;
    }
    size_t before = bytesOf(block);
    void* resized = std::realloc(block, size == 0 ? 1 : size);
    if (resized != nullptr && block == nullptr) {
        ++outstanding;
    }
    if (resized != nullptr) {
        // a block moved by realloc was held twice for a moment; counted as the larger only
        countBytes(before, bytesOf(resized));
    }
    return resized;
}

void releaseMemory(void* block)
{
    if (block != nullptr) {
        --outstanding;
        countBytes(bytesOf(block), 0);
        std::free(block);
    }
}
