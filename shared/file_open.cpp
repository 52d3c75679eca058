// UTF-8 file names: passed through on POSIX systems, converted to UTF-16 for _wfopen on Windows.
#include "file_open.h"

#if defined(_WIN32)
#include "allocation.h"

#include <windows.h>

FILE* openFileForReading(const char* path)
{
    int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (wideLength <= 0) {
        return nullptr;  // not UTF-8: no file can have that name
    }
    // a name of usual length is converted on the stack: opening then allocates nothing, as on
    // POSIX systems, and cannot fail for want of memory
    wchar_t usualPath[MAX_PATH];
    wchar_t* widePath = usualPath;
    if (wideLength > MAX_PATH) {
        widePath = static_cast<wchar_t*>(
            allocateMemory(static_cast<size_t>(wideLength) * sizeof(wchar_t)));
        if (widePath == nullptr) {
            return nullptr;
        }
    }
    FILE* file = nullptr;
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, widePath, wideLength) > 0) {
        file = _wfopen(widePath, L"rb");
    }
    if (widePath != usualPath) {
        releaseMemory(widePath);
    }
    return file;
}
#else
FILE* openFileForReading(const char* path) { return std::fopen(path, "rb"); }
#endif
