// The block searches: sixteen bytes at a time where SSE2 is there and the plain forms are not
// asked for, then byte by byte with the tables. A block is read only when all of it lies
// inside the bytes given.
#include "json_runs.h"

#if defined(__SSE2__) && !defined(KV_PLAIN_SEARCH)
#define KV_SEARCH_SSE2 1
#include <emmintrin.h>
#endif

namespace {

enum RunKind {
    TEXT_RUN,             // the dialect: collected text
    DROPPED_RUN,          // the dialect: dropped text
    INDENTATION,          // the dialect: a line's indentation
    STANDARD_BLANKS,      // standard JSON: blanks between tokens
    STANDARD_STRING_RUN,  // standard JSON: the plain stretch of a string
    STANDARD_DIGITS,      // standard JSON: the digits of a number
};

#if defined(KV_SEARCH_SSE2)
inline __m128i equalTo(__m128i bytes, char wanted)
{
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(wanted));
}

inline __m128i loadBlock(const char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline unsigned maskOf(__m128i found)
{
    return static_cast<unsigned>(_mm_movemask_epi8(found));
}

// One bit for each of the sixteen bytes that ends a run of the kind.
template <RunKind Kind>
inline unsigned runEndersIn(__m128i bytes)
{
    if constexpr (Kind == INDENTATION) {
        __m128i blanks = _mm_or_si128(_mm_or_si128(equalTo(bytes, ' '), equalTo(bytes, '\t')),
                                      equalTo(bytes, '\r'));
        return maskOf(blanks) ^ 0xFFFFU;
    } else if constexpr (Kind == STANDARD_BLANKS) {
        __m128i blanks = _mm_or_si128(_mm_or_si128(equalTo(bytes, ' '), equalTo(bytes, '\n')),
                                      _mm_or_si128(equalTo(bytes, '\t'), equalTo(bytes, '\r')));
        return maskOf(blanks) ^ 0xFFFFU;
    } else if constexpr (Kind == STANDARD_STRING_RUN) {
        // compared as signed bytes, the control bytes and those from 0x80 on lie below 0x20
        __m128i low = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
        __m128i marks = _mm_or_si128(equalTo(bytes, '"'), equalTo(bytes, '\\'));
        return maskOf(_mm_or_si128(low, marks));
    } else if constexpr (Kind == STANDARD_DIGITS) {
        // a digit is a byte whose distance above '0' is at most 9, unsigned
        __m128i distance = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        __m128i nine = _mm_set1_epi8(9);
        return maskOf(_mm_cmpeq_epi8(_mm_max_epu8(distance, nine), nine)) ^ 0xFFFFU;
    } else {
        // the structure a string does not swallow; an OR with 0x20 turns "[" into "{" and "]"
        // into "}" and no other byte into either
        __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
        __m128i brackets = _mm_or_si128(equalTo(folded, '{'), equalTo(folded, '}'));
        __m128i marks = _mm_or_si128(equalTo(bytes, ','), equalTo(bytes, '"'));
        __m128i breaks = _mm_or_si128(equalTo(bytes, '\n'), equalTo(bytes, '\r'));
        __m128i enders = _mm_or_si128(_mm_or_si128(brackets, marks), breaks);
        if constexpr (Kind == DROPPED_RUN) {
            enders = _mm_or_si128(enders, equalTo(bytes, ':'));  // outside strings, structure
        }
        return maskOf(enders);
    }
}

// The lowest set bit's position; mask is not 0.
inline int lowestBit(unsigned mask)
{
    return __builtin_ctz(mask);
}
#endif

// The bytes of a run of the kind.
template <RunKind Kind>
constexpr const ByteTable& tableOf()
{
    switch (Kind) {
    case TEXT_RUN: return scanner_detail::TEXT_RUN_TABLE;
    case DROPPED_RUN: return scanner_detail::DROPPED_RUN_TABLE;
    case INDENTATION: return scanner_detail::INDENTATION_TABLE;
    case STANDARD_BLANKS: return standard_detail::BLANK_TABLE;
    case STANDARD_STRING_RUN: return standard_detail::STRING_RUN_TABLE;
    case STANDARD_DIGITS: return standard_detail::DIGIT_TABLE;
    }
    return scanner_detail::TEXT_RUN_TABLE;
}

template <RunKind Kind>
int32_t endOfRun(const char* text, int32_t from, int32_t length)
{
#if defined(KV_SEARCH_SSE2)
    for (; length - from >= 16; from += 16) {
        unsigned enders = runEndersIn<Kind>(loadBlock(text + from));
        if (enders != 0) {
            return from + lowestBit(enders);
        }
    }
#endif
    const ByteTable& inRun = tableOf<Kind>();
    while (from < length && inRun[static_cast<unsigned char>(text[from])]) {
        ++from;
    }
    return from;
}

// endOfRun over the bytes from at up to end.
template <RunKind Kind>
const char* endOfRunBefore(const char* at, const char* end)
{
#if defined(KV_SEARCH_SSE2)
    for (; end - at >= 16; at += 16) {
        unsigned enders = runEndersIn<Kind>(loadBlock(at));
        if (enders != 0) {
            return at + lowestBit(enders);
        }
    }
#endif
    const ByteTable& inRun = tableOf<Kind>();
    while (at < end && inRun[static_cast<unsigned char>(*at)]) {
        ++at;
    }
    return at;
}

}  // namespace

