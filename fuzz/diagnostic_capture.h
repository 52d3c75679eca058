// Catches what the code under test writes to the standard error stream, so that a fuzz target
// can check those diagnostics and the fuzzer's log stays short. It needs glibc, whose stderr is
// an assignable variable; elsewhere nothing is caught and startDiagnosticCapture() says so.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace diagnostic_detail {
inline FILE* realStream = nullptr;    // stderr while a capture runs
inline FILE* memoryStream = nullptr;  // what stderr points to then, or none
inline char* memoryText = nullptr;    // the memory stream's storage
inline size_t memorySize = 0;         // bytes written to it
}  // namespace diagnostic_detail

// Points stderr at a fresh memory stream; false when that cannot be done here.
inline bool startDiagnosticCapture()
{
#if defined(__GLIBC__)
    using namespace diagnostic_detail;
    memoryStream = open_memstream(&memoryText, &memorySize);
    if (memoryStream == nullptr) {
        return false;
    }
    realStream = stderr;
    stderr = memoryStream;
    return true;
#else
    return false;
#endif
}

// Puts stderr back and returns what was written since the start; empty without a capture.
inline std::string stopDiagnosticCapture()
{
    using namespace diagnostic_detail;
    if (memoryStream == nullptr) {
        return std::string();
    }
#if defined(__GLIBC__)
    stderr = realStream;
#endif
    std::fclose(memoryStream);
    memoryStream = nullptr;
    std::string text(memoryText, memorySize);
    std::free(memoryText);
    memoryText = nullptr;
    return text;
}

// The standard error stream as it was before any capture, for the target's own messages.
inline FILE* realStderr()
{
    return diagnostic_detail::memoryStream != nullptr ? diagnostic_detail::realStream : stderr;
}
