// The "C" numeric layer on each platform's C runtime: the number forms both platforms convert
// alike, whole-text conversion, saturation, agreement with the runtime's own conversions, and
// independence from the process locale.
#include "c_numeric.h"
#include "read_padding.h"

#include "test_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <locale.h>

namespace {

struct DoubleRow {
    const char* id;
    const char* text;
    bool whole;  // the conversion reaches the end of the text
    double value;
};

const DoubleRow DOUBLE_ROWS[] = {
    {"a decimal fraction", "1.5", true, 1.5},
    {"an integer", "42", true, 42.0},
    {"a sign and a negative exponent", "-2.5e-1", true, -0.25},
    {"a plus sign", "+7", true, 7.0},
    {"a capital exponent", "2E3", true, 2000.0},
    {"no digit before the point", ".5", true, 0.5},
    {"no digit after the point", "5.", true, 5.0},
    {"leading blanks", " \t2.5", true, 2.5},
    // a wrongly rounded conversion gives a neighbouring double
    {"more digits than a double holds", "3.14159265358979323846264338", true,
     3.14159265358979323846264338},
    {"a tenth", "0.1", true, 0.1},
    {"the largest double", "1.7976931348623157e308", true, std::numeric_limits<double>::max()},
    {"beyond the range", "1e999", true, std::numeric_limits<double>::infinity()},
    {"beyond the range, negative", "-1e999", true, -std::numeric_limits<double>::infinity()},
    {"below the smallest fraction", "1e-400", true, 0.0},
    {"an empty text", "", true, 0.0},
    {"a decimal comma", "1,5", false, 1.0},
    {"a trailing blank", "2.5 ", false, 2.5},
    {"blanks only", "   ", false, 0.0},
    {"letters after the digits", "12abc", false, 12.0},
    {"an exponent without digits", "1e", false, 1.0},
    {"a point alone", ".", false, 0.0},
    {"a sign alone", "-", false, 0.0},
    {"a word", "pump", false, 0.0},
    // only some C runtimes read these; a file must read alike everywhere
    {"infinity as a word", "inf", false, 0.0},
    {"infinity as a signed word", "-Infinity", false, 0.0},
    {"not a number", "nan", false, 0.0},
    {"a hexadecimal form", "0x10", false, 0.0},
    {"a signed hexadecimal form", " -0X1p3", false, 0.0},
};

TEST(ReadDouble, ConvertsTheCommonFormsAlikeOnEveryPlatform)
{
    for (const DoubleRow& row : DOUBLE_ROWS) {
        SCOPED_TRACE(row.id);
        double number = -99.0;
        EXPECT_EQ(readDouble(row.text, &number), row.whole);
        EXPECT_EQ(number, row.value);
    }
}

// The C runtime's own conversions in the "C" locale, which the readers' conversions must equal
// on every decimal text, where the number ends as well as in every bit of the value. The locale
// object lives as long as the test program.
#if defined(_WIN32)
_locale_t runtimeLocale()
{
    static const _locale_t locale = _create_locale(LC_NUMERIC, "C");
    return locale;
}

double runtimeStrtod(const char* text, char** stop)
{
    return _strtod_l(text, stop, runtimeLocale());
}

long runtimeStrtol(const char* text, char** stop)
{
    return _strtol_l(text, stop, 10, runtimeLocale());
}
#else
locale_t runtimeLocale()
{
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

double runtimeStrtod(const char* text, char** stop)
{
    return strtod_l(text, stop, runtimeLocale());
}

long runtimeStrtol(const char* text, char** stop)
{
    return strtol_l(text, stop, 10, runtimeLocale());
}
#endif

// count random digits, with a few zeros in a row and long runs of nines among them, which are
// where rounding goes wrong.
std::string digitRun(std::mt19937_64& random, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        uint64_t kind = random() % 4;
        text += kind == 0 ? '0' : (kind == 1 ? '9' : static_cast<char>('0' + random() % 10));
    }
    return text;
}

// Decimal texts of every shape a number can take, and some that end early: blanks and signs,
// up to 21 digits on either side of the point, leading zeros, exponents of 0 to 4 digits
// (none: "1e"), and bytes after the number. Seeded, so a failure repeats.
std::string decimalText(std::mt19937_64& random)
{
    auto pick = [&](int count) {
        return static_cast<int>(random() % static_cast<uint64_t>(count));
    };
    auto digits = [&](int count) { return digitRun(random, count); };
    static const char* const BLANKS[] = {"", "", "", " ", "\t "};
    static const char* const SIGNS[] = {"", "", "-", "+"};
    static const char* const AFTER[] = {"", "", "", " ", "x", ",", "e", "e+", ".", "E-"};
    std::string text = BLANKS[pick(5)];
    text += SIGNS[pick(4)];
    text += digits(pick(3) == 0 ? pick(22) : pick(8));
    if (pick(2) == 0) {
        text += "." + digits(pick(3) == 0 ? pick(22) : pick(8));
    }
    if (pick(3) == 0) {
        text += pick(2) == 0 ? "e" : "E";
        text += SIGNS[pick(4)];
        text += std::to_string(pick(5) == 0 ? pick(400) : pick(30))
                    .substr(0, static_cast<size_t>(pick(5)));
    }
    return text + AFTER[pick(10)];
}

// What two conversions must agree in: every bit of a double (the sign of a zero too), the
// value of an integer.
uint64_t bitsOf(double number)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
}

