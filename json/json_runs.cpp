// The run searches: sixteen bytes at a time where SSE2 is there (and KV_PLAIN_SEARCH is not
// defined), then byte by byte with the tables. A block is read only when all of it lies below
// length.
#include "json_runs.h"

#if defined(__SSE2__) && !defined(KV_PLAIN_SEARCH)
#include <emmintrin.h>
#endif

namespace {

enum RunKind { TEXT_RUN, DROPPED_RUN, INDENTATION };

#if defined(__SSE2__) && !defined(KV_PLAIN_SEARCH)
inline __m128i equalTo(__m128i bytes, char wanted)
{
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(wanted));
}

// One bit for each of the sixteen bytes that ends a run of the kind.
template <RunKind Kind>
inline unsigned runEndersIn(__m128i bytes)
{
    if constexpr (Kind == INDENTATION) {
        __m128i blanks = _mm_or_si128(_mm_or_si128(equalTo(bytes, ' '), equalTo(bytes, '\t')),
                                      equalTo(bytes, '\r'));
        return static_cast<unsigned>(_mm_movemask_epi8(blanks)) ^ 0xFFFFU;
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
        return static_cast<unsigned>(_mm_movemask_epi8(enders));
    }
}
#endif

template <RunKind Kind>
int32_t endOfRun(const char* text, int32_t from, int32_t length)
{
#if defined(__SSE2__) && !defined(KV_PLAIN_SEARCH)
    for (; length - from >= 16; from += 16) {
        unsigned enders =
            runEndersIn<Kind>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from)));
        if (enders != 0) {
            return from + __builtin_ctz(enders);
        }
    }
#endif
    const std::array<bool, 256>& inRun = Kind == TEXT_RUN      ? scanner_detail::TEXT_RUN_TABLE
                                         : Kind == DROPPED_RUN ? scanner_detail::DROPPED_RUN_TABLE
                                                               : scanner_detail::INDENTATION_TABLE;
    while (from < length && inRun[static_cast<unsigned char>(text[from])]) {
        ++from;
    }
    return from;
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
