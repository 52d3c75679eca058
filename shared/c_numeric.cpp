// The "C" numeric locale object and the conversions bound to it, in each platform's form.
#include "c_numeric.h"

#include <cstdlib>

NumericLocale createNumericLocale()
{
#if defined(_WIN32)
    return _create_locale(LC_NUMERIC, "C");
#else
    return newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
#endif
}

void releaseNumericLocale(NumericLocale locale)
{
    if (locale == nullptr) {
        return;
    }
#if defined(_WIN32)
    _free_locale(locale);
#else
    freelocale(locale);
#endif
}

namespace {

// Whether text, after the blanks and the sign that the conversion skips, starts like a decimal
// number. The words for infinity and not-a-number and the hexadecimal forms are read by some C
// runtimes and not by others; they are never numbers here, so a file reads alike everywhere.
bool startsDecimal(const char* text)
{
    const char* at = text;
    while (*at == ' ' || (*at >= '\t' && *at <= '\r')) {
        ++at;
    }
    if (*at == '+' || *at == '-') {
        ++at;
    }
    if (at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
        return false;
    }
    return (*at >= '0' && *at <= '9') || *at == '.';
}

// Converts the number that starts text and returns where the conversion stopped: text itself
// for a text that does not start like a decimal number, which then reads as 0.
const char* convertDouble(const char* text, NumericLocale locale, double* number)
{
    if (!startsDecimal(text)) {
        *number = 0.0;
        return text;
    }
    char* stop = nullptr;
#if defined(_WIN32)
    *number = _strtod_l(text, &stop, locale);
#else
    *number = strtod_l(text, &stop, locale);
#endif
    return stop;
}

// As convertDouble for a base-10 integer, saturated at the 32-bit limits.
const char* convertInt32(const char* text, NumericLocale locale, int32_t* number)
{
    char* stop = nullptr;
#if defined(_WIN32)
    long value = _strtol_l(text, &stop, 10, locale);
#else
    long value = strtol_l(text, &stop, 10, locale);
#endif
    if (value > INT32_MAX) {
        value = INT32_MAX;
    } else if (value < INT32_MIN) {
        value = INT32_MIN;
    }
    *number = static_cast<int32_t>(value);
    return stop;
}

}  // namespace

// An empty text reads as 0, as strtod reads "": a NUL stops the conversion where it starts.
bool readDouble(const char* text, NumericLocale locale, double* number)
{
    return *convertDouble(text, locale, number) == '\0';
}

bool readInt32(const char* text, NumericLocale locale, int32_t* number)
{
    return *convertInt32(text, locale, number) == '\0';
}

// The conversions stop at the first byte that no number takes in; they succeed when that is at
// end, and an empty text reads as 0.
bool readDoubleUpTo(const char* text, const char* end, NumericLocale locale, double* number)
{
    if (text == end) {
        *number = 0.0;
        return true;
    }
    return convertDouble(text, locale, number) == end;
}

bool readInt32UpTo(const char* text, const char* end, NumericLocale locale, int32_t* number)
{
    if (text == end) {
        *number = 0;
        return true;
    }
    return convertInt32(text, locale, number) == end;
}
