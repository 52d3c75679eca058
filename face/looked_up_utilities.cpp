// The Modelica utility functions of the Windows DLLs, which import no DLL of a tool: found at
// their first use by name among the exports of the program, then of a ModelicaExternalC.dll
// that is already loaded. A name found neither way is looked for again at its next use, and
// missing_utilities.h stands in for it meanwhile.
#include "process_utilities.h"

#include "missing_utilities.h"

#include <windows.h>

#include <atomic>

namespace {

void* findUtility(const char* name)
{
    HMODULE sources[] = {GetModuleHandleW(nullptr), GetModuleHandleA("ModelicaExternalC.dll")};
    for (HMODULE source : sources) {
        FARPROC found = source != nullptr ? GetProcAddress(source, name) : nullptr;
        if (found != nullptr) {
            return reinterpret_cast<void*>(found);
        }
    }
    return nullptr;
}

// The address of name, once found; several threads may find it at once, with the same result.
void* cachedUtility(std::atomic<void*>* cache, const char* name)
{
    void* found = cache->load(std::memory_order_relaxed);
    if (found == nullptr) {
        found = findUtility(name);
        cache->store(found, std::memory_order_relaxed);
    }
    return found;
}

std::atomic<void*> foundError{nullptr};
std::atomic<void*> foundFormatError{nullptr};
std::atomic<void*> foundAllocateString{nullptr};

void bindFoundFunctions(ModelicaFunctions* found)
{
    found->error =
        reinterpret_cast<decltype(found->error)>(cachedUtility(&foundError, "ModelicaError"));
    found->formatError = reinterpret_cast<decltype(found->formatError)>(
        cachedUtility(&foundFormatError, "ModelicaFormatError"));
    found->allocateString = reinterpret_cast<decltype(found->allocateString)>(
        cachedUtility(&foundAllocateString, "ModelicaAllocateString"));
    completeWithoutUtilities(found);
}

}  // namespace

ModelicaFunctions processModelicaFunctions()
{
    ModelicaFunctions functions{};
    functions.bindProcessFunctions = bindFoundFunctions;
    return functions;
}
