// What a parse in place may have written into a standard JSON text that it accepted, told from
// the text before and after: any byte inside a name, a string or a number (a string decoded
// over its own bytes, a number moved back over the byte before it), that byte before a number,
// and a NUL over a byte after a number that may take one. Every byte outside names, strings and
// numbers must keep its line and column, where a later error would be placed.
#pragma once

#include "json_standard.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace in_place_writes {

struct Place {
    size_t line;
    size_t column;
    bool operator==(const Place&) const = default;
};

// The place of every offset of text, its end included, as the parser counts it: lines end at
// a line feed, a CR LF or a lone CR; columns count code points; a leading byte-order mark is
// none. A byte 0xFF, which no text holds before an error, counts two: a parse in place blanks
// with it where a string decoded over its own bytes has fewer characters than its text had.
inline std::vector<Place> placesOf(std::string_view text)
{
    size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    std::vector<Place> places;
    places.reserve(text.size() + 1);
    Place place{1, 1};
    for (size_t at = 0; at <= text.size(); ++at) {
        places.push_back(place);
        if (at == text.size()) {
            break;
        }
        char byte = text[at];
        bool crBeforeLf = byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        if (byte == '\n' || (byte == '\r' && !crBeforeLf)) {
            place = Place{place.line + 1, 1};
        } else if (at >= start && byte == '\xFF') {
            place.column += 2;
        } else if (at >= start && (static_cast<unsigned char>(byte) & 0xC0) != 0x80) {
            ++place.column;
        }
    }
    return places;
}

enum Role : unsigned {
    OUTSIDE = 0,
    INSIDE = 1,         // of a name, a string (its quotes too) or a number
    BEFORE_NUMBER = 2,  // the byte right before a number
    AFTER_NUMBER = 4,   // the byte right after a number
};

// The role of each byte of an accepted text.
inline std::vector<unsigned> rolesOf(std::string_view text)
{
    std::vector<unsigned> roles(text.size(), OUTSIDE);
    auto goesOn = [&](size_t at, const char* mark) {
        return text.compare(at, std::strlen(mark), mark) == 0;
    };
    for (size_t at = 0; at < text.size();) {
        char byte = text[at];
        size_t end = at + 1;
        if (byte == '"') {
            while (text[end] != '"') {
                end += text[end] == '\\' ? 2 : 1;
            }
            ++end;
            for (size_t inside = at; inside < end; ++inside) {
                roles[inside] |= INSIDE;
            }
        } else if (byte == '#' || goesOn(at, "//")) {
            while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
                ++end;
            }
        } else if (goesOn(at, "/*")) {
            end = text.find("*/", at + 2) + 2;
        } else if (byte == '-' || (byte >= '0' && byte <= '9')) {
            while (end < text.size() && std::strchr("+-.0123456789eE", text[end]) != nullptr &&
                   text[end] != '\0') {
                ++end;
            }
            for (size_t inside = at; inside < end; ++inside) {
                roles[inside] |= INSIDE;
            }
            if (at > 0) {
                roles[at - 1] |= BEFORE_NUMBER;
            }
            if (end < text.size()) {
                roles[end] |= AFTER_NUMBER;
            }
        }
        at = end;
    }
    return roles;
}

// What is wrong with written as text after a successful parse in place, or nothing.
inline std::string faultOfWrites(std::string_view text, std::string_view written)
{
    std::vector<unsigned> roles = rolesOf(text);
    std::vector<Place> before = placesOf(text);
    std::vector<Place> after = placesOf(written);
    for (size_t at = 0; at <= text.size(); ++at) {
        unsigned role = at < text.size() ? roles[at] : OUTSIDE;
        if (at < text.size() && written[at] != text[at]) {
            bool nulAfterNumber =
                (role & AFTER_NUMBER) != 0 && written[at] == '\0' && numberEndsInPlace(text[at]);
            if ((role & (INSIDE | BEFORE_NUMBER)) == 0 && !nulAfterNumber) {
                return "byte " + std::to_string(at) + " is written, outside every name, string " +
                       "and number";
            }
        }
        if ((role & INSIDE) == 0 && !(before[at] == after[at])) {
            return "byte " + std::to_string(at) + " no longer stands at line " +
                   std::to_string(before[at].line) + ", column " +
                   std::to_string(before[at].column);
        }
    }
    return "";
}

}  // namespace in_place_writes
