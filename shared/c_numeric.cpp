// The "C" numeric locale object in each platform's form, and the conversions, which read the
// "C" forms themselves and need it no longer: through fast_float, and for long texts through a
// word scan of their own that hands fast_float's decimal-to-binary steps the digits.
#include "c_numeric.h"

#include <fast_float/fast_float.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <system_error>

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

// Texts of this many bytes and more, up to LONG_TEXT_END, convert faster through the word scan
// than through fast_float's own scan, whose steps over one digit at a time then outweigh the
// scan's fixed cost; shorter texts the other way round.
constexpr size_t LONG_TEXT = 32;
constexpr size_t LONG_TEXT_END = 64;

bool convertLongText(const char* body, size_t count, bool negative, double* value);

// Converts the number that starts text, which ends at end or before it, and returns where the
// conversion stopped: text itself for a text that does not start like a decimal number, which
// then reads as 0. Correctly rounded, as strtod in the "C" locale, by a conversion that needs
// neither a locale nor an allocation: an exact product where the digits and the power of ten
// allow it, else the nearest double to the digits, decided exactly where it is close. A long
// text that is a number whole goes through the word scan.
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
    size_t count = static_cast<size_t>(end - at);
    if (count >= LONG_TEXT && convertLongText(at, count, *sign == '-', number)) {
        return end;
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

// ---- the word scan: a decimal number whose end is known, read eight bytes at a time ----

using DoubleFormat = fast_float::binary_format<double>;

constexpr uint64_t EVERY_BYTE = 0x0101010101010101;

template <typename Word>
Word byteSwapped(Word word)
{
    Word swapped = 0;
    for (size_t i = 0; i < sizeof(Word); ++i) {
        swapped = static_cast<Word>((swapped << 8) | (word & 0xff));
        word = static_cast<Word>(word >> 8);
    }
    return swapped;
}

// The bytes at bytes as a number whose lowest byte is the first, on either byte order.
template <typename Word>
uint64_t littleWordAt(const char* bytes)
{
    Word word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = byteSwapped(word);
    }
    return word;
}

// The high bit of every byte of word that is no ASCII digit, exactly for each byte: no carry
// crosses from one byte into the next.
uint64_t nonDigitBytes(uint64_t word)
{
    uint64_t offset = word ^ (EVERY_BYTE * '0');
    return (((offset & (EVERY_BYTE * 0x7f)) + EVERY_BYTE * 0x76) | offset) & (EVERY_BYTE * 0x80);
}

// The high bits of the eight bytes as the eight low bits of a number, byte 0 lowest.
uint64_t packedHighBits(uint64_t highBits)
{
    return ((highBits >> 7) * 0x0102040810204080) >> 56;
}

// The value of count digits (0 to 8) at the low bytes of word, the first one the most
// significant: shifted to the top, so that zero digits lead, and combined in pairs, fours and
// the eight by three multiplications.
[[gnu::always_inline]] inline uint64_t valueOfDigits(uint64_t word, size_t count)
{
    uint64_t digits = word - EVERY_BYTE * '0';  // a borrow goes only upward, past the digits
    digits = count == 0 ? 0 : digits << (8 * (8 - count));
    digits = digits * 10 + (digits >> 8);
    constexpr uint64_t MASK = 0x000000FF000000FF;
    constexpr uint64_t HUNDREDS = 100 + (1000000ULL << 32);
    constexpr uint64_t TENS_OF_THOUSANDS = 1 + (10000ULL << 32);
    return (((digits & MASK) * HUNDREDS) + (((digits >> 16) & MASK) * TENS_OF_THOUSANDS)) >> 32;
}

constexpr uint64_t POWERS_OF_TEN[] = {1,
                                      10,
                                      100,
                                      1000,
                                      10000,
                                      100000,
                                      1000000,
                                      10000000,
                                      100000000,
                                      1000000000,
                                      10000000000,
                                      100000000000,
                                      1000000000000,
                                      10000000000000,
                                      100000000000000,
                                      1000000000000000,
                                      10000000000000000,
                                      100000000000000000,
                                      1000000000000000000,
                                      10000000000000000000u};

