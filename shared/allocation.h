// The one seam through which the readers obtain heap memory. The shipped libraries use the C
// heap as it is (allocation.cpp); the test build links a counting version that can fail the
// N-th call.
#pragma once

#include <cstddef>

void* allocateMemory(size_t size);
void* resizeMemory(void* block, size_t size);
void releaseMemory(void* block);