int64_t bitsOf(int32_t number)
{
    return number;
}

// Checks read, and readUpTo on the same text as one element of a list with more digits after
// it, against the runtime's conversion (runtime(text, &stop)) on generated texts.
template <typename Number, typename Runtime>
void expectAgreementOnTexts(uint64_t seed, std::string (*generate)(std::mt19937_64&),
                            Runtime runtime, bool (*read)(const char*, Number*),
                            bool (*readUpTo)(const char*, const char*, Number*))
{
    ASSERT_NE(runtimeLocale(), nullptr);
    std::mt19937_64 random(seed);
    for (int i = 0; i < 300000; ++i) {
        std::string text = generate(random);
        SCOPED_TRACE("\"" + text + "\"");
        char* stop = nullptr;
        Number expected = runtime(text.c_str(), &stop);
        bool expectedWhole = *stop == '\0';
        Number number = -99;
        ASSERT_EQ(read(text.c_str(), &number), expectedWhole);
        ASSERT_EQ(bitsOf(number), bitsOf(expected)) << number << " against " << expected;
        std::string list = text + ",9";
        number = -99;
        ASSERT_EQ(readUpTo(list.c_str(), list.c_str() + text.size(), &number),
                  expectedWhole || text.empty());
        if (!text.empty()) {
            ASSERT_EQ(bitsOf(number), bitsOf(expected));
        }
    }
}

TEST(ReadDouble, EqualsTheRuntimeConversionOnEveryDecimalText)
{
    expectAgreementOnTexts<double>(20261221, decimalText, runtimeStrtod, readDouble,
                                   readDoubleUpTo);
}

TEST(ReadInt32, EqualsTheRuntimeConversionSaturatedOnEveryDecimalText)
{
    auto saturated = [](const char* text, char** stop) {
        long converted = runtimeStrtol(text, stop);
        return static_cast<int32_t>(
            converted > INT32_MAX ? INT32_MAX : (converted < INT32_MIN ? INT32_MIN : converted));
    };
    expectAgreementOnTexts<int32_t>(20261222, decimalText, saturated, readInt32, readInt32UpTo);
}