size_t atMost(size_t value, size_t limit)
{
    return value < limit ? value : limit;
}

// The readable bytes of a text from body on, eight at a time: each word is read wholly inside
// them and shifted down to its place, and bytes past them read as zero.
struct WordReader {
    const char* body;  // the first byte
    size_t readable;   // bytes from body that may be read, 8 or more

    [[gnu::always_inline]] uint64_t at(size_t offset) const
    {
        size_t from = atMost(offset, readable - 8);
        size_t shift = 8 * (offset - from);
        uint64_t word = littleWordAt<uint64_t>(body + from);
        return shift < 64 ? word >> shift : 0;
    }
};

// The eight digits from offset on with the point, which follows integerDigits digits, left
// out: those before it, then those after it.
[[gnu::always_inline]] inline uint64_t digitsFrom(const WordReader& text, size_t offset,
                                                  size_t integerDigits)
{
    size_t before = integerDigits > offset ? atMost(integerDigits - offset, 8) : 0;
    uint64_t beforeMask = before == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * before)) - 1;
    return (text.at(offset) & beforeMask) | (text.at(offset + 1) & ~beforeMask);
}

// Splits the count bytes at body (after any sign) as fast_float's own scan would into digits,
// a power of ten and the digit runs it keeps for the rare exact comparison; false when they
// are no decimal number whole (digits with a point among or around them, and an exponent of 1
// to 8 digits). count is below 64.
bool scanDigits(const WordReader& text, const char* body, size_t count,
                fast_float::parsed_number_string* number)
{
    uint64_t nonDigits = ~uint64_t{0} << count;  // the text ends at count whatever follows it
    for (size_t k = 0; k < 8; ++k) {
        nonDigits |= packedHighBits(nonDigitBytes(text.at(8 * k))) << (8 * k);
    }
    size_t integerDigits = static_cast<size_t>(std::countr_zero(nonDigits));
    bool point = integerDigits < count && body[integerDigits] == '.';
    uint64_t afterInteger = nonDigits & (~uint64_t{0} << integerDigits);
    size_t digitsEnd = static_cast<size_t>(
        std::countr_zero(point ? afterInteger & (afterInteger - 1) : afterInteger));
    size_t fractionDigits = point ? digitsEnd - integerDigits - 1 : 0;
    size_t digits = integerDigits + fractionDigits;

    // an exponent: e or E, a sign or none, and 1 to 8 digits to the end
    bool exponent = digitsEnd < count;
    char exponentSign = exponent ? body[digitsEnd + 1] : '\0';
    size_t exponentStart = digitsEnd + 1 + (exponentSign == '-' || exponentSign == '+' ? 1 : 0);
    size_t exponentDigits = exponent ? count - exponentStart : 0;
    bool wellFormed = digits > 0;
    if (exponent) {
        wellFormed =
            wellFormed && (body[digitsEnd] | 0x20) == 'e' && exponentStart < count &&
            exponentDigits <= 8 &&
            std::countr_zero(nonDigits >> exponentStart) == static_cast<int>(exponentDigits);
    }
    if (!wellFormed) {
        return false;
    }
    int64_t power = static_cast<int64_t>(valueOfDigits(text.at(exponentStart), exponentDigits));
    power = exponentSign == '-' ? -power : power;

    // fast_float keeps up to 19 significant digits, the rest only counted
    size_t first = 0;
    if (digits > 19) {
        while (first < digits && body[first < integerDigits ? first : first + 1] == '0') {
            ++first;
        }
    }
    size_t kept = atMost(digits - first, 19);
    size_t kept0 = atMost(kept, 8);
    size_t kept1 = atMost(kept - kept0, 8);
    size_t kept2 = kept - kept0 - kept1;
    uint64_t mantissa =
        valueOfDigits(digitsFrom(text, first, integerDigits), kept0) *
            POWERS_OF_TEN[kept1 + kept2] +
        valueOfDigits(digitsFrom(text, first + 8, integerDigits), kept1) * POWERS_OF_TEN[kept2];
    mantissa += valueOfDigits(digitsFrom(text, first + 16, integerDigits), kept2);
    number->mantissa = mantissa;
    number->exponent =
        power - static_cast<int64_t>(fractionDigits) + static_cast<int64_t>(digits - first - kept);
    number->too_many_digits = digits - first > 19;
    number->integer = fast_float::byte_span(body, integerDigits);
    if (point) {
        number->fraction = fast_float::byte_span(body + integerDigits + 1, fractionDigits);
    }
    number->lastmatch = body + count;
    number->valid = true;
    return true;
}

