// Runs of bytes that the JSON scanner handles as one: the text it collects, the text it drops
// and the indentation it skips. The tables say which bytes belong to a run; the searches find
// a run's end a block of bytes at a time and agree with the tables on every byte.
#pragma once

#include "json_scanner.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace scanner_detail {

// Bytes that are collected as they stand inside a string or a bare value: the ordinary
// classes and the colon. Every other class has a rule of its own.
constexpr std::array<bool, 256> makeTextRunTable()
{
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        switch (CLASS_TABLE[static_cast<std::size_t>(byte)]) {
        case CC_COLON:
        case CC_BACKSLASH:
        case CC_SLASH:
        case CC_BACKSPACE:
        case CC_FORM_FEED:
        case CC_TAB:
        case CC_LETTER_U:
        case CC_OTHER:
            table[static_cast<std::size_t>(byte)] = true;
            break;
        case CC_OPEN_BRACE:
        case CC_CLOSE_BRACE:
        case CC_OPEN_BRACKET:
        case CC_CLOSE_BRACKET:
        case CC_COMMA:
        case CC_QUOTE:
        case CC_LINE_FEED:
        case CC_CARRIAGE_RETURN:
            break;
        }
    }
    return table;
}
inline constexpr std::array<bool, 256> TEXT_RUN_TABLE = makeTextRunTable();

// The ordinary bytes alone: outside strings a colon is structure.
constexpr std::array<bool, 256> makeDroppedRunTable()
{
    std::array<bool, 256> table = TEXT_RUN_TABLE;
    table[':'] = false;
    return table;
}
inline constexpr std::array<bool, 256> DROPPED_RUN_TABLE = makeDroppedRunTable();

// What a line's indentation is made of, as far as the scanner drops it without a trace.
constexpr std::array<bool, 256> makeIndentationTable()
{
    std::array<bool, 256> table{};
    table[' '] = true;
    table['\t'] = true;
    table['\r'] = true;
    return table;
}
inline constexpr std::array<bool, 256> INDENTATION_TABLE = makeIndentationTable();

}  // namespace scanner_detail

// The first position from from on, below length, whose byte is not in the run; length when
// the run reaches it.
int32_t endOfTextRun(const char* text, int32_t from, int32_t length);
int32_t endOfDroppedRun(const char* text, int32_t from, int32_t length);
int32_t endOfIndentation(const char* text, int32_t from, int32_t length);
