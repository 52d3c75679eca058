// The "C" numeric locale object and the conversions bound to it, in each platform's form.
#include "c_numeric.h"

#include <cfloat>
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

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The blanks that strtod and strtol skip before a number.
const char* afterBlanks(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    return text;
}

// Whether text, after the blanks and the sign that the conversion skips, starts like a decimal
// number. The words for infinity and not-a-number and the hexadecimal forms are read by some C
// runtimes and not by others; they are never numbers here, so a file reads alike everywhere.
bool startsDecimal(const char* text)
{
    const char* at = afterBlanks(text);
    if (*at == '+' || *at == '-') {
        ++at;
    }
    if (at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
        return false;
    }
    return (*at >= '0' && *at <= '9') || *at == '.';
}

// Every power of ten up to 10^22 is a double exactly.
constexpr double EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int LARGEST_EXACT_POWER = 22;
constexpr uint64_t LARGEST_EXACT_INTEGER = uint64_t{1} << 53;

// Most numbers in parameter files are a few digits with a small exponent. Such a number is an
// integer of at most 53 bits times or divided by an exact power of ten, and one IEEE
// multiplication or division rounds it correctly: the result is the double strtod gives,
// without strtod's general machinery. For a number of any other shape this returns false and
// the caller converts it with strtod; on success stop is where strtod would stop.
bool convertShortDecimal(const char* text, const char** stop, double* number)
{
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    const char* at = afterBlanks(text);
    bool negative = *at == '-';
    if (*at == '+' || *at == '-') {
        ++at;
    }
    uint64_t digits = 0;  // the significant digits, the leading zeros left out
    int significant = 0;
    int scale = 0;  // the number is digits times ten to this
    bool anyDigit = false;
    auto takeDigit = [&](char c) {
        anyDigit = true;
        if (digits == 0 && c == '0') {
            return true;
        }
        digits = digits * 10 + static_cast<uint64_t>(c - '0');
        return ++significant <= 19;  // 19 digits cannot overflow 64 bits
    };
    for (; isDigit(*at); ++at) {
        if (!takeDigit(*at)) {
            return false;
        }
    }
    if (*at == '.') {
        for (++at; isDigit(*at); ++at) {
            if (!takeDigit(*at)) {
                return false;
            }
            scale -= 1;
        }
    }
    if (!anyDigit) {
        return false;  // "." or a sign alone: strtod converts nothing
    }
    if (*at == 'e' || *at == 'E') {
        // without a digit after it, the e is not part of the number
        const char* exponentAt = at + 1;
        bool negativeExponent = *exponentAt == '-';
        if (*exponentAt == '+' || *exponentAt == '-') {
            ++exponentAt;
        }
        if (isDigit(*exponentAt)) {
            int exponent = 0;
            for (; isDigit(*exponentAt); ++exponentAt) {
                exponent = exponent * 10 + (*exponentAt - '0');
                if (exponent > 9999) {
                    return false;
                }
            }
            scale += negativeExponent ? -exponent : exponent;
            at = exponentAt;
        }
    }
    if (digits > LARGEST_EXACT_INTEGER ||
        (digits != 0 && (scale < -LARGEST_EXACT_POWER || scale > LARGEST_EXACT_POWER))) {
        return false;
    }
    auto value = static_cast<double>(digits);
    if (digits != 0 && scale > 0) {
        value *= EXACT_POWERS_OF_TEN[scale];
    } else if (digits != 0 && scale < 0) {
        value /= EXACT_POWERS_OF_TEN[-scale];
    }
    *number = negative ? -value : value;
    *stop = at;
    return true;
#else
    // where arithmetic is wider than a double, the result would be rounded twice
    (void)text;
    (void)stop;
    (void)number;
    return false;
#endif
}

// Converts the number that starts text and returns where the conversion stopped: text itself
// for a text that does not start like a decimal number, which then reads as 0.
const char* convertDouble(const char* text, NumericLocale locale, double* number)
{
    const char* shortStop = nullptr;
    if (convertShortDecimal(text, &shortStop, number)) {
        return shortStop;
    }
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

// A base-10 integer of at most 18 digits, as strtol reads it but saturated at the 32-bit
// limits; false for any other text, which the caller converts with strtol.
bool convertShortInteger(const char* text, const char** stop, int32_t* number)
{
    const char* at = afterBlanks(text);
    bool negative = *at == '-';
    if (*at == '+' || *at == '-') {
        ++at;
    }
    const char* first = at;
    int64_t value = 0;
    for (; isDigit(*at); ++at) {
        if (at - first == 18) {
            return false;
        }
        value = value * 10 + (*at - '0');
    }
    if (at == first) {
        return false;
    }
    value = negative ? -value : value;
    *number = static_cast<int32_t>(value > INT32_MAX ? INT32_MAX
                                                      : (value < INT32_MIN ? INT32_MIN : value));
    *stop = at;
    return true;
}

// As convertDouble for a base-10 integer, saturated at the 32-bit limits.
const char* convertInt32(const char* text, NumericLocale locale, int32_t* number)
{
    const char* shortStop = nullptr;
    if (convertShortInteger(text, &shortStop, number)) {
        return shortStop;
    }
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