// Texts beyond the exact products: 17 to 40 significant digits and exponents over the whole
// range of a double, subnormals and overflow included. Seeded, so a failure repeats.
std::string longDecimalText(std::mt19937_64& random)
{
    auto pick = [&](int count) {
        return static_cast<int>(random() % static_cast<uint64_t>(count));
    };
    std::string text = pick(4) == 0 ? "-" : "";
    int count = 17 + pick(24);
    text += static_cast<char>('1' + pick(9));
    for (int i = 1; i < count; ++i) {
        int kind = pick(4);
        text += kind == 0 ? '0' : (kind == 1 ? '9' : static_cast<char>('0' + pick(10)));
    }
    if (pick(2) == 0) {
        text.insert(text.size() - static_cast<size_t>(pick(count)), ".");
    }
    return text + "e" + std::to_string(pick(700) - 360);
}

TEST(ReadDouble, EqualsTheRuntimeConversionOnLongDigitsAndExtremeExponents)
{
    expectAgreementOnTexts<double>(20270103, longDecimalText, runtimeStrtod, readDouble,
                                   readDoubleUpTo);
}

// Takes one from the decimal digits of text (no point, no exponent) at its last place.
std::string decrementDigits(std::string digits)
{
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '0') {
            --digits[i];
            return digits;
        }
        digits[i] = '9';
    }
    return digits;
}

// The exact decimal of the point halfway between a double and the next one up, as digits and a
// power of ten: a long double holds it exactly, and printf prints it exactly with enough digits.
bool exactHalfway(double below, std::string* digits, int* exponent)
{
    double above = std::nextafter(below, std::numeric_limits<double>::infinity());
    long double halfway = (static_cast<long double>(below) + above) / 2;
    if (std::numeric_limits<long double>::digits < 54 || std::isinf(above)) {
        return false;
    }
    char text[1200];
    std::snprintf(text, sizeof text, "%.1100Le", halfway);
    const char* e = std::strchr(text, 'e');
    *digits = std::string(1, text[0]) +
              std::string(text + 2, static_cast<size_t>(e - (text + 2)));  // d.ddd: dddd
    *exponent = std::atoi(e + 1) - static_cast<int>(digits->size() - 1);
    while (digits->size() > 1 && digits->back() == '0') {
        digits->pop_back();
        ++*exponent;
    }
    return true;
}

// Halfway between two doubles a correct conversion rounds to the even one, and the least bit
// more or less decides it: texts of hundreds of digits that no exact product converts, over
// normal numbers and subnormals. The answer is known from the construction, on every platform.
TEST(ReadDouble, RoundsHalfwayTextsToEvenAndTheirNeighboursCorrectly)
{
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random() & ~(uint64_t{1} << 63);
        if (i % 4 == 0) {
            bits &= (uint64_t{1} << 52) - 1;  // a subnormal
        }
        double below = 0.0;
        std::memcpy(&below, &bits, sizeof below);
        std::string digits;
        int exponent = 0;
        if (!std::isfinite(below) || !exactHalfway(below, &digits, &exponent)) {
            continue;
        }
        double above = std::nextafter(below, std::numeric_limits<double>::infinity());
        double even = (bits & 1) == 0 ? below : above;
        std::string tail = "e" + std::to_string(exponent);
        struct Case {
            std::string text;
            double expected;
        };
        const Case cases[] = {
            {digits + tail, even},
            {digits + "1e" + std::to_string(exponent - 1), above},  // a little above halfway
            {decrementDigits(digits + "0") + "9e" + std::to_string(exponent - 2), below},
        };
        for (const Case& row : cases) {
            SCOPED_TRACE(row.text);
            double number = -99.0;
            ASSERT_TRUE(readDouble(row.text.c_str(), &number));
            ASSERT_EQ(bitsOf(number), bitsOf(row.expected))
                << number << " against " << row.expected;
#if !defined(_WIN32)
            // the runtime agrees, which checks the construction itself
            ASSERT_EQ(bitsOf(runtimeStrtod(row.text.c_str(), nullptr)), bitsOf(row.expected));
#endif
        }
    }
}

