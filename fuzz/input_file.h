// The one input file of a fuzz target's process: each input is written to it before a reader
// opens it by name. It lies in a folder of the process's own below the temporary one, removed
// at exit.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fuzz_input {

inline std::string& folder()
{
    static std::string path;
    return path;
}

inline void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
}

}  // namespace fuzz_input

// The path of the input file named fileName for the target named target, made on the first
// call; a folder that cannot be made ends the process.
inline const std::string& fuzzInputPath(const char* target, const char* fileName)
{
    static const std::string path = [target, fileName] {
        std::error_code error;
        auto folder = std::filesystem::temp_directory_path(error) /
                      ("kvreader-" + std::string(target) + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "%s: cannot create %s\n", target, folder.string().c_str());
            std::abort();
        }
        fuzz_input::folder() = folder.string();
        std::atexit(fuzz_input::removeFolder);
        return (folder / fileName).string();
    }();
    return path;
}

// Writes the size bytes at data to the file at path; a file that cannot be written ends the
// process.
inline void writeFuzzInput(const char* target, const std::string& path, const void* data,
                           size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(data, 1, size, file) == size;
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write %s\n", target, path.c_str());
        std::abort();
    }
}
