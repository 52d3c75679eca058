// Helpers that the JSON and INI reports share.
#include "file_report.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>

#if defined(_WIN32)
#include <io.h>
const char NULL_DEVICE[] = "NUL";
#else
#include <unistd.h>
const char NULL_DEVICE[] = "/dev/null";
#endif

int silenceStandardError()
{
    std::fflush(stderr);
    int saved = dup(2);
    int nowhere = open(NULL_DEVICE, O_WRONLY);
    if (nowhere >= 0) {
        dup2(nowhere, 2);
        close(nowhere);
    }
    return saved;
}

void restoreStandardError(int saved)
{
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
}

void sortWarnings(std::vector<FileWarning>* warnings)
{
    std::stable_sort(warnings->begin(), warnings->end(),
                     [](const FileWarning& left, const FileWarning& right) {
                         return left.line < right.line;
                     });
}
