// Stand-in host functions: reports longjmp back with their text captured.
#include "modelica_host.h"

#include "modelica_utilities.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#define HOST_EXPORT HOST_API
#else
#define HOST_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// One static buffer serves every report, so the next one overwrites it; the extra byte holds the
// terminator after at most 4095 characters.
char reportText[HOST_REPORT_ROOM + 1];

// Strings handed out, chained through a header in front of each.
struct HostString {
    HostString* next;
};
HostString* hostStrings = nullptr;
size_t hostStringCount = 0;

[[noreturn]] void endCall()
{
    // A longjmp needs a live setjmp to land in, so without one the text goes to stderr before the
    // process aborts.
    if (hostCatchPoint == nullptr) {
        std::fputs(reportText, stderr);
        std::abort();
    }
    std::longjmp(*hostCatchPoint, 1);
}

}  // namespace

extern "C" {

HOST_EXPORT std::jmp_buf* hostCatchPoint = nullptr;

HOST_EXPORT void ModelicaError(const char* message)
{
    // Passing the message through "%s" keeps a percent sign in it literal.
    std::snprintf(reportText, sizeof reportText, "%s", message);
    endCall();
}

HOST_EXPORT void ModelicaFormatError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reportText, sizeof reportText, format, arguments);
    // Must come before endCall, which never returns here.
    va_end(arguments);
    endCall();
}

HOST_EXPORT char* ModelicaAllocateString(size_t length)
{
    // Header, text and terminator share one block: with an 8-byte pointer, length 5 takes 8 + 5 +
    // 1 = 14 bytes.
    auto* block = static_cast<HostString*>(std::malloc(sizeof(HostString) + length + 1));
    if (block == nullptr) {
        ModelicaError("Memory allocation error\n");
    }
    block->next = hostStrings;
    hostStrings = block;
    ++hostStringCount;
    // The caller gets the address just past the header, which must not be passed to free.
    return reinterpret_cast<char*>(block + 1);
}

}  // extern "C"

const char* lastHostReport()
{
    return reportText;
}

size_t countHostStrings()
{
    return hostStringCount;
}

void releaseHostStrings()
{
    while (hostStrings != nullptr) {
        // Read before the free, since the link lies inside the block.
        HostString* next = hostStrings->next;
        std::free(hostStrings);
        hostStrings = next;
    }
    hostStringCount = 0;
}
