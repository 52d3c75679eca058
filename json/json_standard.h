// The standard JSON parser: one forward pass over a text that checks it against the JSON
// grammar and hands its values to a sink as events, building nothing itself. Beyond the
// grammar it takes comments outside strings and a leading UTF-8 byte-order mark. Objects and
// arrays nest as deep as memory allows: the open ones are a stack of bits, not of calls.
#pragma once

#include <cstddef>

// What the parse hands on, in document order. A name, string or number is the length bytes at
// text, with no NUL after them: a text without escapes lies in the parsed text itself, a
// decoded one in storage of the parser that is valid only during the call (or, in place,
// perhaps in the text: see parseStandardJsonInPlace). Strings are UTF-8
// and may hold NUL bytes (from \u0000); a number is its text as written. Every callback
// returns whether to go on: false means the sink ran out of memory, and the parse ends with
// STANDARD_JSON_NO_MEMORY. A callback left null is skipped.
struct StandardJsonSink {
    void* userData;                         // handed to every callback, the owner's
    bool (*onObjectBegin)(void* userData);  // '{'
    bool (*onObjectEnd)(void* userData);    // '}'
    bool (*onArrayBegin)(void* userData);   // '['
    bool (*onArrayEnd)(void* userData);     // ']'
    bool (*onMemberName)(void* userData, const char* text, size_t length);  // before its value
    bool (*onString)(void* userData, const char* text, size_t length);      // a string value
    bool (*onNumber)(void* userData, const char* text, size_t length);      // its text
    bool (*onTrue)(void* userData);                                         // true
    bool (*onFalse)(void* userData);                                        // false
    bool (*onNull)(void* userData);                                         // null
};

enum StandardJsonStatus {
    STANDARD_JSON_OK,         // the whole text is one JSON document
    STANDARD_JSON_NO_MEMORY,  // the parser's storage could not grow, or a callback refused
    STANDARD_JSON_INVALID,    // the text is no JSON document: see error, line and column
};

// Why a text is no JSON document, each with a smallest text that gives it.
enum StandardJsonError {
    JSON_ERR_NONE,                  // no error
    JSON_ERR_EMPTY_DOCUMENT,        // ""  or only blanks and comments
    JSON_ERR_UNEXPECTED_END,        // [1,
    JSON_ERR_EXPECTED_VALUE,        // [1,]
    JSON_ERR_EXPECTED_NAME,         // {"a":1,}
    JSON_ERR_EXPECTED_COLON,        // {"a" 1}
    JSON_ERR_AFTER_MEMBER,          // {"a":1 "b":2}
    JSON_ERR_AFTER_ELEMENT,         // [1 2]
    JSON_ERR_TEXT_AFTER_END,        // 1 2
    JSON_ERR_UNTERMINATED_STRING,   // "a   (placed at its opening quote)
    JSON_ERR_CONTROL_CHARACTER,     // "a<tab>b"
    JSON_ERR_INVALID_ESCAPE,        // "\q"
    JSON_ERR_INVALID_UNICODE,       // "\u12g4"
    JSON_ERR_LONE_SURROGATE,        // "\ud800"
    JSON_ERR_INVALID_UTF8,          // "<0xFF>"
    JSON_ERR_LEADING_ZERO,          // 01
    JSON_ERR_DIGIT_EXPECTED,        // 1.x
    JSON_ERR_UNTERMINATED_COMMENT,  // 1 /*   (placed at its opening slash)
    JSON_ERR_NUL_BYTE,              // [<NUL>]
    JSON_ERR_SAVED_AS_UTF16,        // <0xFF 0xFE>  or [<NUL>]<NUL> (placed at the first byte)
    JSON_ERR_SAVED_AS_UTF32,        // <0xFF 0xFE NUL NUL>  or [<NUL NUL NUL> (the same)
};

// Long enough for the longest reason with its detail.
constexpr size_t STANDARD_JSON_REASON_SIZE = 64;

struct StandardJsonOutcome {
    StandardJsonStatus status;  // how the parse ended
    StandardJsonError error;    // for STANDARD_JSON_INVALID, else JSON_ERR_NONE
    size_t offset;              // the offending byte's offset in the text, or its length
    size_t line;                // of that byte, from 1; line feed, CR LF and CR end a line
    size_t column;              // of that byte, from 1, in characters (code points): a tab is
                                // one, and the byte-order mark is none
    char reason[STANDARD_JSON_REASON_SIZE];  // what is wrong, in English, NUL-terminated;
                                             // empty unless the text is invalid
};

// Parses the length bytes at text, after which a NUL must stand (text[length] == 0; a NUL byte
// before it is an error, in a string as well). Each event is delivered as its text is read, and
// none after an error; whatever the parser allocated is released before it returns.
StandardJsonOutcome parseStandardJson(const char* text, size_t length,
                                      const StandardJsonSink* sink);

// parseStandardJson on a text that the parse may write into, so that a sink can keep the texts
// it is handed where they lie, NUL-terminated:
// - A name or string without an escape has a NUL in place of its closing quote from its event
//   on.
// - A name or string whose escapes decode to no line break is decoded over its own bytes from
//   its first one, with a NUL after it from its event on; the bytes after the NUL up to its
//   closing quote may be blanked, with spaces or with bytes 0xFF, which the place of an error
//   counts as two characters. Any other is decoded into the parser's storage, from its first
//   escaped line break on, and lies in the text no more.
// - A number for which numberEndsInPlace holds of the byte after it has a NUL there once the
//   parse has returned successfully; the byte is the parser's until then. A number followed by
//   a line break or a comment is moved back over the blank, colon, comma or opening bracket
//   before it, where there is one, and ends in a NUL over its own last byte from its event on.
// Nothing else is written, and nothing that changes the line or column of a byte outside names,
// strings and numbers, where an error is placed: the writes of a text that fails leave its
// error's place as parseStandardJson gives it.
StandardJsonOutcome parseStandardJsonInPlace(char* text, size_t length,
                                             const StandardJsonSink* sink);

// Whether the byte after a number, following, is one that parseStandardJsonInPlace writes over
// with a NUL (a space, a tab, a comma or a closing bracket), or the NUL after the text.
inline bool numberEndsInPlace(char following)
{
    return following == ' ' || following == ',' || following == '}' || following == ']' ||
           following == '\t' || following == '\0';
}