int32_t endOfTextRun(const char* text, int32_t from, int32_t length)
{
    return endOfRun<TEXT_RUN>(text, from, length);
}

int32_t endOfDroppedRun(const char* text, int32_t from, int32_t length)
{
    return endOfRun<DROPPED_RUN>(text, from, length);
}

int32_t endOfIndentation(const char* text, int32_t from, int32_t length)
{
    return endOfRun<INDENTATION>(text, from, length);
}

const char* endOfBlanks(const char* at, const char* end)
{
    return endOfRunBefore<STANDARD_BLANKS>(at, end);
}

const char* endOfStringRun(const char* at, const char* end)
{
    return endOfRunBefore<STANDARD_STRING_RUN>(at, end);
}

const char* endOfDigits(const char* at, const char* end)
{
    return endOfRunBefore<STANDARD_DIGITS>(at, end);
}

int32_t lastNonBlankAtOrBefore(const char* text, int32_t at)
{
#if !defined(KV_PLAIN_SEARCH)
    constexpr uint64_t EIGHT_SPACES = 0x2020202020202020U;
    uint64_t word = 0;
    while (at >= 7 && (std::memcpy(&word, text + at - 7, sizeof word), word == EIGHT_SPACES)) {
        at -= 8;
    }
#endif
    while (at >= 0 && isScanBlank(text[at])) {
        --at;
    }
    return at;
}

const char* findCommentMarkerOrNul(const char* from, const char* end)
{
#if defined(KV_SEARCH_SSE2)
    for (; end - from >= 16; from += 16) {
        __m128i bytes = loadBlock(from);
        __m128i found = _mm_or_si128(_mm_or_si128(equalTo(bytes, '#'), equalTo(bytes, '/')),
                                     equalTo(bytes, '\0'));
        unsigned mask = maskOf(found);
        if (mask != 0) {
            return from + lowestBit(mask);
        }
    }
#endif
    while (from < end && *from != '#' && *from != '/' && *from != '\0') {
        ++from;
    }
    return from;
}

bool hasOddQuoteCount(const char* first, const char* last)
{
    unsigned parity = 0;
#if defined(KV_SEARCH_SSE2)
    unsigned quoteBits = 0;  // bit i of the XOR of the masks: parity of the quotes at offset i
    for (; last - first >= 16; first += 16) {
        quoteBits ^= maskOf(equalTo(loadBlock(first), '"'));
    }
    // the parity of the sixteen bits, folded without a population count (which would need a
    // helper of the compiler's runtime on processors without the instruction)
    for (unsigned shift = 8; shift > 0; shift /= 2) {
        quoteBits ^= quoteBits >> shift;
    }
    parity = quoteBits & 1U;
#endif
    for (; first < last; ++first) {
        parity += *first == '"' ? 1U : 0U;
    }
    return (parity & 1U) != 0;
}
