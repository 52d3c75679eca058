// Runs of bytes that the standard JSON parser passes over at once: blanks between tokens, the
// plain stretches of a string and the digits of a number. The tables say which bytes belong to
// a run; the searches find a run's end sixteen bytes at a time where SSE2 is there (unless
// KV_PLAIN_SEARCH is defined) and agree with the plain loops over the tables on every byte.
#pragma once

#include <array>
#include <cstddef>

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
