// The conversions of decimal texts with the "C" numeric conventions, which read the "C" forms
// themselves.
#include "c_numeric.h"

#include "read_padding.h"

#include <fast_float/fast_float.h>

#include <cstdlib>
#include <cstring>
#include <system_error>

// A JSON number's bytes are looked at a vector at a time where SSE2 is there.
#if defined(__SSE2__)
#define KV_NUMBERS_SSE2 1
#include <emmintrin.h>
#endif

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

namespace {

// The whole of a checked JSON number text, through fast_float: for the texts the faster way
// below does not take.
double convertJsonNumberText(const char* text, uint32_t length)
{
    double number = 0.0;
    fast_float::from_chars(text, text + length, number);
    return number;
}

#if defined(KV_NUMBERS_SSE2)

constexpr uint32_t LONGEST_VECTOR_NUMBER = 64;  // bytes: four vectors
constexpr unsigned MOST_EXACT_DIGITS = 19;      // every such digit string fits 64 bits
constexpr unsigned MOST_EXPONENT_DIGITS = 8;    // a word of them
constexpr uint64_t ZERO_DIGITS = 0x3030303030303030U;

static_assert(TEXT_READ_PADDING >= LONGEST_VECTOR_NUMBER, "a short text is read 64 bytes long");

constexpr uint64_t POWERS_OF_TEN[MOST_EXACT_DIGITS + 1] = {
    1U,
    10U,
    100U,
    1000U,
    10000U,
    100000U,
    1000000U,
    10000000U,
    100000000U,
    1000000000U,
    10000000000U,
    100000000000U,
    1000000000000U,
    10000000000000U,
    100000000000000U,
    1000000000000000U,
    10000000000000000U,
    100000000000000000U,
    1000000000000000000U,
    10000000000000000000U,
};

uint64_t wordAt(const char* at)
{
    uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The number that eight digit values (0 to 9) in the bytes of word make, the first in its
// lowest byte: pairs, then fours, then the eight, each step a multiplication.
uint64_t valueOfEightDigits(uint64_t word)
{
    word = word * 10 + (word >> 8);
    constexpr uint64_t LOW_BYTES = 0x000000FF000000FFU;
    return ((word & LOW_BYTES) * (100 + (uint64_t{1000000} << 32)) +
            ((word >> 16) & LOW_BYTES) * (1 + (uint64_t{10000} << 32))) >>
           32;
}

// The number that the count digits at at make, count at most 8: the word's bytes after them
// are shifted out, their places taken by leading zeros. A byte below '0' after the digits
// borrows only from the bytes after it.
uint64_t valueOfDigits(const char* at, unsigned count)
{
    uint64_t word = wordAt(at) - ZERO_DIGITS;
    unsigned shift = 8 * (8 - count);
    word = (word << (shift / 2)) << (shift - shift / 2);  // no digits: a shift by 64, to 0
    return valueOfEightDigits(word);
}

// The same for count at most MOST_EXACT_DIGITS: the last eight and the eight before them whole.
uint64_t valueOfDigitString(const char* at, unsigned count)
{
    if (count <= 8) {
        return valueOfDigits(at, count);
    }
    uint64_t last = valueOfEightDigits(wordAt(at + count - 8) - ZERO_DIGITS);
    if (count <= 16) {
        return valueOfDigits(at, count - 8) * POWERS_OF_TEN[8] + last;
    }
    uint64_t middle = valueOfEightDigits(wordAt(at + count - 16) - ZERO_DIGITS);
    return (valueOfDigits(at, count - 16) * POWERS_OF_TEN[8] + middle) * POWERS_OF_TEN[8] + last;
}

// One bit for each of the COUNT bytes at at (32 or 64) that is byte, or that is byte with bit 5
// set.
template <size_t COUNT>
uint64_t bytesAt(const char* at, char byte, bool eitherCase)
{
    uint64_t bits = 0;
    for (size_t block = 0; block < COUNT; block += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + block));
        if (eitherCase) {
            bytes = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
        }
        auto found =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte))));
        bits |= uint64_t{found} << block;
    }
    return bits;
}

