// The INI line scanner: reads a file line by line, recognises comment lines, section headers
// and key/value lines, cleans keys and values in one working buffer and hands each entry on.
#pragma once

#include <cstddef>
#include <cstdint>

// Starting size of the working buffer that holds the section name, the line and the value.
// It grows when a longer line arrives, so no line is ever cut.
constexpr size_t INI_BUFFER_SIZE = 512;

// Called for each key/value line; the strings live in the working buffer during the call only.
// Returns nonzero to go on reading, 0 to stop.
using IniEntryHandler = int (*)(const char* section, const char* key, const char* value,
                                void* userData);

enum CopyMode {
    COPY_PLAIN,    // copied unchanged
    COPY_UNQUOTE,  // "" and \" become "
};

enum IniParseResult {
    INI_PARSE_UNREADABLE = 0,  // the file cannot be opened, or a read failed
    INI_PARSE_DONE = 1,        // read to the end, or until the handler stopped
    INI_PARSE_NO_MEMORY = 2,   // the working buffer could not grow for a long line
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
using IniLineObserver = void (*)(int32_t lineNumber, IniLineKind kind, const char* line,
                                 void* userData);

// parseIniFile that also tells observer (none: nobody) of every line.
IniParseResult parseIniFileObserved(const char* path, IniEntryHandler handler,
                                    IniLineObserver observer, void* userData);

// Cuts an inline comment, trims trailing blanks and detects a wholly quoted value; returns the
// start of the cleaned value (text or the byte after it) and sets mode and the cleaned length.
// Works in place.
char* cleanValue(char* text, CopyMode* mode, size_t* length);

// Copies the length bytes of source to dest in mode, writing at most size - 1 bytes and a
// terminator; size >= 1. The copy may overlap a source that lies after dest. Returns dest.
char* copyValue(char* dest, const char* source, size_t length, size_t size, CopyMode mode);
