// The per-process test folder below the system's temporary folder.
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

int processId()
{
#if defined(_WIN32)
    return _getpid();
#else
    return getpid();
#endif
}

// Names are UTF-8 on every platform: Windows takes a plain string in its ANSI code page.
std::filesystem::path pathFromUtf8(std::string_view name)
{
    // Copying into char8_t makes the path constructor read the bytes as UTF-8 instead of the
    // platform's narrow encoding.
    return std::u8string(name.begin(), name.end());
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Created on first use, removed with its contents when the process ends.
struct TestFolder {
    std::filesystem::path path;

    TestFolder()
        : path(std::filesystem::temp_directory_path() /
               ("kvreader-tests-" + std::to_string(processId())))
    {
        // A folder left by an earlier process with the same id is no error; its files stay until
        // they are overwritten or removed at exit.
        std::filesystem::create_directories(path);
    }
    ~TestFolder()
    {
        // The overload with an error code reports a failed removal there instead of throwing,
        // which in a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& testFolder()
{
    static const TestFolder folder;
    return folder.path;
}

}  // namespace

// Joined as bytes, so that a name which is not UTF-8 still gives a path to try.
std::string testFilePath(std::string_view name)
{
    return utf8FromPath(testFolder()) +
           static_cast<char>(std::filesystem::path::preferred_separator) + std::string(name);
}

std::string writeTestFile(std::string_view name, std::string_view content)
{
    std::string path = testFilePath(name);
    // Binary mode keeps Windows from turning "\n" into "\r\n", and truncation lets a test reuse a
    // name with new text.
    std::ofstream out(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

std::string makeTestFolder(std::string_view name)
{
    std::string path = testFilePath(name);
    // Missing parents are created too, so "a/b" makes both folders; one that already exists is
    // accepted.
    std::filesystem::create_directories(pathFromUtf8(path));
    return path;
}

#if defined(_WIN32)

std::string makeNamedPipe(std::string_view /*name*/)
{
    return "";
}

std::string makeSparseFile(std::string_view /*name*/, long long /*size*/, std::string_view /*head*/,
                           std::string_view /*tail*/)
{
    return "";
}

#else

std::string makeNamedPipe(std::string_view name)
{
    std::string path = testFilePath(name);
    // mkfifo fails on a name that exists, so an earlier pipe goes first; having none to remove is
    // fine.
    unlink(path.c_str());
    if (mkfifo(path.c_str(), 0600) != 0) {
        ADD_FAILURE() << "cannot make the named pipe " << path;
    }
    return path;
}

std::string makeSparseFile(std::string_view name, long long size, std::string_view head,
                           std::string_view tail)
{
    std::string path = testFilePath(name);
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A short write counts as a failure. Empty bytes write 0 of 0 and pass, so head and tail may
    // be left out.
    auto place = [file](std::string_view bytes, long long at) {
        return pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(at)) ==
               static_cast<ssize_t>(bytes.size());
    };
    // The size is set first, then the ends are written over it: with size 100 and a tail of 3
    // bytes, the tail goes to offset 97. A tail longer than size gives a negative offset, which
    // pwrite refuses.
    bool made = file >= 0 && ftruncate(file, static_cast<off_t>(size)) == 0 && place(head, 0) &&
                place(tail, size - static_cast<long long>(tail.size()));
    if (file >= 0) {
        close(file);
    }
    if (!made) {
        ADD_FAILURE() << "cannot make the sparse file " << path;
    }
    return path;
}

#endif
