// The standard JSON parser: a loop over the values of the text with the open objects and
// arrays on a stack of bits, strings decoded only when they hold an escape, and the place of an
// error worked out only once there is one.
#include "json_standard.h"

#include "allocation.h"
#include "json_runs.h"
#include "text_encoding.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t BITS_PER_WORD = 64;
constexpr size_t INLINE_LEVEL_WORDS = 16;  // 1024 levels open before the stack is allocated
constexpr size_t FIRST_SCRATCH_SIZE = 256;
constexpr size_t LONGEST_ESCAPE_OUTPUT = 4;  // a surrogate pair gives four bytes

// A byte that no text holds before the place of an error, since no UTF-8 sequence has it, and
// that the place of an error counts as two characters: a parse in place blanks with it where a
// string decoded over its own bytes has fewer characters than its text had.
constexpr char WIDE_BLANK = '\xFF';

struct Parser {
    const char* text;              // the text as given, where lines are counted from
    const char* start;             // its first byte after a byte-order mark
    const char* end;               // after its last byte, where a NUL stands
    char* writable;                // the text, when the parse writes its NULs into it; else none
    const StandardJsonSink* sink;  // the caller's
    uint64_t* levels;              // a bit per open container, set for an object:
                                   // inlineLevels, or owned storage once they are too few
    size_t levelWords;             // words at levels
    size_t depth;                  // containers open
    char* scratch;                 // decoded texts, owned; none before the first escape
    size_t scratchSize;            // bytes at scratch
    StandardJsonOutcome* outcome;  // the caller's, filled in on failure
    uint64_t inlineLevels[INLINE_LEVEL_WORDS];  // the first levels, without an allocation
};

// The comments taken outside strings: each mark's opening, and whether the comment runs to
// the line's end or else to "*/". The one place a comment mark is named.
struct CommentMark {
    const char* opening;  // one or two bytes
    bool toLineEnd;       // a line comment; else a block comment, closed by "*/"
};
constexpr CommentMark COMMENT_MARKS[] = {{"#", true}, {"//", true}, {"/*", false}};

// Bytes after which a text may go on with blanks or a comment, looked at before any search.
constexpr std::array<bool, 256> makeBlankOrCommentTable()
{
    std::array<bool, 256> table = standard_detail::BLANK_TABLE;
    for (const CommentMark& mark : COMMENT_MARKS) {
        table[static_cast<unsigned char>(mark.opening[0])] = true;
    }
    return table;
}
constexpr std::array<bool, 256> BLANK_OR_COMMENT_TABLE = makeBlankOrCommentTable();

constexpr std::array<int8_t, 256> makeHexDigitTable()
{
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int digit = 0; digit < 10; ++digit) {
        table[static_cast<size_t>('0' + digit)] = static_cast<int8_t>(digit);
    }
    for (int digit = 0; digit < 6; ++digit) {
        table[static_cast<size_t>('a' + digit)] = static_cast<int8_t>(10 + digit);
        table[static_cast<size_t>('A' + digit)] = static_cast<int8_t>(10 + digit);
    }
    return table;
}
constexpr std::array<int8_t, 256> HEX_DIGIT_TABLE = makeHexDigitTable();

// The byte a simple escape stands for, by the letter after its backslash; 0 for any other.
constexpr std::array<char, 256> makeSimpleEscapeTable()
{
    std::array<char, 256> table{};
    constexpr char LETTERS[] = "\"\\/bfnrt";
    constexpr char BYTES[] = "\"\\/\b\f\n\r\t";
    for (size_t at = 0; LETTERS[at] != '\0'; ++at) {
        table[static_cast<unsigned char>(LETTERS[at])] = BYTES[at];
    }
    return table;
}
constexpr std::array<char, 256> SIMPLE_ESCAPE_TABLE = makeSimpleEscapeTable();

inline unsigned char byteAt(const char* at)
{
    return static_cast<unsigned char>(*at);
}

inline bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// ---- failures ----

