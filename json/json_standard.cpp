// The standard JSON parser: the rarer work of its loop (json_standard_loop.h), compiled once:
// failures and their place, worked out only once there is one; the stack of levels; strings
// with escapes, decoded into scratch storage; comments; and the sink of callbacks.
#include "json_standard.h"

#include "json_standard_loop.h"

#include "allocation.h"
#include "text_encoding.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace standard_loop {
namespace {

constexpr size_t BITS_PER_WORD = 64;
constexpr size_t FIRST_SCRATCH_SIZE = 256;
constexpr size_t LONGEST_ESCAPE_OUTPUT = 4;  // a surrogate pair gives four bytes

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

}  // namespace

// A value or token that the end of the text cuts off is an unexpected end there, and one that
// a NUL byte cuts off is that NUL's error.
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

namespace {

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

}  // namespace

const char* failOnMemory(Parser* parser)
{
    parser->outcome->status = STANDARD_JSON_NO_MEMORY;
    return nullptr;
}

namespace {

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
        column += (byteAt(scan) & 0xC0) != 0x80 ? 1 : 0;  // continuation bytes add none
    }
    outcome->line = line;
    outcome->column = column;
}

// ---- events and storage ----

}  // namespace

// The stack grows by doubling.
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

namespace {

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

}  // namespace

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

// ---- strings ----

namespace {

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

// Decodes the escape at at (its backslash) into the scratch storage at *used, which has room
// for it; returns the byte after the escape, or null on an error.
const char* decodeEscape(Parser* parser, const char* at, const char* quote, size_t* used)
{
    char* out = parser->scratch + *used;
    char letter = at[1];
    char simple = '\0';
    switch (letter) {
    case '"': simple = '"'; break;
    case '\\': simple = '\\'; break;
    case '/': simple = '/'; break;
    case 'b': simple = '\b'; break;
    case 'f': simple = '\f'; break;
    case 'n': simple = '\n'; break;
    case 'r': simple = '\r'; break;
    case 't': simple = '\t'; break;
    case 'u': {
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
        *used += encodeUtf8(codePoint, out);
        return next;
    }
    default: {
        // the byte after the backslash is wrong; a byte that is an error anywhere in a
        // string says so itself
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
    }
    *out = simple;
    *used += 1;
    return at + 2;
}

}  // namespace

// Escapes are decoded into the scratch storage once the first one comes; a text without them
// is handed on where it lies.
const char* finishString(Parser* parser, const char* quote, const char* stop, const char** text,
                         size_t* length)
{
    const char* end = parser->end;
    const char* first = quote + 1;
    const char* uncopied = first;  // bytes from here on are not yet in the scratch storage
    size_t used = 0;               // decoded bytes in the scratch storage
    bool decoding = false;         // an escape has come: the text is the scratch storage's
    const char* at = stop;
    for (;;) {
        unsigned byte = byteAt(at);
        if (byte == '"') {
            break;
        }
        if (byte >= 0x80) {
            size_t sequence = lengthOfUtf8Sequence(at);
            if (sequence == 0) {
                return failAt(parser, at, JSON_ERR_INVALID_UTF8);
            }
            at = endOfStringRun(at + sequence, end);
        } else if (byte == '\\') {
            auto run = static_cast<size_t>(at - uncopied);
            if (!reserveScratch(parser, used + run + LONGEST_ESCAPE_OUTPUT)) {
                return nullptr;
            }
            std::memcpy(parser->scratch + used, uncopied, run);
            used += run;
            decoding = true;
            at = decodeEscape(parser, at, quote, &used);
            if (at == nullptr) {
                return nullptr;
            }
            uncopied = at;
            at = endOfStringRun(at, end);
        } else if (byte == '\0' && at == end) {
            return failAt(parser, quote, JSON_ERR_UNTERMINATED_STRING);
        } else if (byte == '\0') {
            return failAt(parser, at, JSON_ERR_NUL_BYTE);
        } else {
            return failOnControl(parser, at);
        }
    }
    *text = first;
    *length = static_cast<size_t>(at - first);
    if (decoding) {
        auto run = static_cast<size_t>(at - uncopied);
        if (run > 0) {
            if (!reserveScratch(parser, used + run)) {
                return nullptr;
            }
            std::memcpy(parser->scratch + used, uncopied, run);
        }
        *text = parser->scratch;
        *length = used + run;
    } else {
        terminateInPlace(parser, at);
    }
    return at + 1;
}

// ---- numbers and words ----

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
const char* endOfNumber(Parser* parser, const char* at)
{
    const char* end = parser->end;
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
    return at;
}

const char* endOfWord(Parser* parser, const char* at, const char* word, size_t length)
{
    auto left = static_cast<size_t>(parser->end - at);
    if (left >= length && std::memcmp(at, word, length) == 0) {
        return at + length;
    }
    if (left < length && std::memcmp(at, word, left) == 0) {
        return failAt(parser, parser->end, JSON_ERR_UNEXPECTED_END);  // cut off by the end
    }
    return failAt(parser, at, JSON_ERR_EXPECTED_VALUE);
}

// ---- a parse ----

bool beginParse(Parser* parser, const char* text, char* writable, size_t length,
                StandardJsonOutcome* outcome)
{
    *parser = Parser{};
    parser->text = text;
    parser->writable = writable;
    parser->start = text;
    parser->end = text + length;
    parser->levels = parser->inlineLevels;
    parser->levelWords = INLINE_LEVEL_WORDS;
    parser->outcome = outcome;
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        parser->start = text + 3;
    }
    // such a text would fail at its first bytes anyway, but for a reason that hides the cause
    ForeignEncoding foreign = foreignEncodingOf(text, length);
    if (foreign != ENCODING_NONE_FOUND) {
        failAt(parser, text,
               foreign == ENCODING_UTF16 ? JSON_ERR_SAVED_AS_UTF16 : JSON_ERR_SAVED_AS_UTF32);
        return false;
    }
    return true;
}

