// The JSON scanner: one forward pass over a text that reports opened and closed objects and
// arrays and complete key/value pairs through callbacks. It builds nothing itself.
#pragma once

#include "record_array.h"

#include <array>
#include <cstdint>

// Node kinds, also the kind argument of the begin and end callbacks.
constexpr int32_t KIND_ROOT = 1;
constexpr int32_t KIND_OBJECT = 2;  // opened or closed by a brace
constexpr int32_t KIND_ARRAY = 3;   // opened or closed by a bracket

// Scan results: the first code set ends the scan.
constexpr int32_t SCAN_OK = 0;
constexpr int32_t SCAN_ERR_OPEN_STRING = 1;      // {"a": "x,"}  a pair ends inside a string
constexpr int32_t SCAN_ERR_STRAY_COMMA = 2;      // [1, 2]  a comma outside a value
constexpr int32_t SCAN_ERR_BRACKET_KIND = 3;     // open or close given another class
constexpr int32_t SCAN_ERR_MISPLACED_QUOTE = 4;  // "a"  a string not after , : { or [
constexpr int32_t SCAN_ERR_TOO_DEEP = 5;         // 33 levels open at once
constexpr int32_t SCAN_ERR_NO_MEMORY = 6;        // a text could not grow; reported as such

// The most objects and arrays open at once.
constexpr int32_t MAX_JSON_DEPTH = 32;

// The 16 character classes, in the order of the class string, then every other byte.
enum CharacterClass {
    CC_OPEN_BRACE,      // {
    CC_CLOSE_BRACE,     // }
    CC_OPEN_BRACKET,    // [
    CC_CLOSE_BRACKET,   // ]
    CC_COLON,           // :
    CC_COMMA,           // ,
    CC_QUOTE,           // "
    CC_BACKSLASH,       // a backslash
    CC_SLASH,           // /
    CC_BACKSPACE,       // 0x08
    CC_FORM_FEED,       // 0x0C
    CC_LINE_FEED,       // 0x0A
    CC_CARRIAGE_RETURN, // 0x0D
    CC_TAB,             // 0x09
    CC_LETTER_U,        // u
    CC_OTHER,           // any other byte, the NUL and 0x80 to 0xFF included
};

// The classes by position; a byte not in the string is CC_OTHER.
constexpr char CLASS_STRING[] = "{}[]:,\"\\/\b\f\n\r\tu";

namespace scanner_detail {
constexpr std::array<CharacterClass, 256> makeClassTable()
{
    std::array<CharacterClass, 256> table{};
    table.fill(CC_OTHER);
    for (int position = 0; CLASS_STRING[position] != '\0'; ++position) {
        table[static_cast<unsigned char>(CLASS_STRING[position])] =
            static_cast<CharacterClass>(position);
    }
    return table;
}
inline constexpr std::array<CharacterClass, 256> CLASS_TABLE = makeClassTable();
}  // namespace scanner_detail

inline CharacterClass classOfByte(unsigned char byte) { return scanner_detail::CLASS_TABLE[byte]; }

// A growable text. While its characters are one stretch of the scanned text, they stay there
// and are not copied: view points to them. The first append that does not continue that
// stretch copies them into the storage, which then holds them followed by a NUL.
struct TextBuffer {
    char* text;        // storage, owned; the characters and a NUL when there is no view
    int32_t length;    // characters
    int32_t capacity;  // what the growth rule reckons with: storage holds capacity bytes
                       // when new, capacity + 1 after a growth
    const char* view;  // the characters in the scanned text, or none
};

using BeginCallback = void (*)(void* userData, const char* name, int32_t kind);
using EndCallback = void (*)(void* userData, const char* name, int32_t kind);
// The key is the keyLength characters at key, the value the valueLength characters at value;
// neither needs to be followed by a NUL.
using PairCallback = void (*)(void* userData, const char* key, int32_t keyLength,
                              const char* value, int32_t valueLength);

// What the scanner passes over that an author probably meant to be read, for tools that show
// how a file is read. The line counts from 0; key is the pending key text.
enum ScanNote {
    NOTE_DROPPED_TEXT,       // text outside quotes that is not a value: {a: 1} or "x" junk
    NOTE_VALUE_ON_NEXT_LINE, // "a":\n"v": the key gets an empty value, "v" becomes a key
};
using NoteCallback = void (*)(void* userData, ScanNote note, int32_t line, const char* key);

struct JsonScanner {
    int32_t errorCode;     // SCAN_OK until the first error, which ends the scan
    int32_t lineCount;     // line feeds scanned so far: the first line is line 0
    int32_t inString;      // 1 while a double-quoted string is open
    int32_t inValue;       // 1 after a colon outside quotes, until the pair or level ends
    int32_t inBareValue;   // 1 while an unquoted value after a colon is being collected
    int32_t valueStarted;  // 1 once a quoted or bare value has begun after the colon
    TextBuffer* keyText;   // the key being collected (also an array element's text), owned
    TextBuffer* valueText; // the value being collected, owned
    RecordArray nameStack; // TextBuffer records, the names of the open levels innermost last;
                           // every slot owns its storage, kept for the next level at its depth
    void* userData;        // handed to every callback, set by the owner
    BeginCallback onBegin; // an object or array opened, or none
    EndCallback onEnd;     // the innermost level closed, or none
    PairCallback onPair;   // a pair is complete, or none
    NoteCallback onNote;   // something was passed over, or none
};

// Sets the scanner up for one text with no callbacks; userData is left as the owner set it.
// When its storage cannot be allocated, errorCode is SCAN_ERR_NO_MEMORY and a scan does nothing.
void initJsonScanner(JsonScanner* scanner);

// Scans length characters of text, which must be followed by a NUL; returns errorCode.
int32_t scanJsonText(JsonScanner* scanner, const char* text, int32_t length);

// Frees the names still on the stack, both texts and the stack's storage.
void releaseJsonScanner(JsonScanner* scanner);
