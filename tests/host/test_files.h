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
