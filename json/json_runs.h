// The bytes of a JSON text as the reader sees them: the dialect scanner's character classes,
// and the searches that the dialect's scanner and loader and the standard parser make a block
// of bytes at a time. Each search has a plain form, a
// loop over a table or a byte comparison, that gives the same result; building with
// KV_PLAIN_SEARCH compiles the plain forms instead, so that both can be tested.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The 16 character classes, in the order of the class string, then every other byte.
enum CharacterClass {
    CC_OPEN_BRACE,       // {
    CC_CLOSE_BRACE,      // }
    CC_OPEN_BRACKET,     // [
    CC_CLOSE_BRACKET,    // ]
    CC_COLON,            // :
    CC_COMMA,            // ,
    CC_QUOTE,            // "
    CC_BACKSLASH,        // a backslash
    CC_SLASH,            // /
    CC_BACKSPACE,        // 0x08
    CC_FORM_FEED,        // 0x0C
    CC_LINE_FEED,        // 0x0A
    CC_CARRIAGE_RETURN,  // 0x0D
    CC_TAB,              // 0x09
    CC_LETTER_U,         // u
    CC_OTHER,            // any other byte, the NUL and 0x80 to 0xFF included
};

// The classes by position; a byte not in the string is CC_OTHER.
constexpr char CLASS_STRING[] = "{}[]:,\"\\/\b\f\n\r\tu";

using ByteTable = std::array<bool, 256>;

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

// Bytes that are collected as they stand inside a string or a bare value: the ordinary
// classes and the colon. Every other class has a rule of its own.
constexpr ByteTable makeTextRunTable()
{
    ByteTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        switch (CLASS_TABLE[static_cast<std::size_t>(byte)]) {
        case CC_COLON:
        case CC_BACKSLASH:
        case CC_SLASH:
        case CC_BACKSPACE:
        case CC_FORM_FEED:
        case CC_TAB:
        case CC_LETTER_U:
        case CC_OTHER: table[static_cast<std::size_t>(byte)] = true; break;
        case CC_OPEN_BRACE:
        case CC_CLOSE_BRACE:
        case CC_OPEN_BRACKET:
        case CC_CLOSE_BRACKET:
        case CC_COMMA:
        case CC_QUOTE:
        case CC_LINE_FEED:
        case CC_CARRIAGE_RETURN: break;
        }
    }
    return table;
}
inline constexpr ByteTable TEXT_RUN_TABLE = makeTextRunTable();

// The ordinary bytes alone: outside strings a colon is structure.
constexpr ByteTable makeDroppedRunTable()
{
    ByteTable table = TEXT_RUN_TABLE;
    table[':'] = false;
    return table;
}
inline constexpr ByteTable DROPPED_RUN_TABLE = makeDroppedRunTable();

constexpr ByteTable makeTableOf(const char* bytes)
{
    ByteTable table{};
    for (; *bytes != '\0'; ++bytes) {
        table[static_cast<unsigned char>(*bytes)] = true;
    }
    return table;
}

// What a line's indentation is made of, as far as the scanner drops it without a trace.
inline constexpr ByteTable INDENTATION_TABLE = makeTableOf(" \t\r");

// The blanks that the scanner's look-ahead and look-behind skip: exactly these four.
inline constexpr ByteTable SCAN_BLANK_TABLE = makeTableOf(" \r\n\t");

}  // namespace scanner_detail

inline CharacterClass classOfByte(unsigned char byte)
{
    return scanner_detail::CLASS_TABLE[byte];
}

inline bool isScanBlank(char character)
{
    return scanner_detail::SCAN_BLANK_TABLE[static_cast<unsigned char>(character)];
}

// The first position from from on, below length, whose byte is not in the run; length when
// the run reaches it. Same result as walking the run's table byte by byte.
int32_t endOfTextRun(const char* text, int32_t from, int32_t length);
int32_t endOfDroppedRun(const char* text, int32_t from, int32_t length);
int32_t endOfIndentation(const char* text, int32_t from, int32_t length);

// The last position at or before at whose byte is not a scan blank, or -1. Same result as
// walking back byte by byte; indentation comes in runs of spaces, taken eight at a time.
int32_t lastNonBlankAtOrBefore(const char* text, int32_t at);

// The first '#', '/' or NUL at or after from; end, where a NUL stands, when there is none
// before it. Same result as the byte loop.
const char* findCommentMarkerOrNul(const char* from, const char* end);

// Whether the bytes from first up to last hold an odd number of double quotes. Same result as
// counting them one by one.
bool hasOddQuoteCount(const char* first, const char* last);

// Asks for the first lines of an array's header and of the records after it at once, before a
// lookup searches it: each probe of a search waits for the one before, and the records of a
// small array follow its header in the document's storage, so this turns those waits into
// one. Same result as doing nothing; the plain form does nothing.
inline void prefetchRecordArray(const void* array)
{
#if defined(__GNUC__) && !defined(KV_PLAIN_SEARCH)
    constexpr size_t PREFETCHED_BYTES = 512;
    const char* bytes = static_cast<const char*>(array);
    for (size_t offset = 0; offset < PREFETCHED_BYTES; offset += 64) {
        __builtin_prefetch(bytes + offset);
    }
#else
    (void)array;
#endif
}