// The double nearest to the scanned number, as fast_float's from_chars decides it: an exact
// product or quotient where the digits and the power allow it, else the nearest double to the
// first 19 digits, checked against the next one up when more followed, and the digits compared
// exactly where that leaves it open. false where only the rounding mode of the thread, not the
// usual round-to-nearest, would leave the product inexact.
bool valueOfScan(fast_float::parsed_number_string& number, double* value)
{
    if (number.exponent >= DoubleFormat::min_exponent_fast_path() &&
        number.exponent <= DoubleFormat::max_exponent_fast_path() && !number.too_many_digits &&
        number.mantissa <= DoubleFormat::max_mantissa_fast_path()) {
        if (!fast_float::detail::rounds_to_nearest()) {
            return false;
        }
        double product = static_cast<double>(number.mantissa);
        product = number.exponent < 0 ? product / DoubleFormat::exact_power_of_ten(-number.exponent)
                                      : product * DoubleFormat::exact_power_of_ten(number.exponent);
        *value = number.negative ? -product : product;
        return true;
    }
    fast_float::adjusted_mantissa nearest =
        fast_float::compute_float<DoubleFormat>(number.exponent, number.mantissa);
    if (number.too_many_digits && nearest.power2 >= 0 &&
        nearest != fast_float::compute_float<DoubleFormat>(number.exponent, number.mantissa + 1)) {
        nearest = fast_float::compute_error<DoubleFormat>(number.exponent, number.mantissa);
    }
    if (nearest.power2 < 0) {
        nearest = fast_float::digit_comp<double>(number, nearest);
    }
    fast_float::to_float(number.negative, nearest, *value);
    return true;
}

// The value of the count bytes at body, a decimal number without blanks and signs
// (body[count] readable), for a number of the given sign; false when the word scan does not
// take them, and the full conversion must.
bool convertLongText(const char* body, size_t count, bool negative, double* value)
{
    fast_float::parsed_number_string number;
    if (count < LONG_TEXT || count >= LONG_TEXT_END ||
        !scanDigits(WordReader{body, count + 1}, body, count, &number)) {
        return false;
    }
    number.negative = negative;
    return valueOfScan(number, value);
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
bool readDouble(const char* text, NumericLocale /*locale*/, double* number)
{
    return *convertDouble(text, nullptr, number) == '\0';
}

bool readInt32(const char* text, NumericLocale /*locale*/, int32_t* number)
{
    return *convertInt32(text, number) == '\0';
}

// The conversions stop at the first byte that no number takes in; they succeed when that is at
// end, and an empty text reads as 0.
bool readDoubleUpTo(const char* text, const char* end, NumericLocale /*locale*/, double* number)
{
    if (text == end) {
        *number = 0.0;
        return true;
    }
    return convertDouble(text, end, number) == end;
}

bool readInt32UpTo(const char* text, const char* end, NumericLocale /*locale*/, int32_t* number)
{
    if (text == end) {
        *number = 0;
        return true;
    }
    return convertInt32(text, number) == end;
}

double readJsonNumber(const char* text, uint32_t length)
{
    double number = 0.0;
    bool negative = text[0] == '-';
    if (length < LONG_TEXT || !convertLongText(text + (negative ? 1 : 0),
                                               length - (negative ? 1 : 0), negative, &number)) {
        fast_float::from_chars(text, text + length, number);
    }
    return number;
}
