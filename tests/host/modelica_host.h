// A stand-in for the simulation tool's Modelica utility functions, for running the readers
// without a tool: a report is formatted, kept, and ends the call with a longjmp back to the
// innermost catch point; strings from ModelicaAllocateString are tracked and freed here.
#pragma once

#include <csetjmp>
#include <cstddef>

// On Windows the stand-in is the DLL ModelicaExternalC.dll, and these names cross into it.
#if defined(_WIN32) && defined(KV_HOST_BUILD)
#define HOST_API __declspec(dllexport)
#elif defined(_WIN32)
#define HOST_API __declspec(dllimport)
#else
#define HOST_API
#endif

extern "C" {
extern HOST_API std::jmp_buf* hostCatchPoint;  // where a report jumps to; none aborts the process
}

// How much of a report's text is kept: a longer one is cut there.
inline constexpr size_t HOST_REPORT_ROOM = 4095;

// The text of the last report.
HOST_API const char* lastHostReport();

// How many strings ModelicaAllocateString has handed out and not yet seen released.
HOST_API size_t countHostStrings();
HOST_API void releaseHostStrings();

// Runs call() and tells whether it ended with a report (then see lastHostReport()). The call
// must leave no object with a destructor on the frames that a report jumps over.
template <typename Call>
bool endsWithReport(Call&& call)
{
    std::jmp_buf catchPoint;
    std::jmp_buf* outer = hostCatchPoint;
    hostCatchPoint = &catchPoint;
    if (setjmp(catchPoint) == 0) {
        call();
        hostCatchPoint = outer;
        return false;
    }
    hostCatchPoint = outer;
    return true;
}
