// The typed reads of a loaded INI file: the value of a key in a section as text, real number,
// integer or boolean, and lists of them. Each returns the one outcome that the exports report;
// none calls the host.
#pragma once

#include "c_numeric.h"
#include "ini_reader.h"
#include "read_outcome.h"
#include "text_allocator.h"

#include <cstdint>

// Sets *text to the value text of key in section, which lives as long as the store. The
// lookup's failures (findIniKey).
ReadOutcome readIniText(IniStore* store, const char* key, const char* section, const char** text);

// The value wholly as a real number or a 32-bit integer (see c_numeric.h), or as a boolean
// (parseIniBooleanWord): 1 or 0. The lookup's failures, and OUTCOME_NOT_DOUBLE, OUTCOME_NOT_INT
// or OUTCOME_NOT_BOOLEAN naming the value's text where it is not one.
ReadOutcome readIniReal(IniStore* store, const char* key, const char* section, double* value);
ReadOutcome readIniInteger(IniStore* store, const char* key, const char* section, int* value);
ReadOutcome readIniBoolean(IniStore* store, const char* key, const char* section, int* value);

// Lists (see IniListWalk). Where a call fails, the values before the element that failed may
// have been written, and no other.

// Sets *size to the number of elements of the list of key in section.
ReadOutcome readIniListSize(IniStore* store, const char* key, const char* section, int32_t* size);

// The n elements of the list of key in section, each converted as the scalar reads convert a
// value. OUTCOME_ARRAY_LENGTH naming the key where the list has another length; an element
// that does not convert fails with the value's message and the element's text, unquoted and
// terminated in storage from allocator, which the outcome's subject points to.
ReadOutcome readIniRealList(IniStore* store, const char* key, const char* section, double* values,
                            int n, const TextAllocator& allocator);
ReadOutcome readIniIntegerList(IniStore* store, const char* key, const char* section, int* values,
                               int n, const TextAllocator& allocator);
ReadOutcome readIniBooleanList(IniStore* store, const char* key, const char* section, int* values,
                               int n, const TextAllocator& allocator);

// The n element texts of the list of key in section, each unquoted into storage from
// allocator; only the length can fail, and then none is taken.
ReadOutcome readIniTextList(IniStore* store, const char* key, const char* section,
                            const char** values, int n, const TextAllocator& allocator);
