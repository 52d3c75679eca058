// Opening and reading parameter files: open and read on POSIX systems, on Windows the C
// runtime's _wopen and _read on the name converted to UTF-16.
#include "file_read.h"

#include "allocation.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// The most bytes asked of one read call: within what the read functions of both platforms take.
constexpr size_t LARGEST_READ = size_t{1} << 30;

// Room for the first read of a file that claims no size: a pipe, a device, a file under /proc.
constexpr size_t FIRST_ROOM = 4096;

// Bytes read at a time once the room is full, to learn whether the file goes on.
constexpr size_t PROBE_SIZE = 4096;

FileOutcome outcomeOfOpenError(int error)
{
    return error == ENOMEM ? FILE_OUT_OF_MEMORY : FILE_CANNOT_READ;
}

// What the system tells of an open file.
struct FileKind {
    bool directory;  // a directory: it may open, but it holds no text
    bool regular;    // a regular file, which claims a size
    uint64_t size;   // the size a regular file claims, 0 for others
};

#if defined(_WIN32)

FileOutcome openDescriptor(const char* path, int* descriptor)
{
    int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (wideLength <= 0) {
        return FILE_CANNOT_READ;  // not UTF-8: no file can have that name
    }
    // a name of usual length is converted on the stack: opening then allocates nothing, as on
    // POSIX systems, and cannot fail for want of memory
    wchar_t usualPath[MAX_PATH];
    wchar_t* widePath = usualPath;
    if (wideLength > MAX_PATH) {
        widePath = static_cast<wchar_t*>(
            allocateMemory(static_cast<size_t>(wideLength) * sizeof(wchar_t)));
        if (widePath == nullptr) {
            return FILE_OUT_OF_MEMORY;
        }
    }
    int error = 0;
    *descriptor = -1;
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, widePath, wideLength) > 0) {
        *descriptor = _wopen(widePath, _O_RDONLY | _O_BINARY);
        error = errno;
    }
    if (widePath != usualPath) {
        releaseMemory(widePath);
    }
    return *descriptor >= 0 ? FILE_OK : outcomeOfOpenError(error);
}

// The bytes read, 0 at the end, or -1 with errno set.
long readOnce(int descriptor, char* bytes, size_t size)
{
    return _read(descriptor, bytes, static_cast<unsigned int>(size));
}

void closeDescriptor(int descriptor)
{
    _close(descriptor);
}

bool describeFile(int descriptor, FileKind* kind)
{
    struct _stat64 status;
    if (_fstat64(descriptor, &status) != 0) {
        return false;
    }
    kind->directory = (status.st_mode & _S_IFMT) == _S_IFDIR;
    kind->regular = (status.st_mode & _S_IFMT) == _S_IFREG;
    kind->size = kind->regular && status.st_size > 0 ? static_cast<uint64_t>(status.st_size) : 0;
    return true;
}

uint64_t skipHoleOf(int /*descriptor*/)
{
    return 0;
}

#else

FileOutcome openDescriptor(const char* path, int* descriptor)
{
    // without O_NONBLOCK a named pipe would wait in open until some process opens it to write
    do {
        *descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (*descriptor < 0 && errno == EINTR);
    return *descriptor >= 0 ? FILE_OK : outcomeOfOpenError(errno);
}

long readOnce(int descriptor, char* bytes, size_t size)
{
    return static_cast<long>(read(descriptor, bytes, size));
}

void closeDescriptor(int descriptor)
{
    close(descriptor);
}

bool describeFile(int descriptor, FileKind* kind)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        return false;
    }
    kind->directory = S_ISDIR(status.st_mode);
    kind->regular = S_ISREG(status.st_mode);
    kind->size = kind->regular && status.st_size > 0 ? static_cast<uint64_t>(status.st_size) : 0;
    return true;
}

uint64_t skipHoleOf(int descriptor)
{
#if defined(SEEK_DATA)
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return 0;
    }
    off_t at = lseek(descriptor, 0, SEEK_CUR);
    if (at < 0) {
        return 0;
    }
    off_t data = lseek(descriptor, at, SEEK_DATA);
    if (data < 0) {
        // no data after at: the rest of the file is one hole
        if (errno != ENXIO || status.st_size <= at ||
            lseek(descriptor, status.st_size, SEEK_SET) < 0) {
            return 0;
        }
        data = status.st_size;
    }
    return data > at ? static_cast<uint64_t>(data - at) : 0;