// The nearest double to digits times ten to the power, with sign, through fast_float's step;
// when digits stand for a longer digit string cut after them, also digits + 1, which must give
// the same. False where it cannot tell.
bool nearestDouble(uint64_t digits, int64_t power, bool cut, bool negative, double* number)
{
    using Double = fast_float::binary_format<double>;
    fast_float::adjusted_mantissa nearest = fast_float::compute_float<Double>(power, digits);
    if (nearest.power2 < 0 ||
        (cut && nearest != fast_float::compute_float<Double>(power, digits + 1))) {
        return false;
    }
    uint64_t bits = nearest.mantissa | static_cast<uint64_t>(nearest.power2) << 52 |
                    static_cast<uint64_t>(negative ? 1 : 0) << 63;
    std::memcpy(number, &bits, sizeof *number);
    return true;
}

#endif

}  // namespace

// A text of up to 64 bytes is read a vector at a time, which its padding allows: the point and
// the exponent mark are found by bit masks, and the digits before and after the point converted
// eight at a time, the first 19 of them where there are more (and the first is no 0). The
// number is then that integer times a power of ten, which fast_float's step from such a pair
// to the nearest double rounds (taking every pair the same way, where a product of doubles
// for the pairs that allow it would cost mispredicted branches on numbers of mixed forms). The
// step tells when it cannot decide, and for a cut digit string must give the same for the
// integer one higher, between which the whole string lies. Any other text
// (a longer one, one of more than 8 exponent digits, one whose first 19 digits begin with 0s)
// and any the step leaves undecided goes through fast_float whole.
double readJsonNumber(const char* text, uint32_t length)
{
#if defined(KV_NUMBERS_SSE2)
    if (length > LONGEST_VECTOR_NUMBER) {
        return convertJsonNumberText(text, length);
    }
    uint64_t inText = length == 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
    bool shortText = length <= LONGEST_VECTOR_NUMBER / 2;
    uint64_t points =
        (shortText ? bytesAt<32>(text, '.', false) : bytesAt<64>(text, '.', false)) & inText;
    uint64_t exponentMarks =
        (shortText ? bytesAt<32>(text, 'e', true) : bytesAt<64>(text, 'e', true)) & inText;
    bool negative = text[0] == '-';
    const char* first = text + (negative ? 1 : 0);
    auto exponentAt =
        exponentMarks != 0 ? static_cast<unsigned>(__builtin_ctzll(exponentMarks)) : length;
    auto pointAt = points != 0 ? static_cast<unsigned>(__builtin_ctzll(points)) : exponentAt;
    const char* fraction = text + pointAt + 1;
    auto wholeDigits = static_cast<unsigned>(text + pointAt - first);
    unsigned fractionDigits = points != 0 ? exponentAt - pointAt - 1 : 0;
    int64_t power = 0;
    if (exponentMarks != 0) {
        const char* exponent = text + exponentAt + 1;
        bool negativeExponent = *exponent == '-';
        exponent += *exponent == '-' || *exponent == '+' ? 1 : 0;
        auto exponentDigits = static_cast<unsigned>(text + length - exponent);
        if (exponentDigits > MOST_EXPONENT_DIGITS) {
            return convertJsonNumberText(text, length);
        }
        auto value = static_cast<int64_t>(valueOfDigits(exponent, exponentDigits));
        power = negativeExponent ? -value : value;
    }
    uint64_t digits = 0;
    bool cut = wholeDigits + fractionDigits > MOST_EXACT_DIGITS;
    if (!cut) {
        digits = valueOfDigitString(first, wholeDigits) * POWERS_OF_TEN[fractionDigits] +
                 valueOfDigitString(fraction, fractionDigits);
        power -= fractionDigits;
    } else if (*first == '0') {
        return convertJsonNumberText(text, length);
    } else if (wholeDigits >= MOST_EXACT_DIGITS) {
        digits = valueOfDigitString(first, MOST_EXACT_DIGITS);
        power += wholeDigits - MOST_EXACT_DIGITS;
    } else {
        unsigned taken = MOST_EXACT_DIGITS - wholeDigits;
        digits = valueOfDigitString(first, wholeDigits) * POWERS_OF_TEN[taken] +
                 valueOfDigitString(fraction, taken);
        power -= taken;
    }
    double number = 0.0;
    return nearestDouble(digits, power, cut, negative, &number)
               ? number
               : convertJsonNumberText(text, length);
#else
    return convertJsonNumberText(text, length);
#endif
}