void endParse(Parser* parser, bool parsed)
{
    if (!parsed && parser->outcome->status == STANDARD_JSON_INVALID) {
        locateError(parser, parser->outcome);
    }
    if (parser->levels != parser->inlineLevels) {
        releaseMemory(parser->levels);
    }
    releaseMemory(parser->scratch);
}

}  // namespace standard_loop

// ---- the sink of callbacks ----

namespace {

bool deliver(bool (*callback)(void*), void* userData)
{
    return callback == nullptr || callback(userData);
}

bool deliverText(bool (*callback)(void*, const char*, size_t), void* userData, const char* text,
                 size_t length)
{
    return callback == nullptr || callback(userData, text, length);
}

}  // namespace

// The loop's hooks for StandardJsonSink, found beside its type; a callback left null is skipped.
static bool takeObjectBegin(const StandardJsonSink* sink)
{
    return deliver(sink->onObjectBegin, sink->userData);
}
static bool takeObjectEnd(const StandardJsonSink* sink)
{
    return deliver(sink->onObjectEnd, sink->userData);
}
static bool takeArrayBegin(const StandardJsonSink* sink)
{
    return deliver(sink->onArrayBegin, sink->userData);
}
static bool takeArrayEnd(const StandardJsonSink* sink)
{
    return deliver(sink->onArrayEnd, sink->userData);
}
static bool takeMemberName(const StandardJsonSink* sink, const char* text, size_t length)
{
    return deliverText(sink->onMemberName, sink->userData, text, length);
}
static bool takeString(const StandardJsonSink* sink, const char* text, size_t length)
{
    return deliverText(sink->onString, sink->userData, text, length);
}
static bool takeNumber(const StandardJsonSink* sink, const char* text, size_t length)
{
    return deliverText(sink->onNumber, sink->userData, text, length);
}
static bool takeTrue(const StandardJsonSink* sink)
{
    return deliver(sink->onTrue, sink->userData);
}
static bool takeFalse(const StandardJsonSink* sink)
{
    return deliver(sink->onFalse, sink->userData);
}
static bool takeNull(const StandardJsonSink* sink)
{
    return deliver(sink->onNull, sink->userData);
}

StandardJsonOutcome parseStandardJson(const char* text, size_t length, const StandardJsonSink* sink)
{
    return standard_loop::parseStandardJsonTo(sink, text, nullptr, length);
}

StandardJsonOutcome parseStandardJsonInPlace(char* text, size_t length,
                                             const StandardJsonSink* sink)
{
    return standard_loop::parseStandardJsonTo(sink, text, text, length);
}