const char* reasonText(StandardJsonError error)
{
    switch (error) {
    case JSON_ERR_NONE: return "";
    case JSON_ERR_EMPTY_DOCUMENT: return "the document is empty";
    case JSON_ERR_UNEXPECTED_END: return "unexpected end of the text";
    case JSON_ERR_EXPECTED_VALUE: return "expected a value";
    case JSON_ERR_EXPECTED_NAME: return "expected a member name in double quotes";
    case JSON_ERR_EXPECTED_COLON: return "expected ':' after a member name";
    case JSON_ERR_AFTER_MEMBER: return "expected ',' or '}' after an object member";
    case JSON_ERR_AFTER_ELEMENT: return "expected ',' or ']' after an array element";
    case JSON_ERR_TEXT_AFTER_END: return "text after the end of the document";
    case JSON_ERR_UNTERMINATED_STRING: return "unterminated string";
    case JSON_ERR_CONTROL_CHARACTER: return "control character in a string";
    case JSON_ERR_INVALID_ESCAPE: return "invalid escape";
    case JSON_ERR_INVALID_UNICODE: return "expected four hexadecimal digits after \\u";
    case JSON_ERR_LONE_SURROGATE: return "lone surrogate in a string";
    case JSON_ERR_INVALID_UTF8: return "invalid UTF-8 (the text must be saved as UTF-8)";
    case JSON_ERR_LEADING_ZERO: return "leading zero in a number";
    case JSON_ERR_DIGIT_EXPECTED: return "expected a digit in a number";
    case JSON_ERR_UNTERMINATED_COMMENT: return "unterminated comment";
    case JSON_ERR_NUL_BYTE: return "NUL byte in the text";
    case JSON_ERR_SAVED_AS_UTF16: return "the file is saved as UTF-16; save it as UTF-8";
    case JSON_ERR_SAVED_AS_UTF32: return "the file is saved as UTF-32; save it as UTF-8";
    }
    return "";
}

// Records the error at the byte at; returns null, for the caller to hand back. A value or
// token that the end of the text cuts off is an unexpected end there, and one that a NUL
// byte cuts off is that NUL's error.
const char* failAt(Parser* parser, const char* at, StandardJsonError error)
{
    bool placedAtItsStart = error == JSON_ERR_EMPTY_DOCUMENT ||
                            error == JSON_ERR_UNTERMINATED_STRING ||
                            error == JSON_ERR_UNTERMINATED_COMMENT ||
                            error == JSON_ERR_SAVED_AS_UTF16 || error == JSON_ERR_SAVED_AS_UTF32;
    if (!placedAtItsStart && at == parser->end) {
        error = JSON_ERR_UNEXPECTED_END;
    } else if (!placedAtItsStart && *at == '\0') {
        error = JSON_ERR_NUL_BYTE;
    }
    StandardJsonOutcome* outcome = parser->outcome;
    outcome->status = STANDARD_JSON_INVALID;
    outcome->error = error;
    outcome->offset = static_cast<size_t>(at - parser->text);
    std::snprintf(outcome->reason, sizeof outcome->reason, "%s", reasonText(error));
    return nullptr;
}

// The same with the reason's detail: "invalid escape \q", "lone surrogate \ud800 ...".
const char* failWithDetail(Parser* parser, const char* at, StandardJsonError error,
                           const char* detail, size_t detailLength)
{
    failAt(parser, at, error);
    int length = static_cast<int>(detailLength);
    char* reason = parser->outcome->reason;
    if (error == JSON_ERR_INVALID_ESCAPE) {
        std::snprintf(reason, STANDARD_JSON_REASON_SIZE, "invalid escape \\%.*s", length, detail);
    } else if (error == JSON_ERR_LONE_SURROGATE) {
        std::snprintf(reason, STANDARD_JSON_REASON_SIZE, "lone surrogate \\%.*s in a string",
                      length, detail);
    }
    return nullptr;
}

// A raw control byte in a string: a line break, a NUL, or any other below 0x20.
const char* failOnControl(Parser* parser, const char* at)
{
    failAt(parser, at, JSON_ERR_CONTROL_CHARACTER);
    unsigned byte = byteAt(at);
    if (byte == '\n' || byte == '\r') {
        std::snprintf(parser->outcome->reason, STANDARD_JSON_REASON_SIZE, "line break in a string");
    } else if (byte != 0) {
        std::snprintf(parser->outcome->reason, STANDARD_JSON_REASON_SIZE,
                      "control character U+%04X in a string", byte);
    }
    return nullptr;
}

const char* failOnMemory(Parser* parser)
{
    parser->outcome->status = STANDARD_JSON_NO_MEMORY;
    return nullptr;
}

