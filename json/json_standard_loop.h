// The standard parser's loop, a template over the sink that takes its events, so that the
// document's builder is called directly and the callbacks of StandardJsonSink are one sink
// among others. A sink is a pointer for which these are declared beside its type, each telling
// whether to go on (false: out of memory):
//   takeObjectBegin(sink)  takeObjectEnd(sink)  takeArrayBegin(sink)  takeArrayEnd(sink)
//   takeMemberName(sink, text, length)  takeString(sink, text, length)
//   takeNumber(sink, text, length)  takeTrue(sink)  takeFalse(sink)  takeNull(sink)
// The texts are handed on as parseStandardJson describes. Only the loop is here; what it
// calls for the rarer work is compiled once, in json_standard.cpp.
#pragma once

#include "json_runs.h"
#include "json_standard.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace standard_loop {

constexpr size_t INLINE_LEVEL_WORDS = 16;  // 1024 levels open before the stack is allocated

struct Parser {
    const char* text;              // the text as given, where lines are counted from
    const char* start;             // its first byte after a byte-order mark
    const char* end;               // after its last byte, where a NUL stands
    char* writable;                // the text, when the parse writes its NULs into it; else none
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
inline constexpr CommentMark COMMENT_MARKS[] = {{"#", true}, {"//", true}, {"/*", false}};

// Bytes after which a text may go on with blanks or a comment, looked at before any search.
constexpr std::array<bool, 256> makeBlankOrCommentTable()
{
    std::array<bool, 256> table = standard_detail::BLANK_TABLE;
    for (const CommentMark& mark : COMMENT_MARKS) {
        table[static_cast<unsigned char>(mark.opening[0])] = true;
    }
    return table;
}
inline constexpr std::array<bool, 256> BLANK_OR_COMMENT_TABLE = makeBlankOrCommentTable();

inline unsigned char byteAt(const char* at)
{
    return static_cast<unsigned char>(*at);
}

// ---- compiled once, in json_standard.cpp ----

// Prepares parser for the length bytes at text (writable: the same, to be written into, or
// none); false when the text is saved in another encoding, with the outcome filled in.
bool beginParse(Parser* parser, const char* text, char* writable, size_t length,
                StandardJsonOutcome* outcome);
// Places a failure in its line and column, and releases what the parse allocated.
void endParse(Parser* parser, bool parsed);

// Records the error at the byte at; returns null, for the caller to hand back.
const char* failAt(Parser* parser, const char* at, StandardJsonError error);
// Records that memory ran out, or that the sink refused an event; returns null.
const char* failOnMemory(Parser* parser);

const char* skipBlanksAndComments(Parser* parser, const char* at);

// Opens a container on the stack of levels; false, with the outcome filled in, when the stack
// cannot grow.
bool pushLevel(Parser* parser, bool object);

// The rest of the string whose opening quote is at quote, past its plain run that ends at
// stop: checks its UTF-8 and decodes its escapes into the scratch storage, setting *text and
// *length. Returns the byte after its closing quote, or null on an error.
const char* finishString(Parser* parser, const char* quote, const char* stop, const char** text,
                         size_t* length);

// The end of the number that starts at at, checked against the grammar, or null on an error.
const char* endOfNumber(Parser* parser, const char* at);

// The end of true, false or null, spelt out as word, at at, or null on an error.
const char* endOfWord(Parser* parser, const char* at, const char* word, size_t length);

// ---- the loop ----

// In place, a NUL over the byte at at, which the parse has passed.
inline void terminateInPlace(Parser* parser, const char* at)
{
    if (parser->writable != nullptr) {
        parser->writable[at - parser->text] = '\0';
    }
}

// Closes the innermost container; tells whether the one around it is an object.
inline bool popLevel(Parser* parser)
{
    constexpr size_t BITS_PER_WORD = 64;
    size_t depth = --parser->depth;
    if (depth == 0) {
        return false;
    }
    return ((parser->levels[(depth - 1) / BITS_PER_WORD] >> ((depth - 1) % BITS_PER_WORD)) & 1U) !=
           0;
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

// The string whose opening quote is at quote, handed to sink as a name or a string value;
// returns the byte after its closing quote, or null on an error. A string of plain bytes alone
// is handed on where it lies.
template <typename Sink>
const char* parseString(Parser* parser, const char* quote, Sink sink, bool name)
{
    const char* text = quote + 1;
    const char* stop = endOfStringRun(text, parser->end);
    size_t length = static_cast<size_t>(stop - text);
    const char* next = stop + 1;
    if (*stop != '"') {
        next = finishString(parser, quote, stop, &text, &length);
        if (next == nullptr) {
            return nullptr;
        }
    } else {
        terminateInPlace(parser, stop);
    }
    bool taken = name ? takeMemberName(sink, text, length) : takeString(sink, text, length);
    return taken ? next : failOnMemory(parser);
}

// A member's name and its colon, from the byte where the name should start; returns the first
// byte of the member's value, or null on an error.
template <typename Sink>
const char* parseMemberName(Parser* parser, const char* at, Sink sink)
{
    if (*at != '"') {
        return failAt(parser, at, JSON_ERR_EXPECTED_NAME);
    }
    at = parseString(parser, at, sink, true);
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

// After a complete value at at: closes the containers it completes and passes the comma
// before the next value. Returns where the next value starts, or, with *finished set, the end
// of the text once the top value is complete; none on a failure.
template <typename Sink>
const char* afterValue(Parser* parser, const char* at, Sink sink, bool* inObject, bool* finished)
{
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
            return at != nullptr && *inObject ? parseMemberName(parser, at, sink) : at;
        }
        if (*at != (*inObject ? '}' : ']')) {
            return failAt(parser, at, *inObject ? JSON_ERR_AFTER_MEMBER : JSON_ERR_AFTER_ELEMENT);
        }
        if (!(*inObject ? takeObjectEnd(sink) : takeArrayEnd(sink))) {
            return failOnMemory(parser);
        }
        *inObject = popLevel(parser);
        ++at;
    }
}

// The whole text: a value at a time, each followed by the closings it completes and the comma
// before the next. Returns false with the outcome filled in on a failure.
template <typename Sink>
bool parseText(Parser* parser, Sink sink)
{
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
            if (!(object ? takeObjectBegin(sink) : takeArrayBegin(sink))) {
                at = failOnMemory(parser);
                continue;
            }
            at = skipBlanks(parser, at + 1);
            if (at != nullptr && *at == (object ? '}' : ']')) {
                // an empty container is a complete value
                at = (object ? takeObjectEnd(sink) : takeArrayEnd(sink)) ? at + 1
                                                                         : failOnMemory(parser);
                break;
            }
            if (at != nullptr && !pushLevel(parser, object)) {
                at = nullptr;
            }
            inObject = object;
            if (at != nullptr && object) {
                at = parseMemberName(parser, at, sink);
            }
            continue;
        }
        case '"': at = parseString(parser, at, sink, false); break;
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
            const char* numberEnd = endOfNumber(parser, at);
            if (numberEnd == nullptr) {
                at = nullptr;
                continue;
            }
            if (!takeNumber(sink, at, static_cast<size_t>(numberEnd - at))) {
                at = failOnMemory(parser);
                continue;
            }
            at = afterValue(parser, numberEnd, sink, &inObject, &finished);
            // the byte after the number is read by now, and a failure needs it as it was
            if (at != nullptr && numberEndsInPlace(*numberEnd)) {
                terminateInPlace(parser, numberEnd);
            }
            continue;
        }
        case 't':
            at = endOfWord(parser, at, "true", 4);
            at = at == nullptr || takeTrue(sink) ? at : failOnMemory(parser);
            break;
        case 'f':
            at = endOfWord(parser, at, "false", 5);
            at = at == nullptr || takeFalse(sink) ? at : failOnMemory(parser);
            break;
        case 'n':
            at = endOfWord(parser, at, "null", 4);
            at = at == nullptr || takeNull(sink) ? at : failOnMemory(parser);
            break;
        default: at = failAt(parser, at, JSON_ERR_EXPECTED_VALUE); continue;
        }
        if (at != nullptr) {
            at = afterValue(parser, at, sink, &inObject, &finished);
        }
    }
    return at != nullptr;
}

// parseStandardJson with the events going to sink, in place when writable is the text.
template <typename Sink>
StandardJsonOutcome parseStandardJsonTo(Sink sink, const char* text, char* writable, size_t length)
{
    StandardJsonOutcome outcome{STANDARD_JSON_OK, JSON_ERR_NONE, 0, 0, 0, {}};
    Parser parser;
    bool parsed = beginParse(&parser, text, writable, length, &outcome) && parseText(&parser, sink);
    endParse(&parser, parsed);
    return outcome;
}

}  // namespace standard_loop
