// The run searches: sixteen bytes at a time where SSE2 is there, then byte by byte with the
// tables. A block is read only when all of it lies below length.
#include "json_runs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using scanner_detail::DROPPED_RUN_TABLE;
using scanner_detail::INDENTATION_TABLE;
using scanner_detail::TEXT_RUN_TABLE;

#if defined(__SSE2__)
inline __m128i equalTo(__m128i bytes, char wanted)
{
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(wanted));
}

// The bytes that end a text run: the structure a string does not swallow. An OR with 0x20
// turns "[" into "{" and "]" into "}" and no other byte into either.
inline __m128i textRunEnders(__m128i bytes)
{
    __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    __m128i brackets = _mm_or_si128(equalTo(folded, '{'), equalTo(folded, '}'));
    __m128i marks = _mm_or_si128(equalTo(bytes, ','), equalTo(bytes, '"'));
    __m128i breaks = _mm_or_si128(equalTo(bytes, '\n'), equalTo(bytes, '\r'));
    return _mm_or_si128(_mm_or_si128(brackets, marks), breaks);
}

// The first position whose bit is set in the mask that blockMask gives for every block.
template <typename BlockMask>
inline int32_t firstMarkedInBlocks(const char* text, int32_t from, int32_t length,
                                   BlockMask blockMask, bool* found)
{
    for (; length - from >= 16; from += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        auto mask = static_cast<unsigned>(blockMask(bytes));
        if (mask != 0) {
            *found = true;
            return from + __builtin_ctz(mask);
        }
    }
    *found = false;
    return from;
}
#endif

inline int32_t endByTable(const char* text, int32_t from, int32_t length,
                          const std::array<bool, 256>& inRun)
{
    while (from < length && inRun[static_cast<unsigned char>(text[from])]) {
        ++from;
    }
    return from;
}

}  // namespace

int32_t endOfTextRun(const char* text, int32_t from, int32_t length)
{
#if defined(__SSE2__)
    bool found = false;
    from = firstMarkedInBlocks(text, from, length, [](__m128i bytes) {
        return _mm_movemask_epi8(textRunEnders(bytes));
    }, &found);
    if (found) {
        return from;
    }
#endif
    return endByTable(text, from, length, TEXT_RUN_TABLE);
}

int32_t endOfDroppedRun(const char* text, int32_t from, int32_t length)
{
#if defined(__SSE2__)
    bool found = false;
    from = firstMarkedInBlocks(text, from, length, [](__m128i bytes) {
        return _mm_movemask_epi8(_mm_or_si128(textRunEnders(bytes), equalTo(bytes, ':')));
    }, &found);
    if (found) {
        return from;
    }
#endif
    return endByTable(text, from, length, DROPPED_RUN_TABLE);
}

int32_t endOfIndentation(const char* text, int32_t from, int32_t length)
{
#if defined(__SSE2__)
    bool found = false;
    from = firstMarkedInBlocks(text, from, length, [](__m128i bytes) {
        __m128i blanks = _mm_or_si128(_mm_or_si128(equalTo(bytes, ' '), equalTo(bytes, '\t')),
                                      equalTo(bytes, '\r'));
        return _mm_movemask_epi8(blanks) ^ 0xFFFF;
    }, &found);
    if (found) {
        return from;
    }
#endif
    return endByTable(text, from, length, INDENTATION_TABLE);
}
