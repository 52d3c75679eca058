// What kvread adds after the library's message when get does not find a name: the way to the
// name it probably meant.
#pragma once

#include <string>

// For a path that names nothing in the standard JSON file: the JSON Pointer that reaches it
// where a name on the way holds "." or "[", else up to three paths of the file that differ from
// it only in case or by one character. Lines each starting "hint: "; empty for none, and when
// the file does not load.
std::string hintForJsonPath(const char* file, const char* path);

// For a key or section that the INI file does not hold: sections whose names differ from
// section only in case, by one character or by blanks around them, the sections that hold key
// when section does not, or keys of section that differ from key so. As hintForJsonPath.
std::string hintForIniName(const char* file, const char* key, const char* section);
