// The standard parser's run searches: sixteen bytes at a time with SSE2, then byte by byte
// with the tables. With KV_PLAIN_SEARCH, or without SSE2, only the table loops are compiled.
#include "json_standard_runs.h"

#if defined(__SSE2__) && !defined(KV_PLAIN_SEARCH)
#define KV_STANDARD_SSE2 1
#include <emmintrin.h>
#endif

namespace {

enum RunKind { BLANKS, STRING_RUN, DIGITS };

#if defined(KV_STANDARD_SSE2)
inline __m128i equalTo(__m128i bytes, char wanted)
{
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(wanted));
}

// One bit for each of the sixteen bytes that ends a run of the kind.
template <RunKind Kind>
inline unsigned runEndersIn(__m128i bytes)
{
    if constexpr (Kind == BLANKS) {
        __m128i blanks = _mm_or_si128(_mm_or_si128(equalTo(bytes, ' '), equalTo(bytes, '\n')),
                                      _mm_or_si128(equalTo(bytes, '\t'), equalTo(bytes, '\r')));
        return static_cast<unsigned>(_mm_movemask_epi8(blanks)) ^ 0xFFFFU;
    } else if constexpr (Kind == STRING_RUN) {
        // compared as signed bytes, the control bytes and those from 0x80 on lie below 0x20
        __m128i low = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
        __m128i marks = _mm_or_si128(equalTo(bytes, '"'), equalTo(bytes, '\\'));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, marks)));
    } else {
        // a digit is a byte whose distance above '0' is at most 9, unsigned
        __m128i distance = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        __m128i nine = _mm_set1_epi8(9);
        __m128i digits = _mm_cmpeq_epi8(_mm_max_epu8(distance, nine), nine);
        return static_cast<unsigned>(_mm_movemask_epi8(digits)) ^ 0xFFFFU;
    }
}
#endif

template <RunKind Kind>
const char* endOfRun(const char* at, const char* end)
{
#if defined(KV_STANDARD_SSE2)
    for (; end - at >= 16; at += 16) {
        unsigned enders =
            runEndersIn<Kind>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        if (enders != 0) {
            return at + __builtin_ctz(enders);
        }
    }
#endif
    const std::array<bool, 256>& inRun = Kind == BLANKS       ? standard_detail::BLANK_TABLE
                                         : Kind == STRING_RUN ? standard_detail::STRING_RUN_TABLE
                                                              : standard_detail::DIGIT_TABLE;
    while (at < end && inRun[static_cast<unsigned char>(*at)]) {
        ++at;
    }
    return at;
}

}  // namespace

const char* endOfBlanks(const char* at, const char* end) { return endOfRun<BLANKS>(at, end); }

const char* endOfStringRun(const char* at, const char* end)
{
    return endOfRun<STRING_RUN>(at, end);
}

const char* endOfDigits(const char* at, const char* end) { return endOfRun<DIGITS>(at, end); }