#else
    (void)descriptor;
    return 0;
#endif
}

#endif

// The first NUL in [from, end), or none.
char* findNul(char* from, char* end)
{
    return static_cast<char*>(std::memchr(from, '\0', static_cast<size_t>(end - from)));
}

FileOutcome readWholeOpenedFile(OpenedFile* file, size_t limit, char** text, size_t* length)
{
    FileKind kind;
    if (!describeFile(file->descriptor, &kind) || kind.directory) {
        return FILE_CANNOT_READ;
    }
    if (kind.size > limit) {
        return FILE_CANNOT_READ;  // refused before a byte is read
    }
    // the claimed size only sizes the first room: a file under /proc claims 0 and holds text
    auto claimed = static_cast<size_t>(kind.size);
    size_t room = claimed > 0 ? claimed : std::min(FIRST_ROOM, limit);
    auto* bytes = static_cast<char*>(allocateMemory(room + 1 + TEXT_READ_PADDING));
    if (bytes == nullptr) {
        return FILE_OUT_OF_MEMORY;
    }
    size_t held = 0;
    FileOutcome outcome = FILE_OK;
    char probe[PROBE_SIZE];  // what follows once the room is full
    while (!file->atEnd) {
        // read into the room while it lasts, then into the probe
        char* arrived = held < room ? bytes + held : probe;
        size_t count = 0;
        outcome =
            readFileChunk(file, arrived, arrived == probe ? sizeof probe : room - held, &count);
        if (outcome != FILE_OK) {
            break;
        }
        // past the claimed size a NUL ends the reading: the text ends there anyway
        size_t claimedPart = held < claimed ? std::min(claimed - held, count) : 0;
        char* nul = findNul(arrived + claimedPart, arrived + count);
        size_t taken = nul != nullptr ? static_cast<size_t>(nul - arrived) : count;
        if (arrived == probe && taken > 0) {
            if (taken > limit - held) {
                outcome = FILE_CANNOT_READ;  // the file passes the limit
                break;
            }
            size_t grown = room > limit / 2 ? limit : std::max(room * 2, held + taken);
            auto* larger = static_cast<char*>(resizeMemory(bytes, grown + 1 + TEXT_READ_PADDING));
            if (larger == nullptr) {
                outcome = FILE_OUT_OF_MEMORY;
                break;
            }
            bytes = larger;
            room = grown;
            std::memcpy(bytes + held, probe, taken);
        }
        held += taken;
        // a regular file is taken at the size it claimed: one more read to learn that it
        // ends there would cost a small file's create as much as its parse
        if (nul != nullptr || (kind.regular && claimed > 0 && held == claimed)) {
            break;
        }
    }
    if (outcome != FILE_OK) {
        releaseMemory(bytes);
        return outcome;
    }
    std::memset(bytes + held, 0, 1 + TEXT_READ_PADDING);  // the NUL and the padding
    *text = bytes;
    *length = held;
    return FILE_OK;
}

}  // namespace

FileOutcome openParameterFile(const char* path, OpenedFile* file)
{
    file->atEnd = false;
    return openDescriptor(path, &file->descriptor);
}

FileOutcome readFileChunk(OpenedFile* file, char* bytes, size_t size, size_t* count)
{
    *count = 0;
    while (*count < size && !file->atEnd) {
        long delivered =
            readOnce(file->descriptor, bytes + *count, std::min(size - *count, LARGEST_READ));
        if (delivered > 0) {
            *count += static_cast<size_t>(delivered);
        } else if (delivered == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            // a pipe or device with nothing to deliver now has nothing more for this file
            file->atEnd = true;
        } else if (errno != EINTR) {
            return FILE_CANNOT_READ;  // a directory on POSIX systems fails here
        }
    }
    return FILE_OK;
}

uint64_t skipHole(OpenedFile* file)
{
    return file->atEnd ? 0 : skipHoleOf(file->descriptor);
}

void closeParameterFile(OpenedFile* file)
{
    closeDescriptor(file->descriptor);
    file->descriptor = -1;
}

FileOutcome readWholeParameterFile(const char* path, size_t limit, char** text, size_t* length)
{
    OpenedFile file;
    FileOutcome outcome = openParameterFile(path, &file);
    if (outcome != FILE_OK) {
        return outcome;
    }
    outcome = readWholeOpenedFile(&file, limit, text, length);
    closeParameterFile(&file);
    return outcome;
}
