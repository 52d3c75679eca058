// The allocation seam of the test build: counts blocks and fails the N-th request on demand.
// The numeric locale object is counted too, through the linker's --wrap of its create and free
// (on Windows of the DLL import pointers through which the readers call them).
#include "fault_injection.h"

#include "allocation.h"

#include <atomic>
#include <clocale>
#include <cstdlib>

#include <locale.h>

namespace {

// atomic: the readers allocate in every thread that searches a handle (a search's first sort)
std::atomic<long> allocationsUntilFailure{0};  // 0: no failure planned
std::atomic<bool> failureInjected{false};
std::atomic<long> outstanding{0};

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

bool allocationFailureInjected() { return failureInjected; }

long outstandingAllocations() { return outstanding; }

void* allocateMemory(size_t size)
{
    if (!admitAllocation()) {
        return nullptr;
    }
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) {
        ++outstanding;
    }
    return block;
}

void* resizeMemory(void* block, size_t size)
{
    if (!admitAllocation()) {
        return nullptr;
    }
    void* resized = std::realloc(block, size == 0 ? 1 : size);
    if (resized != nullptr && block == nullptr) {
        ++outstanding;
    }
    return resized;
}

void releaseMemory(void* block)
{
    if (block != nullptr) {
        --outstanding;
        std::free(block);
    }
}

#if defined(_WIN32)

// The readers call the C runtime's DLL through its import pointers __imp_<name>, so those are
// wrapped: a call through __wrap___imp__create_locale lands in the counting function.
using CreateLocale = _locale_t (*)(int category, const char* name);
using FreeLocale = void (*)(_locale_t locale);

extern "C" {
extern CreateLocale __real___imp__create_locale;
extern FreeLocale __real___imp__free_locale;
}

namespace {

_locale_t createCountedLocale(int category, const char* name)
{
    if (!admitAllocation()) {
        return nullptr;
    }
    _locale_t locale = __real___imp__create_locale(category, name);
    if (locale != nullptr) {
        ++outstanding;
    }
    return locale;
}

void freeCountedLocale(_locale_t locale)
{
    if (locale != nullptr) {
        --outstanding;
    }
    __real___imp__free_locale(locale);
}

}  // namespace

extern "C" {
CreateLocale __wrap___imp__create_locale = createCountedLocale;
FreeLocale __wrap___imp__free_locale = freeCountedLocale;
}

#else

extern "C" {

locale_t __real_newlocale(int categoryMask, const char* name, locale_t base);
void __real_freelocale(locale_t locale);

locale_t __wrap_newlocale(int categoryMask, const char* name, locale_t base)
{
    if (!admitAllocation()) {
        return nullptr;
    }
    locale_t locale = __real_newlocale(categoryMask, name, base);
    if (locale != nullptr) {
        ++outstanding;
    }
    return locale;
}

void __wrap_freelocale(locale_t locale)
{
    if (locale != nullptr) {
        --outstanding;
    }
    __real_freelocale(locale);
}

}  // extern "C"

#endif
