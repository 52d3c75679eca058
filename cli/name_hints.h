// What kvread adds after the library's message when get does not find a name: the way to the
// name it probably meant.
#pragma once

#include <string>

// Sets *hints for a path that names nothing in the standard JSON file: the JSON Pointer that
// reaches it where a name on the way holds "." or "[", else up to three paths of the file that
// differ from it only in case or by one character; lines each starting "hint: ", none when
// nothing is near or the file does not load. False when memory runs out.
bool hintForJsonPath(const char* file, const char* path, std::string* hints);

// As hintForJsonPath, for a key or section that the INI file does not hold: sections whose
// names differ from section only in case, by one character or by blanks around them, keys of
// section that differ from key so, or, where nothing is nearer, the sections that hold key.
bool hintForIniName(const char* file, const char* key, const char* section, std::string* hints);