// A JSON number's text of every shape its grammar allows: a minus sign or none, 0 or up to 45
// digits without a leading zero, a fraction of up to 45 digits, an exponent of 1 to 10 digits
// (leading zeros among them) with or without a sign. Seeded, so a failure repeats.
std::string jsonNumberText(std::mt19937_64& random)
{
    auto pick = [&](int count) {
        return static_cast<int>(random() % static_cast<uint64_t>(count));
    };
    auto digits = [&](int count) { return digitRun(random, count); };
    auto length = [&] { return 1 + (pick(3) == 0 ? pick(45) : pick(19)); };
    std::string text = pick(4) == 0 ? "-" : "";
    if (pick(6) == 0) {
        text += "0";
    } else {
        text += static_cast<char>('1' + pick(9));
        text += digits(length() - 1);
    }
    if (pick(2) == 0) {
        text += "." + digits(length());
    }
    if (pick(3) == 0) {
        static const char* const MARKS[] = {"e", "E", "e-", "e+", "E-"};
        text += MARKS[pick(5)];
        std::string power = std::to_string(pick(5) == 0 ? pick(400) : pick(30));
        text += std::string(static_cast<size_t>(pick(6) == 0 ? pick(9) : 0), '0') + power;
    }
    return text;
}

// text with its NUL in a heap block of exactly TEXT_READ_PADDING bytes more than text, the NUL
// among them, so that the sanitizers catch a read past the padding. The padding after the NUL
// holds digits, points and exponent marks, which a conversion must not count.
struct PaddedText {
    char* bytes;
    explicit PaddedText(const std::string& text)
        : bytes(static_cast<char*>(std::malloc(text.size() + TEXT_READ_PADDING)))
    {
        std::memcpy(bytes, text.c_str(), text.size() + 1);
        for (size_t at = 1; at < TEXT_READ_PADDING; ++at) {
            bytes[text.size() + at] = "9.e-5"[at % 5];
        }
    }
    ~PaddedText()
    {
        std::free(bytes);
    }
    PaddedText(const PaddedText&) = delete;
    PaddedText& operator=(const PaddedText&) = delete;
};

// The entry for checked JSON numbers, its end known, against the runtime's conversion, and
// readDoubleUpTo on the same bytes with a comma after them.
void expectJsonNumberAgrees(const std::string& text)
{
    PaddedText exact(text);
    double expected = runtimeStrtod(exact.bytes, nullptr);
    ASSERT_EQ(bitsOf(readJsonNumber(exact.bytes, static_cast<uint32_t>(text.size()))),
              bitsOf(expected));
    exact.bytes[text.size()] = ',';
    double number = -99.0;
    ASSERT_TRUE(readDoubleUpTo(exact.bytes, exact.bytes + text.size(), &number));
    ASSERT_EQ(bitsOf(number), bitsOf(expected));
}

TEST(ReadJsonNumber, EqualsTheRuntimeConversionOnEveryJsonNumber)
{
    std::mt19937_64 random(20270105);
    for (int i = 0; i < 300000; ++i) {
        std::string text = jsonNumberText(random);
        SCOPED_TRACE("\"" + text + "\"");
        expectJsonNumberAgrees(text);
    }
}

