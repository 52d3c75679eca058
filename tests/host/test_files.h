// Files for tests: text written to a fresh file in a per-process temporary folder. Names and
// paths are UTF-8 on every platform.
#pragma once

#include <string>
#include <string_view>

// Writes content byte for byte to a file called name in the test folder; returns its path.
std::string writeTestFile(std::string_view name, std::string_view content);

// The path of name in the test folder, without creating anything.
std::string testFilePath(std::string_view name);

// Creates a folder called name (UTF-8; may hold "/") in the test folder; returns its path.
std::string makeTestFolder(std::string_view name);

// Files that only POSIX systems have; each returns "" on Windows, where the tests that need
// them skip.

// Creates a named pipe called name in the test folder, which no process opens to write.
std::string makeNamedPipe(std::string_view name);

// Creates a file called name of size bytes that starts with head and ends with tail; the NULs
// between them are holes, which take no disk space.
std::string makeSparseFile(std::string_view name, long long size, std::string_view head = {},
                           std::string_view tail = {});