// Asks for the cache line at address ahead of a write to it a few steps later, so that the
// writes of a loop that scatters into a large table overlap their waits. Same result as doing
// nothing; the plain form does nothing.
inline void prefetchForWrite(const void* address)
{
#if defined(__GNUC__) && !defined(KV_PLAIN_SEARCH)
    __builtin_prefetch(address, 1);
#else
    (void)address;
#endif
}

// The count bytes (four or eight) at bytes as one number in the machine's byte order, as a
// load from memory reads them. The plain form puts the number together byte by byte: the same
// number, so hashes made of it agree between the forms.
inline uint64_t machineWordAt(const char* bytes, size_t count)
{
#if !defined(KV_PLAIN_SEARCH)
    if (count == 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        return word;
    }
    uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
#else
    uint64_t word = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t shift = std::endian::native == std::endian::little ? 8 * i : 8 * (count - 1 - i);
        word |= uint64_t{static_cast<unsigned char>(bytes[i])} << shift;
    }
    return word;
#endif
}

// The eight bytes at bytes as one number, the first byte highest.
inline uint64_t bigEndianWord(const char* bytes)
{
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// The prefix of a name: the first eight of its length bytes as one number, the first byte
// highest and zero-filled after the name's end, so that prefixes compare as the names do byte
// by byte. A name holds no NUL and need not be followed by one; two names shorter than eight
// bytes with the same prefix are equal.
inline uint64_t textPrefixOf(const char* text, size_t length)
{
    if (length >= 8) {
        return bigEndianWord(text);
    }
    uint64_t prefix = 0;
    for (size_t i = 0; i < length; ++i) {
        prefix |= uint64_t{static_cast<unsigned char>(text[i])} << (56 - 8 * i);
    }
    return prefix;
}

// A name looked for (never empty) with its prefix.
struct SoughtName {
    const char* name;   // NUL-terminated, followed by at least eight readable bytes
    uint64_t prefix;    // textPrefixOf(name, its length)
    bool endsInPrefix;  // shorter than eight bytes: the prefix is the whole name
};

// The name of length bytes at name, which a NUL and at least eight readable bytes follow.
inline SoughtName soughtNameOf(const char* name, size_t length)
{
    uint64_t word = bigEndianWord(name);
    bool endsInPrefix = length < 8;
    // the bytes after a short name's end are not its own
    uint64_t prefix = endsInPrefix ? word & ~(~uint64_t{0} >> (8 * length)) : word;
    return {name, prefix, endsInPrefix};
}

// Orders a sought name against a record's name (none, or with its prefix) as compareByName
// orders names: a record without a name sorts first. Same result as comparing the names byte
// by byte; the prefixes decide most comparisons without reading the record's name.
inline int compareWithRecordName(const SoughtName& sought, const char* name, uint64_t prefix)
{
#if !defined(KV_PLAIN_SEARCH)
    if (sought.prefix != prefix) {
        return sought.prefix < prefix ? -1 : 1;
    }
    if (sought.endsInPrefix) {
        return 0;
    }
    // equal prefixes of a name that is no shorter than eight bytes: both have eight bytes
    int order = std::strcmp(sought.name + 8, name + 8);
#else
    (void)prefix;
    if (name == nullptr) {
        return 1;
    }
    int order = std::strcmp(sought.name, name);
#endif
    return (order > 0) - (order < 0);
}

// The runs that the standard JSON parser passes over at once: blanks between tokens, the plain
// stretches of a string and the digits of a number.
namespace standard_detail {

// The blanks that may stand between tokens: space, tab, line feed, carriage return.
constexpr std::array<bool, 256> makeBlankTable()
{
    std::array<bool, 256> table{};
    table[' '] = true;
    table['\t'] = true;
    table['\n'] = true;
    table['\r'] = true;
    return table;
}
inline constexpr std::array<bool, 256> BLANK_TABLE = makeBlankTable();

// The bytes a string holds as they stand: printable ASCII but the quote and the backslash.
// Control bytes are errors there, and bytes from 0x80 on end the run too, so that the parser
// checks their UTF-8 sequence.
constexpr std::array<bool, 256> makeStringRunTable()
{
    std::array<bool, 256> table{};
    for (int byte = 0x20; byte < 0x80; ++byte) {
        table[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    }
    return table;
}
inline constexpr std::array<bool, 256> STRING_RUN_TABLE = makeStringRunTable();

constexpr std::array<bool, 256> makeDigitTable()
{
    std::array<bool, 256> table{};
    for (int byte = '0'; byte <= '9'; ++byte) {
        table[static_cast<std::size_t>(byte)] = true;
    }
    return table;
}
inline constexpr std::array<bool, 256> DIGIT_TABLE = makeDigitTable();

}  // namespace standard_detail

// Each returns the first byte from at on, before end, that is not in its run, or end when the
// run reaches it; a block of sixteen bytes is read only when all of it lies before end.
// Same result as: while (at < end && BLANK_TABLE[byte at]) ++at;
const char* endOfBlanks(const char* at, const char* end);
// Same result as: while (at < end && STRING_RUN_TABLE[byte at]) ++at;
const char* endOfStringRun(const char* at, const char* end);
// Same result as: while (at < end && DIGIT_TABLE[byte at]) ++at;
const char* endOfDigits(const char* at, const char* end);
