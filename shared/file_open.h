// Opening a parameter file for binary reading by a UTF-8 name, on every platform.
#pragma once

#include <cstdio>

// The file named by the UTF-8 path, open in mode "rb", or none when it cannot be opened.
// On Windows the name is converted to UTF-16 so that names with non-ASCII letters open.
FILE* openFileForReading(const char* path);
