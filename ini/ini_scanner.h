// The INI line scanner: reads a file line by line, recognises comment lines, section headers
// and key/value lines, cleans keys and values where they lie and hands each entry on.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of the file read at a time; a line is handled where it lies in its chunk, and only one
// that runs on past the end of a chunk is copied. Reads of this size pass over the holes of a
// sparse file many times faster than reads of 8 KiB.
constexpr size_t INI_READ_CHUNK_SIZE = 32768;

// Starting size of the working buffer that holds the section name and any line that runs on
// past one read of the file. It grows when a longer one arrives, so no line is ever cut.
constexpr size_t INI_BUFFER_SIZE = 512;

// The most bytes a line may have, its line feed not counted; a longer line makes the whole
// file unreadable.
constexpr uint64_t INI_LINE_LIMIT = INT32_MAX;

// The most bytes a file may have, as for the JSON readers; a file or endless source that
// delivers more cannot be read.
constexpr uint64_t INI_FILE_LIMIT = INT32_MAX;

// One key/value line as the entry handler gets it; each string is terminated and lives in the
// scanner's buffers during the call only.
struct IniEntryText {
    const char* section;   // the current section name; "" before the first header
    size_t sectionLength;  // bytes of section
    int64_t headerLine;    // the line of the header that gave section, 0 before any header
    const char* key;       // the key, without the blanks around it
    size_t keyLength;      // bytes of key
    const char* value;     // the cleaned value
    size_t valueLength;    // bytes of value
    bool quoted;           // the value stood wholly in quotes, which cleaning took off
};

// Called for each key/value line. Returns nonzero to go on reading, 0 to stop.
using IniEntryHandler = int (*)(const IniEntryText* entry, void* userData);

enum CopyMode {
    COPY_PLAIN,    // copied unchanged
    COPY_UNQUOTE,  // "" and \" become "
};

enum IniParseResult {
    INI_PARSE_UNREADABLE = 0,      // the file cannot be opened, a read failed, a line is
                                   // longer than INI_LINE_LIMIT or the file than
                                   // INI_FILE_LIMIT
    INI_PARSE_DONE = 1,            // read to the end, or until the handler stopped
    INI_PARSE_NO_MEMORY = 2,       // the working buffer could not grow for a long line or
                                   // name, or opening the file ran out of memory
    INI_PARSE_SAVED_AS_UTF16 = 3,  // the file starts as UTF-16 text does; nothing is handed on
    INI_PARSE_SAVED_AS_UTF32 = 4,  // the same for UTF-32
};

IniParseResult parseIniFile(const char* path, IniEntryHandler handler, void* userData);

// What a line of the file is to the scanner.
enum IniLineKind {
    INI_LINE_SKIPPED,  // empty, blanks only, or a comment line
    INI_LINE_HEADER,   // a section header
    INI_LINE_ENTRY,    // a key/value line, handed to the entry handler
    INI_LINE_IGNORED,  // neither: no separator and no complete header
};

// Told of every line before it is handled: its number counted from 1, its kind and its text
// as read (line feed included). For tools that show how a file is read.
using IniLineObserver = void (*)(int64_t lineNumber, IniLineKind kind, const char* line,
                                 void* userData);

// parseIniFile that also tells observer (none: nobody) of every line.
IniParseResult parseIniFileObserved(const char* path, IniEntryHandler handler,
                                    IniLineObserver observer, void* userData);

// parseIniFileObserved for a file of at most fileLimit bytes; tests give a small one.
IniParseResult parseIniFileWithin(const char* path, uint64_t fileLimit, IniEntryHandler handler,
                                  IniLineObserver observer, void* userData);

// Copies the length bytes of source to dest in mode, writing at most size - 1 bytes and a
// terminator; size >= 1. The copy may overlap a source that lies after dest. Returns the bytes
// written before the terminator.
size_t copyValue(char* dest, const char* source, size_t length, size_t size, CopyMode mode);
