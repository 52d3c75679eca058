// Files for tests: text written to a fresh file in a per-process temporary folder.
#pragma once

#include <string>
#include <string_view>

// Writes content byte for byte to a file called name in the test folder; returns its path.
std::string writeTestFile(std::string_view name, std::string_view content);

// The path of name in the test folder, without creating anything.
std::string testFilePath(std::string_view name);
