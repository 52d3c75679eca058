// Opening a file fails on demand in the test build: the linker's --wrap sends the readers' calls
// of open here (on Windows their calls through the C runtime's import pointer __imp__wopen).
#include "fault_injection.h"

#include <cerrno>
#include <cstdarg>

#include <fcntl.h>

namespace {

int plannedOpenError = 0;  // 0: no failure planned

// Whether the planned failure is due now; it then sets errno and is used up.
bool takePlannedOpenFailure()
{
    if (plannedOpenError == 0) {
        return false;
    }
    errno = plannedOpenError;
    plannedOpenError = 0;
    return true;
}

}  // namespace

void failNextOpen(int error)
{
    plannedOpenError = error;
}

#if defined(_WIN32)

using WideOpen = int (*)(const wchar_t* path, int flags, ...);

extern "C" {
extern WideOpen __real___imp__wopen;
}

namespace {

int openOrFail(const wchar_t* path, int flags, ...)
{
    if (takePlannedOpenFailure()) {
        return -1;
    }
    int mode = 0;
    if ((flags & _O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, int);
        va_end(arguments);
    }
    return __real___imp__wopen(path, flags, mode);
}

}  // namespace

extern "C" {
WideOpen __wrap___imp__wopen = openOrFail;
}

#else

extern "C" {

int __real_open(const char* path, int flags, ...);

int __wrap_open(const char* path, int flags, ...)
{
    if (takePlannedOpenFailure()) {
        return -1;
    }
    // the mode argument is there only for a file that may be created
    int mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, int);
        va_end(arguments);
    }
    return __real_open(path, flags, mode);
}

}  // extern "C"

#endif
