// String duplication on top of the allocation seam.
#include "allocation.h"

#include <cstring>

char* duplicateText(const char* text)
{
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(allocateMemory(size));
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return copy;
}
