// The per-process test folder below the system's temporary folder.
#include "test_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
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
        std::filesystem::create_directories(path);
    }
    ~TestFolder()
    {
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
    std::ofstream out(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

std::string makeTestFolder(std::string_view name)
{
    std::string path = testFilePath(name);
    std::filesystem::create_directories(pathFromUtf8(path));
    return path;
}
