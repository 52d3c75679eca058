// kvread's forms of values on its output.
#include "shown_text.h"

#include <charconv>
#include <cmath>

std::string shortestReal(double value)
{
    if (std::isnan(value)) {
        return "nan";  // the sign of a NaN means nothing to a model
    }
    char digits[32];
    // without a format to_chars gives the shortest text that reads back exactly
    std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, written.ptr);
}

std::string escapedControls(std::string_view text)
{
    static const char HEX[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (char character : text) {
        auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x20) {
            shown += character;
            continue;
        }
        switch (byte) {
        case '\n': shown += "\\n"; break;
        case '\t': shown += "\\t"; break;
        case '\r': shown += "\\r"; break;
        case '\b': shown += "\\b"; break;
        case '\f': shown += "\\f"; break;
        default:
            shown += "\\u00";
            shown += HEX[byte >> 4];
            shown += HEX[byte & 0xF];
            break;
        }
    }
    return shown;
}
