// Helpers that the JSON and INI reports share.
#include "file_report.h"

#include "c_numeric.h"
#include "outcome_message.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <cstdio>

namespace {

// Formats in two passes: the first call only measures, the second writes into a string of that
// size. A negative length, which snprintf returns on an error, gives an empty string.
template <typename... Arguments>
std::string formatted(const char* format, Arguments... arguments)
{
    int length = std::snprintf(nullptr, 0, format, arguments...);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    // The extra byte is for the NUL that snprintf writes; it lands on the string's own terminator,
    // so size() stays the length of the text.
    std::snprintf(text.data(), text.size() + 1, format, arguments...);
    return text;
}

}  // namespace

std::string messageOf(const ReadOutcome& outcome, const char* file)
{
    return sendOutcomeMessage(outcome, file, [](const char* format, auto... arguments) {
        if constexpr (sizeof...(arguments) == 0) {
            return std::string(format);
        } else {
            return formatted(format, arguments...);
        }
    });
}

namespace {

// Whether text, which strtol reads whole, writes an integer beyond the 32-bit range: its
// digits, leading zeros aside, are more than the limit's or, as many, sort after them.
bool writesIntegerBeyondRange(const char* text)
{
    // Skips the white space that strtol skips, so that the sign and digits are found where it
    // finds them.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    bool negative = *text == '-';
    if (*text == '+' || *text == '-') {
        ++text;
    }
    // Without this, 0000000000007 would count as 13 digits and seem out of range.
    while (*text == '0') {
        ++text;
    }
    std::string_view digits(text);
    // The negative side reaches one further: -2147483648 still fits, 2147483648 does not.
    std::string_view limit = negative ? "2147483648" : "2147483647";
    // With equal lengths, text order is numeric order: 3000000000 has ten digits like the limit
    // and sorts after 2147483647.
    return digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
}

// Whether the digits before the exponent of a decimal text hold one that is not 0.
bool writesNonZeroMantissa(const char* text)
{
    // Stops at the exponent, whose digits say nothing about zero: 0e5 is a true zero, 1e-400 is
    // not.
    for (; *text != '\0' && *text != 'e' && *text != 'E'; ++text) {
        if (*text >= '1' && *text <= '9') {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string describeNumberRange(const char* value)
{
    std::string described;
    int32_t integer = 0;
    if (value[0] != '\0' && readInt32(value, &integer) && writesIntegerBeyondRange(value)) {
        described = std::string(value) +
                    " lies beyond the 32-bit range of an Integer: getInteger reads it as " +
                    std::to_string(integer);
    }
    double real = 0.0;
    if (value[0] == '\0' || !readDouble(value, &real)) {
        return described;
    }
    const char* readAs = std::isinf(real) ? (real < 0 ? "-infinity" : "infinity")
                         : real == 0.0 && writesNonZeroMantissa(value) ? "0"
                                                                       : nullptr;
    if (readAs == nullptr) {
        return described;
    }
    if (!described.empty()) {
        return described + ", and getReal as " + readAs;  // digits beyond both ranges
    }
    return std::string(value) +
           (std::isinf(real) ? " lies beyond the range of a Real" : " is too small for a Real") +
           ": getReal reads it as " + readAs;
}

void sortWarnings(std::vector<FileWarning>* warnings)
{
    std::stable_sort(
        warnings->begin(), warnings->end(),
        [](const FileWarning& left, const FileWarning& right) { return left.line < right.line; });
}

// The one index whose length differs from all others' (which agree), or -1.
int64_t oddLengthOut(const std::vector<uint32_t>& lengths)
{
    if (lengths.size() < 3) {
        return -1;  // with two, neither is the odd one
    }
    // the common length is the one the first two or the first and third share
    uint32_t common =
        lengths[0] == lengths[1] || lengths[0] == lengths[2] ? lengths[0] : lengths[1];
    int64_t odd = -1;
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i] != common) {
            if (odd >= 0) {
                return -1;
            }
            odd = static_cast<int64_t>(i);
        }
    }
    return odd;
}

// The one place, from 1, where the abscissas decrease, or -1 where they never or more often do.
int64_t singleDecrease(const std::vector<double>& abscissas)
{
    int64_t at = -1;
    for (size_t i = 1; i < abscissas.size(); ++i) {
        if (abscissas[i] < abscissas[i - 1]) {
            if (at >= 0) {
                return -1;
            }
            at = static_cast<int64_t>(i);
        }
    }
    return at;
}