// Line and column of the byte at offset, counted only now that an error needs them.
void locateError(const Parser* parser, StandardJsonOutcome* outcome)
{
    const char* at = parser->text + outcome->offset;
    size_t line = 1;
    const char* lineStart = parser->text;
    for (const char* scan = parser->text; scan < at; ++scan) {
        // CR LF ends one line, at its line feed
        if (*scan == '\n' || (*scan == '\r' && scan[1] != '\n')) {
            ++line;
            lineStart = scan + 1;
        }
    }
    if (lineStart < parser->start) {
        lineStart = parser->start;  // the byte-order mark is no character of the text
    }
    size_t column = 1;
    for (const char* scan = lineStart; scan < at; ++scan) {
        // continuation bytes add none
        column += *scan == WIDE_BLANK ? 2 : (byteAt(scan) & 0xC0) != 0x80 ? 1 : 0;
    }
    outcome->line = line;
    outcome->column = column;
}

// ---- events and storage ----

// In place, a NUL over the byte at at, which the parse has passed.
inline void terminateInPlace(Parser* parser, const char* at)
{
    if (parser->writable != nullptr) {
        parser->writable[at - parser->text] = '\0';
    }
}

inline bool deliver(bool (*callback)(void*), void* userData)
{
    return callback == nullptr || callback(userData);
}

inline bool deliverText(bool (*callback)(void*, const char*, size_t), void* userData,
                        const char* text, size_t length)
{
    return callback == nullptr || callback(userData, text, length);
}

// Opens a container on the stack of levels, which grows by doubling.
bool pushLevel(Parser* parser, bool object)
{
    if (parser->depth == parser->levelWords * BITS_PER_WORD) {
        size_t words = parser->levelWords * 2;
        uint64_t* grown = nullptr;
        if (parser->levels == parser->inlineLevels) {
            grown = static_cast<uint64_t*>(allocateMemory(words * sizeof(uint64_t)));
            if (grown != nullptr) {
                std::memcpy(grown, parser->inlineLevels, sizeof parser->inlineLevels);
            }
        } else {
            grown = static_cast<uint64_t*>(resizeMemory(parser->levels, words * sizeof(uint64_t)));
        }
        if (grown == nullptr) {
            failOnMemory(parser);
            return false;
        }
        parser->levels = grown;
        parser->levelWords = words;
    }
    uint64_t bit = uint64_t{1} << (parser->depth % BITS_PER_WORD);
    uint64_t* word = &parser->levels[parser->depth / BITS_PER_WORD];
    *word = object ? *word | bit : *word & ~bit;
    ++parser->depth;
    return true;
}

// Closes the innermost container; tells whether the one around it is an object.
bool popLevel(Parser* parser)
{
    size_t depth = --parser->depth;
    if (depth == 0) {
        return false;
    }
    return ((parser->levels[(depth - 1) / BITS_PER_WORD] >> ((depth - 1) % BITS_PER_WORD)) & 1U) !=
           0;
}

// Makes the scratch storage hold at least size bytes; its bytes are kept.
bool reserveScratch(Parser* parser, size_t size)
{
    if (size <= parser->scratchSize) {
        return true;
    }
    size_t grownSize = parser->scratchSize == 0 ? FIRST_SCRATCH_SIZE : parser->scratchSize * 2;
    if (grownSize < size) {
        grownSize = size;
    }
    auto* grown = static_cast<char*>(resizeMemory(parser->scratch, grownSize));
    if (grown == nullptr) {
        failOnMemory(parser);
        return false;
    }
    parser->scratch = grown;
    parser->scratchSize = grownSize;
    return true;
}

// ---- UTF-8 ----

