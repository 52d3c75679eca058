// The conversions of decimal texts with the "C" numeric conventions, which read the "C" forms
// themselves.
#include "c_numeric.h"

#include <fast_float/fast_float.h>

#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The blanks that strtod and strtol skip before a number.
const char* afterBlanks(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    return text;
}

// Converts the number that starts text, which ends at end or before it, and returns where the
// conversion stopped: text itself for a text that does not start like a decimal number, which
// then reads as 0. Correctly rounded, as strtod in the "C" locale, by a conversion that needs
// neither a locale nor an allocation: an exact product where the digits and the power of ten
// allow it, else the nearest double to the digits, decided exactly where it is close.
const char* convertDouble(const char* text, const char* end, double* number)
{
    const char* at = afterBlanks(text);
    const char* sign = at;
    if (*at == '+' || *at == '-') {
        ++at;
    }
    // The words for infinity and not-a-number are read by some C runtimes and not by others,
    // and are never numbers here, so that a file reads alike everywhere; a hexadecimal form
    // reads as its 0 with other bytes after it.
    if ((end != nullptr && at >= end) || (!isDigit(*at) && *at != '.')) {
        *number = 0.0;
        return text;
    }
    // the conversion takes a minus sign but no plus sign
    const char* first = *sign == '-' ? sign : at;
    if (end == nullptr) {
        end = at + std::strlen(at);
    }
    double value = 0.0;
    fast_float::from_chars_result converted = fast_float::from_chars(first, end, value);
    if (converted.ec != std::errc()) {
        *number = 0.0;  // "." or "-.": strtod converts nothing
        return text;
    }
    *number = value;
    return converted.ptr;
}

// A base-10 integer as strtol reads it, saturated at the 32-bit limits.
const char* convertInt32(const char* text, int32_t* number)
{
    const char* at = afterBlanks(text);
    bool negative = *at == '-';
    if (*at == '+' || *at == '-') {
        ++at;
    }
    const char* first = at;
    constexpr int64_t BEYOND = int64_t{1} << 40;  // saturates either way; no overflow after it
    int64_t value = 0;
    for (; isDigit(*at); ++at) {
        if (value < BEYOND) {
            value = value * 10 + (*at - '0');
        }
    }
    if (at == first) {
        *number = 0;  // a sign alone: strtol converts nothing
        return text;
    }
    value = negative ? -value : value;
    *number = static_cast<int32_t>(value > INT32_MAX ? INT32_MAX
                                                     : (value < INT32_MIN ? INT32_MIN : value));
    return at;
}

}  // namespace

// An empty text reads as 0, as strtod reads "": a NUL stops the conversion where it starts.
bool readDouble(const char* text, double* number)
{
    return *convertDouble(text, nullptr, number) == '\0';
}

bool readInt32(const char* text, int32_t* number)
{
    return *convertInt32(text, number) == '\0';
}

// The conversions stop at the first byte that no number takes in; they succeed when that is at
// end, and an empty text reads as 0.
bool readDoubleUpTo(const char* text, const char* end, double* number)
{
    if (text == end) {
        *number = 0.0;
        return true;
    }
    return convertDouble(text, end, number) == end;
}

bool readInt32UpTo(const char* text, const char* end, int32_t* number)
{
    if (text == end) {
        *number = 0;
        return true;
    }
    return convertInt32(text, number) == end;
}

// The parser has checked the text against the grammar, which fast_float takes whole: no blanks,
// signs or words to look at, and no length to measure.
double readJsonNumber(const char* text, uint32_t length)
{
    double number = 0.0;
    fast_float::from_chars(text, text + length, number);
    return number;
}
