// The JSON scanner: one forward pass over a text that reports opened and closed objects and
// arrays and complete key/value pairs through callbacks. It builds nothing itself.
#pragma once

#include "json_runs.h"
#include "record_array.h"

#include <cstdint>

// Node kinds, also the kind argument of the begin and end callbacks.
constexpr int32_t KIND_ROOT = 1;
constexpr int32_t KIND_OBJECT = 2;  // opened or closed by a brace
constexpr int32_t KIND_ARRAY = 3;   // opened or closed by a bracket

// Scan results: the first code set ends the scan.
constexpr int32_t SCAN_OK = 0;
constexpr int32_t SCAN_ERR_OPEN_STRING = 1;      // {"a": "x,"}  a pair ends inside a string
constexpr int32_t SCAN_ERR_STRAY_COMMA = 2;      // [1, 2]  a comma outside a value
constexpr int32_t SCAN_ERR_BRACKET_KIND = 3;     // open or close given another class; the scan
                                                 // loop never does, so no text gives it
constexpr int32_t SCAN_ERR_MISPLACED_QUOTE = 4;  // "a"  a string not after , : { or [
constexpr int32_t SCAN_ERR_TOO_DEEP = 5;         // 33 levels open at once
constexpr int32_t SCAN_ERR_NO_MEMORY = 6;        // a text could not grow; reported as such

// The most objects and arrays open at once.
constexpr int32_t MAX_JSON_DEPTH = 32;

// A growable text. While its characters are one stretch of the scanned text, they stay there
// and are not copied: view points to them. The first append that does not continue that
// stretch copies them into the storage, which then holds them followed by a NUL. The storage
// is allocated when first needed: most texts are views and never need it.
struct TextBuffer {
    char* text;        // storage, owned, or none yet; the characters and a NUL when there
                       // is no view and there is storage
    int32_t length;    // characters
    int32_t capacity;  // what the growth rule reckons with: storage holds capacity + 1
                       // bytes; 0 while there is none
    const char* view;  // the characters in the scanned text, or none
};

using BeginCallback = void (*)(void* userData, const char* name, int32_t kind);
using EndCallback = void (*)(void* userData, const char* name, int32_t kind);
// The key is the keyLength characters at key, the value the valueLength characters at value;
// neither needs to be followed by a NUL.
using PairCallback = void (*)(void* userData, const char* key, int32_t keyLength, const char* value,
                              int32_t valueLength);

// What the scanner passes over that an author probably meant to be read, for tools that show
// how a file is read. The line counts from 0; key is the pending key text.
enum ScanNote {
    NOTE_DROPPED_TEXT,        // text outside quotes that is not a value: {a: 1} or "x" junk
    NOTE_VALUE_ON_NEXT_LINE,  // "a":\n"v": the key gets an empty value, "v" becomes a key
};
using NoteCallback = void (*)(void* userData, ScanNote note, int32_t line, const char* key);

struct JsonScanner {
    int32_t errorCode;      // SCAN_OK until the first error, which ends the scan
    int32_t lineCount;      // line feeds scanned so far: the first line is line 0. A callback
                            // sees the line of the character that caused it: a pair that a
                            // line feed ends is delivered before that line feed is counted
    int32_t errorLine;      // the line of the character at which errorCode was set
    int32_t inString;       // 1 while a double-quoted string is open
    int32_t inValue;        // 1 after a colon outside quotes, until the pair or level ends
    int32_t inBareValue;    // 1 while an unquoted value after a colon is being collected
    int32_t valueStarted;   // 1 once a quoted or bare value has begun after the colon
    TextBuffer* keyText;    // the key being collected (also an array element's text): keyBuffer
    TextBuffer* valueText;  // the value being collected: valueBuffer
    RecordArray nameStack;  // TextBuffer records, the names of the open levels innermost last,
                            // in nameSlots; every slot owns its storage, kept for the next level
                            // at its depth
    void* userData;         // handed to every callback, set by the owner
    BeginCallback onBegin;  // an object or array opened, or none
    EndCallback onEnd;      // the innermost level closed, or none
    PairCallback onPair;    // a pair is complete, or none
    NoteCallback onNote;    // something was passed over, or none
    // the scanner's own records, so that setting it up allocates nothing; it must not be
    // copied while they are in use
    TextBuffer keyBuffer;
    TextBuffer valueBuffer;
    TextBuffer nameSlots[MAX_JSON_DEPTH];
};

// Sets the scanner up for one text with no callbacks; userData is left as the owner set it.
// It allocates nothing: the texts get storage as they need it.
void initJsonScanner(JsonScanner* scanner);

// Scans length characters of text, which must be followed by a NUL; returns errorCode.
int32_t scanJsonText(JsonScanner* scanner, const char* text, int32_t length);

// Frees the names still on the stack, both texts and the stack's storage.
void releaseJsonScanner(JsonScanner* scanner);