inline bool continuesSequence(const char* at)
{
    return (byteAt(at) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence of two to four bytes at at, or 0 when it is none: an
// overlong form, a surrogate, a code point above U+10FFFF or one cut short. No byte is read
// after one that fails, so the NUL after the text stops it.
size_t lengthOfUtf8Sequence(const char* at)
{
    unsigned lead = byteAt(at);
    if (lead < 0xC2) {
        return 0;  // ASCII, a continuation byte, or the start of an overlong two-byte form
    }
    if (lead < 0xE0) {
        return continuesSequence(at + 1) ? 2 : 0;
    }
    unsigned second = byteAt(at + 1);
    if (lead < 0xF0) {
        // E0 80..9F would be overlong, ED A0..BF a surrogate
        unsigned lowest = lead == 0xE0 ? 0xA0 : 0x80;
        unsigned highest = lead == 0xED ? 0x9F : 0xBF;
        return second >= lowest && second <= highest && continuesSequence(at + 2) ? 3 : 0;
    }
    if (lead < 0xF5) {
        // F0 80..8F would be overlong, F4 90 and above beyond U+10FFFF
        unsigned lowest = lead == 0xF0 ? 0x90 : 0x80;
        unsigned highest = lead == 0xF4 ? 0x8F : 0xBF;
        return second >= lowest && second <= highest && continuesSequence(at + 2) &&
                       continuesSequence(at + 3)
                   ? 4
                   : 0;
    }
    return 0;
}

// Writes the code point as UTF-8 at out; returns the bytes written.
size_t encodeUtf8(uint32_t codePoint, char* out)
{
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// ---- blanks and comments ----

// A comment's bytes run to end or to the line end of a line comment: any byte goes but a NUL,
// and bytes from 0x80 on must be UTF-8. Returns where the comment ends, or null on an error.
const char* endOfCommentText(Parser* parser, const char* at, bool toLineEnd, const char* opening)
{
    const char* end = parser->end;
    for (;;) {
        unsigned byte = byteAt(at);
        if (byte >= 0x80) {
            size_t length = lengthOfUtf8Sequence(at);
            if (length == 0) {
                return failAt(parser, at, JSON_ERR_INVALID_UTF8);
            }
            at += length;
        } else if (byte == '\0') {
            if (at != end) {
                return failAt(parser, at, JSON_ERR_NUL_BYTE);
            }
            return toLineEnd ? at : failAt(parser, opening, JSON_ERR_UNTERMINATED_COMMENT);
        } else if (toLineEnd && (byte == '\n' || byte == '\r')) {
            return at;
        } else if (!toLineEnd && byte == '*' && at[1] == '/') {
            return at + 2;
        } else {
            ++at;
        }
    }
}

// The comment mark that opens at at, or none.
const CommentMark* commentMarkAt(const char* at)
{
    for (const CommentMark& mark : COMMENT_MARKS) {
        if (at[0] == mark.opening[0] && (mark.opening[1] == '\0' || at[1] == mark.opening[1])) {
            return &mark;
        }
    }
    return nullptr;
}

const char* skipBlanksAndComments(Parser* parser, const char* at)
{
    for (;;) {
        at = endOfBlanks(at, parser->end);
        const CommentMark* mark = commentMarkAt(at);
        if (mark == nullptr) {
            return at;
        }
        at = endOfCommentText(parser, at + std::strlen(mark->opening), mark->toLineEnd, at);
        if (at == nullptr) {
            return nullptr;
        }
    }
}

// The first byte from at on that is no blank and in no comment, or null on an error in a
// comment. The blanks of a written file, spaces or a line end and the next line's indentation,
// are passed a byte at a time before any search: they are short.
inline const char* skipBlanks(Parser* parser, const char* at)
{
    if (!BLANK_OR_COMMENT_TABLE[byteAt(at)]) {
        return at;
    }
    const char* scan = at + (*at == '\r' ? 1 : 0);
    scan += *scan == '\n' ? 1 : 0;
    while (*scan == ' ') {
        ++scan;  // the NUL after the text ends it
    }
    if (!BLANK_OR_COMMENT_TABLE[byteAt(scan)]) {
        return scan;
    }
    return skipBlanksAndComments(parser, scan);
}

// ---- strings ----

// The four hexadecimal digits after the "\u" at at; false when they are not there, with the
// error recorded (the text or a NUL ending among them, or the escape itself).
bool readHexEscape(Parser* parser, const char* at, const char* quote, uint32_t* unit)
{
    uint32_t value = 0;
    for (const char* digit = at + 2; digit < at + 6; ++digit) {
        int8_t digitValue = HEX_DIGIT_TABLE[byteAt(digit)];
        if (digitValue < 0) {
            if (digit == parser->end) {
                failAt(parser, quote, JSON_ERR_UNTERMINATED_STRING);
            } else if (*digit == '\0') {
                failAt(parser, digit, JSON_ERR_NUL_BYTE);
            } else {
                failAt(parser, at, JSON_ERR_INVALID_UNICODE);
            }
            return false;
        }
        value = value * 16 + static_cast<uint32_t>(digitValue);
    }
    *unit = value;
    return true;
}

// Decodes the escape at at (its backslash) into out, which has room for
// LONGEST_ESCAPE_OUTPUT bytes, setting *written; returns the byte after the escape, or null on
// an error.
const char* decodeEscape(Parser* parser, const char* at, const char* quote, char* out,
                         size_t* written)
{
    char simple = SIMPLE_ESCAPE_TABLE[byteAt(at + 1)];
    if (simple != '\0') {
        *out = simple;
        *written = 1;
        return at + 2;
    }
    if (at[1] == 'u') {
        uint32_t unit = 0;
        if (!readHexEscape(parser, at, quote, &unit)) {
            return nullptr;
        }
        const char* next = at + 6;
        uint32_t codePoint = unit;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return failWithDetail(parser, at, JSON_ERR_LONE_SURROGATE, at + 1, 5);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // a high surrogate counts only with the low one escaped right after it
            uint32_t low = 0;
            if (next[0] != '\\' || next[1] != 'u') {
                return failWithDetail(parser, at, JSON_ERR_LONE_SURROGATE, at + 1, 5);
            }
            if (!readHexEscape(parser, next, quote, &low)) {
                return nullptr;
            }
            if (low < 0xDC00 || low > 0xDFFF) {
                return failWithDetail(parser, at, JSON_ERR_LONE_SURROGATE, at + 1, 5);
            }
            codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            next += 6;
        }
        *written = encodeUtf8(codePoint, out);
        return next;
    }
    // the byte after the backslash is wrong; a byte that is an error anywhere in a string says
    // so itself
    const char* wrong = at + 1;
    unsigned byte = byteAt(wrong);
    if (byte == '\0') {
        return wrong == parser->end ? failAt(parser, quote, JSON_ERR_UNTERMINATED_STRING)
                                    : failAt(parser, wrong, JSON_ERR_NUL_BYTE);
    }
    if (byte < 0x20) {
        return failOnControl(parser, wrong);
    }
    size_t length = byte < 0x80 ? 1 : lengthOfUtf8Sequence(wrong);
    if (length == 0) {
        return failAt(parser, wrong, JSON_ERR_INVALID_UTF8);
    }
    return failWithDetail(parser, at, JSON_ERR_INVALID_ESCAPE, wrong, length);
}

// Whether a decoded escape may stand over the string's own text: any that ends no line.
inline bool decodesInPlace(const char* decoded)
{
    return *decoded != '\n' && *decoded != '\r';
}

// A string with an escape, decoded as it is read: over its own bytes when the parse is in place
// and its escapes allow (decodesInPlace), else, from the first escape that does not, into the
// scratch storage.
//
// Over its own bytes, the lines and columns after the string must count as they did: the bytes
// the decoded ones have moved from are blanked. An escape is two or more ASCII bytes, one
// character each, and is decoded to one character of one to four bytes; the blanks make up
// the characters. Each byte saved gives a blank of one column, and an escape decoded to n
// bytes owes n - 1 columns more, which WIDE_BLANKs make up: it has saved more than n - 1
// bytes (a simple escape one for one, \u and four hexadecimal digits at least three for up
// to three, a surrogate pair's twelve bytes eight for four), which leaves a byte for the NUL.
// A string of ASCII bytes alone whose escapes each give one byte needs no blanks: the bytes
// moved from are ASCII too, a column each.
struct StringDecoding {
    const char* first;     // the string's first byte, after its opening quote
    const char* uncopied;  // bytes from here on are not yet decoded, and are as they were
    char* over;            // the string's own bytes, decoded over; none once in the scratch
    size_t used;           // decoded bytes, at over or in the scratch storage
    size_t columnsOwed;    // over its own bytes: columns the blanks owe beyond one a byte
    bool hasUtf8;          // a byte from 0x80 on has come
};

// In place, blanks over the bytes from over + from up to uncopied, which decoded bytes have
// moved from, making up the columns owed.
void blankDecodedFrom(StringDecoding* decoding, size_t from)
{
    if (decoding->over == nullptr || (!decoding->hasUtf8 && decoding->columnsOwed == 0)) {
        return;  // the bytes moved from are ASCII, one column each, as blanks would be
    }
    auto blanks = static_cast<size_t>(decoding->uncopied - decoding->first) - from;
    char* blank = decoding->over + from;
    std::memset(blank, WIDE_BLANK, decoding->columnsOwed);
    std::memset(blank + decoding->columnsOwed, ' ', blanks - decoding->columnsOwed);
}

// Adds the bytes before at and the decoded escape after them; false when the scratch storage
// cannot grow.
bool addDecoded(Parser* parser, StringDecoding* decoding, const char* at, const char* escape,
                size_t escapeLength)
{
    auto run = static_cast<size_t>(at - decoding->uncopied);
    char* out = nullptr;
    if (decoding->over != nullptr && decodesInPlace(escape)) {
        // the escape has been read whole, and its decoded bytes are no more than it
        std::memmove(decoding->over + decoding->used, decoding->uncopied, run);
        out = decoding->over + decoding->used + run;
        decoding->columnsOwed += escapeLength - 1;
    } else {
        if (!reserveScratch(parser, decoding->used + run + LONGEST_ESCAPE_OUTPUT)) {
            return false;
        }
        if (decoding->over != nullptr) {
            // decoding over the string's own bytes ends here
            std::memcpy(parser->scratch, decoding->over, decoding->used);
            blankDecodedFrom(decoding, decoding->used);
            decoding->over = nullptr;
        }
        std::memcpy(parser->scratch + decoding->used, decoding->uncopied, run);
        out = parser->scratch + decoding->used + run;
    }
    std::memcpy(out, escape, escapeLength);
    decoding->used += run + escapeLength;
    return true;
}

// Adds the bytes from uncopied to the closing quote; sets *text to the decoded string, which
// in place ends in a NUL with blanks after it. False when the scratch storage cannot grow.
bool finishDecoded(Parser* parser, StringDecoding* decoding, const char* closing, const char** text)
{
    auto run = static_cast<size_t>(closing - decoding->uncopied);
    if (decoding->over != nullptr) {
        std::memmove(decoding->over + decoding->used, decoding->uncopied, run);
        decoding->used += run;
        decoding->uncopied = closing;
        decoding->over[decoding->used] = '\0';  // in a byte that an escape has saved
        blankDecodedFrom(decoding, decoding->used + 1);
        *text = decoding->over;
        return true;
    }
    if (run > 0) {
        if (!reserveScratch(parser, decoding->used + run)) {
            return false;
        }
        std::memcpy(parser->scratch + decoding->used, decoding->uncopied, run);
        decoding->used += run;
    }
    *text = parser->scratch;
    return true;
}

// The string from its opening quote on, past the plain run that ends at stop: checks UTF-8,
// decodes escapes once the first one comes, and hands the text to callback. Returns the byte
// after the closing quote, or null on an error.
const char* parseStringFurther(Parser* parser, const char* quote, const char* stop,
                               bool (*callback)(void*, const char*, size_t))
{
    const char* end = parser->end;
    const char* first = quote + 1;
    StringDecoding decoding{first, first, nullptr, 0, 0, false};
    if (parser->writable != nullptr) {
        decoding.over = parser->writable + (first - parser->text);
    }
    const char* at = stop;
    while (at != nullptr && *at != '"') {
        unsigned byte = byteAt(at);
        if (byte >= 0x80) {
            size_t length = lengthOfUtf8Sequence(at);
            decoding.hasUtf8 = true;
            at = length != 0 ? endOfStringRun(at + length, end)
                             : failAt(parser, at, JSON_ERR_INVALID_UTF8);
        } else if (byte == '\\') {
            char escape[LONGEST_ESCAPE_OUTPUT];
            size_t escapeLength = 0;
            const char* next = decodeEscape(parser, at, quote, escape, &escapeLength);
            if (next != nullptr && !addDecoded(parser, &decoding, at, escape, escapeLength)) {
                next = failOnMemory(parser);
            }
            if (next != nullptr) {
                decoding.uncopied = next;
                next = endOfStringRun(next, end);
            }
            at = next;
        } else if (byte == '\0' && at == end) {
            at = failAt(parser, quote, JSON_ERR_UNTERMINATED_STRING);
        } else if (byte == '\0') {
            at = failAt(parser, at, JSON_ERR_NUL_BYTE);
        } else {
            at = failOnControl(parser, at);
        }
    }
    const char* text = first;
    size_t length = 0;
    if (at == nullptr) {
        blankDecodedFrom(&decoding, decoding.used);
        return nullptr;
    }
    if (decoding.uncopied == first) {  // no escape has come
        length = static_cast<size_t>(at - first);
        terminateInPlace(parser, at);
    } else if (!finishDecoded(parser, &decoding, at, &text)) {
        return failOnMemory(parser);
    } else {
        length = decoding.used;
    }
    if (!deliverText(callback, parser->sink->userData, text, length)) {
        return failOnMemory(parser);
    }
    return at + 1;
}

// The string whose opening quote is at quote; returns the byte after its closing quote, or
// null on an error. A string of plain bytes alone is handed on where it lies.
inline const char* parseString(Parser* parser, const char* quote,
                               bool (*callback)(void*, const char*, size_t))
{
    const char* first = quote + 1;
    const char* stop = endOfStringRun(first, parser->end);
    if (*stop != '"') {
        return parseStringFurther(parser, quote, stop, callback);
    }
    terminateInPlace(parser, stop);
    if (!deliverText(callback, parser->sink->userData, first, static_cast<size_t>(stop - first))) {
        return failOnMemory(parser);
    }
    return stop + 1;
}

// ---- numbers and words ----

inline bool endsInLineBreakOrComment(char following)
{
    return BLANK_OR_COMMENT_TABLE[static_cast<unsigned char>(following)] && following != ' ' &&
           following != '\t';
}

// Whether a number followed by a line break or a comment, in place, may move back over the
// byte before it, before: a blank, colon, comma or bracket, which ends no line (a NUL there
// ends the number before).
inline bool takesMovedNumber(char before)
{
    return before == ' ' || before == ':' || before == ',' || before == '[' || before == '\t';
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?  handed on as written.
const char* parseNumber(Parser* parser, const char* at)
{
    const char* end = parser->end;
    const char* first = at;
    if (*at == '-') {
        ++at;
    }
    if (*at == '0') {
        ++at;
        if (isDigit(*at)) {
            return failAt(parser, at - 1, JSON_ERR_LEADING_ZERO);
        }
    } else if (isDigit(*at)) {
        at = endOfDigits(at + 1, end);
    } else {
        return failAt(parser, at, JSON_ERR_DIGIT_EXPECTED);
    }
    if (*at == '.') {
        ++at;
        if (!isDigit(*at)) {
            return failAt(parser, at, JSON_ERR_DIGIT_EXPECTED);
        }
        at = endOfDigits(at + 1, end);
    }
    if (*at == 'e' || *at == 'E') {
        ++at;
        if (*at == '+' || *at == '-') {
            ++at;
        }
        if (!isDigit(*at)) {
            return failAt(parser, at, JSON_ERR_DIGIT_EXPECTED);
        }
        at = endOfDigits(at + 1, end);
    }
    const char* text = first;
    auto length = static_cast<size_t>(at - first);
    if (parser->writable != nullptr && endsInLineBreakOrComment(*at) && first > parser->start &&
        takesMovedNumber(first[-1])) {
        // the byte after it counts for the place of an error, the one before it does not
        char* moved = parser->writable + (first - parser->text) - 1;
        std::memmove(moved, first, length);
        moved[length] = '\0';
        text = moved;
    }
    if (!deliverText(parser->sink->onNumber, parser->sink->userData, text, length)) {
        return failOnMemory(parser);
    }
    return at;
}

// true, false or null at at, spelt out as word.
const char* parseWord(Parser* parser, const char* at, const char* word, size_t length,
                      bool (*callback)(void*))
{
    auto left = static_cast<size_t>(parser->end - at);
    if (left >= length && std::memcmp(at, word, length) == 0) {
        if (!deliver(callback, parser->sink->userData)) {
            return failOnMemory(parser);
        }
        return at + length;
    }
    if (left < length && std::memcmp(at, word, left) == 0) {
        return failAt(parser, parser->end, JSON_ERR_UNEXPECTED_END);  // cut off by the end
    }
    return failAt(parser, at, JSON_ERR_EXPECTED_VALUE);
}

// ---- structure ----

// A member's name and its colon, from the byte where the name should start; returns the first
// byte of the member's value, or null on an error.
const char* parseMemberName(Parser* parser, const char* at)
{
    if (*at != '"') {
        return failAt(parser, at, JSON_ERR_EXPECTED_NAME);
    }
    at = parseString(parser, at, parser->sink->onMemberName);
    if (at == nullptr) {
        return nullptr;
    }
    at = skipBlanks(parser, at);
    if (at == nullptr) {
        return nullptr;
    }
    if (*at != ':') {
        return failAt(parser, at, JSON_ERR_EXPECTED_COLON);
    }
    return skipBlanks(parser, at + 1);
}

// Delivers an event to the sink and goes on at next; none, with the outcome filled in, when the
// sink runs out of memory.
const char* deliverOrFail(Parser* parser, bool (*callback)(void*), const char* next)
{
    return deliver(callback, parser->sink->userData) ? next : failOnMemory(parser);
}

// After a complete value at at: closes the containers it completes and passes the comma
// before the next value. Returns where the next value starts, or, with *finished set, the end
// of the text once the top value is complete; none on a failure.
const char* afterValue(Parser* parser, const char* at, bool* inObject, bool* finished)
{
    const StandardJsonSink& sink = *parser->sink;
    for (;;) {
        at = skipBlanks(parser, at);
        if (at == nullptr) {
            return nullptr;
        }
        if (parser->depth == 0) {
            *finished = true;
            return at == parser->end ? at : failAt(parser, at, JSON_ERR_TEXT_AFTER_END);
        }
        if (*at == ',') {
            at = skipBlanks(parser, at + 1);
            return at != nullptr && *inObject ? parseMemberName(parser, at) : at;
        }
        if (*at != (*inObject ? '}' : ']')) {
            return failAt(parser, at, *inObject ? JSON_ERR_AFTER_MEMBER : JSON_ERR_AFTER_ELEMENT);
        }
        if (deliverOrFail(parser, *inObject ? sink.onObjectEnd : sink.onArrayEnd, at) == nullptr) {
            return nullptr;
        }
        *inObject = popLevel(parser);
        ++at;
    }
}

// The whole text: a value at a time, each followed by the closings it completes and the comma
// before the next. Returns false with the outcome filled in on a failure.
bool parseText(Parser* parser)
{
    const StandardJsonSink& sink = *parser->sink;
    const char* at = skipBlanks(parser, parser->start);
    if (at == parser->end) {
        at = failAt(parser, at, JSON_ERR_EMPTY_DOCUMENT);
    }
    bool inObject = false;  // the innermost open container is an object
    bool finished = false;  // the top value is complete
    while (at != nullptr && !finished) {
        // at is where a value must start
        switch (*at) {
        case '{':
        case '[': {
            bool object = *at == '{';
            char closing = object ? '}' : ']';
            at = deliverOrFail(parser, object ? sink.onObjectBegin : sink.onArrayBegin, at + 1);
            at = at != nullptr ? skipBlanks(parser, at) : nullptr;
            if (at != nullptr && *at == closing) {
                // an empty container is a complete value
                at = deliverOrFail(parser, object ? sink.onObjectEnd : sink.onArrayEnd, at + 1);
                break;
            }
            if (at != nullptr && !pushLevel(parser, object)) {
                at = nullptr;
            }
            inObject = object;
            if (at != nullptr && object) {
                at = parseMemberName(parser, at);
            }
            continue;
        }
        case '"': at = parseString(parser, at, sink.onString); break;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
            const char* numberEnd = parseNumber(parser, at);
            at = numberEnd != nullptr ? afterValue(parser, numberEnd, &inObject, &finished)
                                      : nullptr;
            // the byte after the number is read by now, and a failure needs it as it was
            if (at != nullptr && numberEndsInPlace(*numberEnd)) {
                terminateInPlace(parser, numberEnd);
            }
            continue;
        }
        case 't': at = parseWord(parser, at, "true", 4, sink.onTrue); break;
        case 'f': at = parseWord(parser, at, "false", 5, sink.onFalse); break;
        case 'n': at = parseWord(parser, at, "null", 4, sink.onNull); break;
        default: at = failAt(parser, at, JSON_ERR_EXPECTED_VALUE); continue;
        }
        if (at != nullptr) {
            at = afterValue(parser, at, &inObject, &finished);
        }
    }
    return at != nullptr;
}

StandardJsonOutcome parseWith(const char* text, char* writable, size_t length,
                              const StandardJsonSink* sink)
{
    StandardJsonOutcome outcome{STANDARD_JSON_OK, JSON_ERR_NONE, 0, 0, 0, {}};
    Parser parser{};
    parser.text = text;
    parser.writable = writable;
    parser.start = text;
    parser.end = text + length;
    parser.sink = sink;
    parser.levels = parser.inlineLevels;
    parser.levelWords = INLINE_LEVEL_WORDS;
    parser.outcome = &outcome;
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        parser.start = text + 3;
    }
    // such a text would fail at its first bytes anyway, but for a reason that hides the cause
    ForeignEncoding foreign = foreignEncodingOf(text, length);
    if (foreign != ENCODING_NONE_FOUND) {
        failAt(&parser, text,
               foreign == ENCODING_UTF16 ? JSON_ERR_SAVED_AS_UTF16 : JSON_ERR_SAVED_AS_UTF32);
        locateError(&parser, &outcome);
    } else if (!parseText(&parser) && outcome.status == STANDARD_JSON_INVALID) {
        locateError(&parser, &outcome);
    }
    if (parser.levels != parser.inlineLevels) {
        releaseMemory(parser.levels);
    }
    releaseMemory(parser.scratch);
    return outcome;
}

}  // namespace

StandardJsonOutcome parseStandardJson(const char* text, size_t length, const StandardJsonSink* sink)
{
    return parseWith(text, nullptr, length, sink);
}

StandardJsonOutcome parseStandardJsonInPlace(char* text, size_t length,
                                             const StandardJsonSink* sink)
{
    return parseWith(text, text, length, sink);
}
