// The per-process test folder below the system's temporary folder.
#include "test_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace {

// Created on first use, removed with its contents when the process ends.
struct TestFolder {
    std::filesystem::path path;

    TestFolder()
        : path(std::filesystem::temp_directory_path() /
               ("kvreader-tests-" + std::to_string(getpid())))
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

std::string testFilePath(std::string_view name) { return (testFolder() / name).string(); }

std::string writeTestFile(std::string_view name, std::string_view content)
{
    std::string path = testFilePath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}
