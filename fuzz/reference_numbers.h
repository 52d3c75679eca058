// What the fuzz targets of the JSON reader expect a value text to read as, worked out apart
// from the library: the "C" numeric conventions in each platform's form, which texts are
// wholly decimal real numbers, and the saturation of integers at 32 bits.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <locale.h>

// The "C" numeric conventions in each platform's form, for the conversions below.
#if defined(_WIN32)
using ReferenceLocale = _locale_t;
inline ReferenceLocale referenceLocale()
{
    static const ReferenceLocale locale = _create_locale(LC_NUMERIC, "C");
    return locale;
}
inline double referenceToReal(const char* text, char** end)
{
    return _strtod_l(text, end, referenceLocale());
}
inline long referenceToInteger(const char* text, char** end)
{
    return _strtol_l(text, end, 10, referenceLocale());
}
#else
using ReferenceLocale = locale_t;
inline ReferenceLocale referenceLocale()
{
    static const ReferenceLocale locale =
        newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
inline double referenceToReal(const char* text, char** end)
{
    return strtod_l(text, end, referenceLocale());
}
inline long referenceToInteger(const char* text, char** end)
{
    return strtol_l(text, end, 10, referenceLocale());
}
#endif

inline bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

// Whether text is wholly a decimal real number: blanks, a sign, digits with at most one point
// among or around them, and an exponent with digits. The empty text counts as 0. Words for
// infinity and not-a-number and hexadecimal forms are no numbers, on every platform alike.
inline bool isDecimalReal(const std::string& text)
{
    size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (text.empty() || at == std::string::npos) {
        return text.empty();
    }
    if (text[at] == '+' || text[at] == '-') {
        ++at;
    }
    size_t digits = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && isDigit(text[at]); ++at) {
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        size_t exponentDigits = 0;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    return at == text.size();
}

// What the getters must take as a number: a whole decimal real, converted with the "C"
// conventions; a whole base-10 integer, saturated at 32 bits.
// Whether text is wholly a decimal real number, with the number; stopsInside tells that the
// conversion stopped inside such a form, which a target takes as a finding.
inline bool readsAsReal(const std::string& text, double* number, bool* stopsInside)
{
    char* end = nullptr;
    *number = referenceToReal(text.c_str(), &end);
    bool decimal = isDecimalReal(text);
    *stopsInside = decimal && *end != '\0';
    return decimal;
}

inline bool convertsToInteger(const std::string& text, int* number)
{
    char* end = nullptr;
    long long value = referenceToInteger(text.c_str(), &end);
    value = value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : value);
    *number = static_cast<int>(value);
    return *end == '\0';
}
