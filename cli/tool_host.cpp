// kvread's stand-in for a simulation tool's Modelica utility functions, through which `get`
// reads a value exactly as a model does: a report goes to the standard error stream as the
// library made it and ends kvread with exit status 1 (has: 2); strings come from the C heap
// and are released when kvread is done with them.
#include "tool_host.h"

#include "modelica_utilities.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

int failureStatus = 1;               // kvread's exit status when the file or the value failed
std::string* failureHint = nullptr;  // what follows the library's message, or none

// The strings handed out, chained through a header in front of each.
struct ToolString {
    ToolString* next;
};
ToolString* toolStrings = nullptr;

[[noreturn]] void endKvread()
{
    if (failureHint != nullptr) {
        std::fputs(failureHint->c_str(), stderr);
    }
    std::fflush(stdout);
    std::exit(failureStatus);
}

}  // namespace

extern "C" {

void ModelicaError(const char* message)
{
    std::fputs(message, stderr);
    endKvread();
}

void ModelicaFormatError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    endKvread();
}

char* ModelicaAllocateString(size_t length)
{
    auto* block = static_cast<ToolString*>(std::malloc(sizeof(ToolString) + length + 1));
    if (block == nullptr) {
        ModelicaError("Memory allocation error\n");
    }
    block->next = toolStrings;
    toolStrings = block;
    return reinterpret_cast<char*>(block + 1);
}

}  // extern "C"

void releaseToolStrings()
{
    while (toolStrings != nullptr) {
        ToolString* next = toolStrings->next;
        std::free(toolStrings);
        toolStrings = next;
    }
}

void setToolFailureStatus(int status)
{
    failureStatus = status;
}

void setToolFailureHint(std::string hint)
{
    static std::string kept;  // lives until exit, when a report may still come
    kept = std::move(hint);
    failureHint = &kept;
}