// The edges of a conversion: texts shorter than a word, zeros and their signs, the limits of
// the range, 19 and 20 digits about 2^64, halfway points at 2^53 and 2^63, exponents of 8 and 9
// digits, texts of 31, 32, 63 and 64 bytes.
TEST(ReadJsonNumber, ConvertsTheEdgesAsTheRuntime)
{
    static const char* const TEXTS[] = {
        "0",
        "-0",
        "0.0",
        "-0.0e5",
        "7",
        "-7",
        "42",
        "1e5",
        "-1E-5",
        "123456",
        "-12345",
        "1.5",
        "12345678",
        "1e-400",
        "-1e-400",
        "1e400",
        "-1e400",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "2.2250738585072011e-308",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "9999999999999999999",
        "18446744073709551615",
        "18446744073709551616",
        "12345678901234567890",
        "1234567890123456789.5",
        "0.00000000000000000000001234567890123456789",
        "9007199254740993",
        "9007199254740995",
        "9007199254740993.000000000000000000001",
        "4503599627370496.5",
        "4503599627370497.5",
        "1e22",
        "1e23",
        "123456789012345678e-22",
        "1e00000005",
        "1e-99999999",
        "1e999999999",
        "1e+000000001",
        "1.23456789012345678901234567e-5",
        "1.234567890123456789012345678e-5",
        "-1.234567890123456789012345678e-5",
        "0.000000000000000000000000000001",
        // 19 significant digits after leading zeros: all of them count, none only counted
        "0.0000000000009223372036854776833e31",  // 2^63 + 1025: the last digit rounds up
        "-0.0000000000009223372036854776832e31",
        "12345678901234567890123456789012",
        "1234567890123456789012345678.5e5",
        "1234567890123456789012345678.5e-123456789",
        "1.0000000000000000000000000000000000000000000000000000000000001",
        "1.00000000000000000000000000000000000000000000000000000000000001",
        "-1.0000000000000000000000000000000000000000000000000000000000001",
    };
    for (const char* text : TEXTS) {
        SCOPED_TRACE(text);
        expectJsonNumberAgrees(text);
    }
}

struct IntegerRow {
    const char* id;
    const char* text;
    bool whole;
    int32_t value;
};

const IntegerRow INTEGER_ROWS[] = {
    {"digits", "42", true, 42},
    {"a minus sign", "-7", true, -7},
    {"a plus sign", "+7", true, 7},
    {"leading blanks", " \t42", true, 42},
    {"a leading zero is not octal", "010", true, 10},
    {"the largest", "2147483647", true, INT32_MAX},
    // Windows' long has 32 bits and Linux' 64: both must saturate at the 32-bit limits
    {"one above the largest", "2147483648", true, INT32_MAX},
    {"beyond 64 bits", "99999999999999999999", true, INT32_MAX},
    {"the smallest", "-2147483648", true, INT32_MIN},
    {"one below the smallest", "-2147483649", true, INT32_MIN},
    {"beyond 64 bits, negative", "-99999999999999999999", true, INT32_MIN},
    {"an empty text", "", true, 0},
    {"a fraction", "1.5", false, 1},
    {"an exponent", "1e3", false, 1},
    {"a hexadecimal form", "0x10", false, 0},
    {"a trailing blank", "12 ", false, 12},
    {"blanks only", "   ", false, 0},
    {"letters after the digits", "12abc", false, 12},
    {"a sign alone", "-", false, 0},
};

TEST(ReadInt32, ConvertsBase10AndSaturatesAlikeOnEveryPlatform)
{
    for (const IntegerRow& row : INTEGER_ROWS) {
        SCOPED_TRACE(row.id);
        int32_t number = -99;
        EXPECT_EQ(readInt32(row.text, &number), row.whole);
        EXPECT_EQ(number, row.value);
    }
}

// The readers convert with a point and never a comma whatever LC_NUMERIC the process has set.
TEST(ProcessLocale, ConversionsIgnoreIt)
{
    struct RestoreLocale {
        ~RestoreLocale()
        {
            std::setlocale(LC_ALL, "C");
        }
    } restore;
    ASSERT_NE(std::setlocale(LC_ALL, DECIMAL_COMMA_LOCALE), nullptr)
        << "locale " << DECIMAL_COMMA_LOCALE << " missing";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    double number = 0.0;
    EXPECT_TRUE(readDouble("1.5", &number));
    EXPECT_EQ(number, 1.5);
    EXPECT_FALSE(readDouble("1,5", &number));
    const char list[] = "2.5,7";
    EXPECT_TRUE(readDoubleUpTo(list, list + 3, &number));
    EXPECT_EQ(number, 2.5);
}

}  // namespace
