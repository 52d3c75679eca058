// The block searches against their plain forms: for every byte, wherever it stands in a text
// (inside the first block, at a block's edge, in the byte-by-byte tail), a run ends there
// exactly when its table leaves the byte out, and the blank look-behind, the comment-marker
// search and the quote parity give what a loop over the bytes gives.
#include "json_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace {

using RunSearch = int32_t (*)(const char*, int32_t, int32_t);

struct RunKind {
    const char* id;
    RunSearch search;
    const std::array<bool, 256>* table;
    char filler;  // a byte inside the run
};

const RunKind RUN_KINDS[] = {
    {"text", endOfTextRun, &scanner_detail::TEXT_RUN_TABLE, 'a'},
    {"dropped", endOfDroppedRun, &scanner_detail::DROPPED_RUN_TABLE, 'a'},
    {"indentation", endOfIndentation, &scanner_detail::INDENTATION_TABLE, ' '},
};

TEST(JsonRunsTest, EveryByteEndsARunExactlyWhenItsTableSaysSo)
{
    constexpr int32_t TEXT_LENGTH = 40;
    for (const RunKind& kind : RUN_KINDS) {
        SCOPED_TRACE(kind.id);
        for (int byte = 0; byte < 256; ++byte) {
            bool inRun = (*kind.table)[static_cast<size_t>(byte)];
            for (int32_t at : {0, 1, 15, 16, 17, 31, 32, 39}) {
                for (int32_t from : {0, 1, 5}) {
                    if (from > at) {
                        continue;
                    }
                    std::string text(TEXT_LENGTH, kind.filler);
                    text[static_cast<size_t>(at)] = static_cast<char>(byte);
                    int32_t expected = inRun ? TEXT_LENGTH : at;
                    EXPECT_EQ(kind.search(text.c_str(), from, TEXT_LENGTH), expected)
                        << "byte " << byte << " at " << at << " searched from " << from;
                }
            }
        }
    }
}

TEST(JsonRunsTest, SearchStopsAtTheLengthGiven)
{
    // the bytes from length on are outside the text, whatever they are
    for (const RunKind& kind : RUN_KINDS) {
        SCOPED_TRACE(kind.id);
        const std::string run(40, kind.filler);
        for (int32_t length : {0, 3, 16, 20, 32, 33}) {
            EXPECT_EQ(kind.search(run.c_str(), 0, length), length);
            EXPECT_EQ(kind.search(run.c_str(), length, length), length);
        }
    }
}

bool isBlankByte(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

int32_t lastNonBlankByBytes(const char* text, int32_t at)
{
    while (at >= 0 && isBlankByte(text[at])) {
        --at;
    }
    return at;
}

TEST(JsonRunsTest, TheBlankLookBehindAgreesWithTheByteLoop)
{
    // spaces before a non-blank byte, a run of spaces after it with one byte of each blank kind
    // at each place in turn, and a quote that ends the text: the look-behind starts at the byte
    // before the quote, as the scanner's does
    const char blankKinds[] = {' ', '\t', '\r', '\n'};
    for (int32_t nonBlankAt : {-1, 0, 1, 7, 8, 9, 15, 16, 17}) {  // -1: blanks only
        for (int32_t run = 0; run <= 40; ++run) {
            for (char blank : blankKinds) {
                for (int32_t place = 0; place < std::max(run, 1); ++place) {
                    std::string text;
                    if (nonBlankAt >= 0) {
                        text = std::string(static_cast<size_t>(nonBlankAt), ' ') + 'x';
                    }
                    size_t runStart = text.size();
                    text += std::string(static_cast<size_t>(run), ' ') + '"';
                    if (place < run) {
                        text[runStart + static_cast<size_t>(place)] = blank;
                    }
                    auto at = static_cast<int32_t>(text.size()) - 2;
                    int32_t expected = lastNonBlankByBytes(text.c_str(), at);
                    EXPECT_EQ(expected, nonBlankAt);
                    EXPECT_EQ(lastNonBlankAtOrBefore(text.c_str(), at), expected)
                        << "non-blank at " << nonBlankAt << ", " << run << " blanks with "
                        << static_cast<int>(blank) << " at " << place;
                }
            }
        }
    }
}

const char* firstMarkerByBytes(const char* from, const char* end)
{
    while (from < end && *from != '#' && *from != '/' && *from != '\0') {
        ++from;
    }
    return from;
}

bool oddQuoteCountByBytes(const char* first, const char* last)
{
    int quotes = 0;
    for (; first < last; ++first) {
        quotes += *first == '"' ? 1 : 0;
    }
    return quotes % 2 != 0;
}

TEST(JsonRunsTest, TheCommentMarkerSearchAgreesWithTheByteLoop)
{
    constexpr size_t TEXT_LENGTH = 40;  // the NUL after it is the search's end
    for (int byte = 0; byte < 256; ++byte) {
        for (size_t at = 0; at < TEXT_LENGTH; ++at) {
            std::string text(TEXT_LENGTH, 'a');
            text[at] = static_cast<char>(byte);
            const char* begin = text.c_str();
            const char* end = begin + TEXT_LENGTH;
            for (size_t from : {0, 1, 5, 16, 17}) {
                EXPECT_EQ(findCommentMarkerOrNul(begin + from, end) - begin,
                          firstMarkerByBytes(begin + from, end) - begin)
                    << "byte " << byte << " at " << at << " searched from " << from;
            }
        }
    }
}

TEST(JsonRunsTest, TheQuoteParityAgreesWithTheByteLoop)
{
    constexpr size_t TEXT_LENGTH = 40;
    std::string quoted(TEXT_LENGTH, 'a');  // quotes in the first block, the second and the tail
    quoted[3] = quoted[20] = quoted[37] = '"';
    for (const std::string& base : {std::string(TEXT_LENGTH, 'a'), quoted}) {
        for (int byte = 0; byte < 256; ++byte) {
            for (size_t at = 0; at < TEXT_LENGTH; ++at) {
                std::string text = base;
                text[at] = static_cast<char>(byte);
                const char* begin = text.c_str();
                for (size_t first : {0, 1, 16}) {
                    for (size_t last : {17, 33, 40}) {
                        EXPECT_EQ(hasOddQuoteCount(begin + first, begin + last),
                                  oddQuoteCountByBytes(begin + first, begin + last))
                            << "byte " << byte << " at " << at << ", bytes " << first << " to "
                            << last << (base == quoted ? " among quotes" : "");
                    }
                }
            }
        }
    }
}

}  // namespace

// The standard parser's runs, searched between two pointers.
namespace standard_runs {

using RunSearch = const char* (*)(const char*, const char*);

struct RunKind {
    const char* id;
    RunSearch search;
    const std::array<bool, 256>* table;
    char filler;  // a byte inside the run
};

const RunKind RUN_KINDS[] = {
    {"blanks", endOfBlanks, &standard_detail::BLANK_TABLE, ' '},
    {"string run", endOfStringRun, &standard_detail::STRING_RUN_TABLE, 'a'},
    {"digits", endOfDigits, &standard_detail::DIGIT_TABLE, '7'},
};

const char* plainEndOfRun(const std::array<bool, 256>& table, const char* at, const char* end)
{
    while (at < end && table[static_cast<unsigned char>(*at)]) {
        ++at;
    }
    return at;
}

TEST(JsonStandardRunsTest, SearchesAgreeWithTheirTablesOnEveryByteAtEveryOffset)
{
    constexpr size_t TEXT_LENGTH = 40;
    std::unique_ptr<char[]> text(new char[TEXT_LENGTH]);
    const char* end = text.get() + TEXT_LENGTH;
    for (const RunKind& kind : RUN_KINDS) {
        SCOPED_TRACE(kind.id);
        for (int byte = 0; byte < 256; ++byte) {
            for (size_t at = 0; at < TEXT_LENGTH; ++at) {
                std::memset(text.get(), kind.filler, TEXT_LENGTH);
                text[at] = static_cast<char>(byte);
                for (size_t from = 0; from <= TEXT_LENGTH; ++from) {
                    const char* start = text.get() + from;
                    const char* expected = plainEndOfRun(*kind.table, start, end);
                    ASSERT_EQ(kind.search(start, end), expected)
                        << "byte " << byte << " at " << at << " searched from " << from;
                }
            }
        }
    }
}

TEST(JsonStandardRunsTest, TablesHoldTheirBytes)
{
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        auto index = static_cast<size_t>(byte);
        EXPECT_EQ(standard_detail::BLANK_TABLE[index],
                  std::strchr(" \t\n\r", byte) != nullptr && byte != 0);
        EXPECT_EQ(standard_detail::STRING_RUN_TABLE[index],
                  byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\');
        EXPECT_EQ(standard_detail::DIGIT_TABLE[index], byte >= '0' && byte <= '9');
    }
}

// the hash of member names reads words through machineWordAt: both forms must read the
// number a load reads, every byte in its place
TEST(JsonStandardRunsTest, MachineWordsAreWhatALoadReads)
{
    char bytes[16];
    for (int i = 0; i < 16; ++i) {
        bytes[i] = static_cast<char>(0x81 + 17 * i);  // high bits set, no two alike
    }
    for (size_t offset = 0; offset < 8; ++offset) {
        SCOPED_TRACE(offset);
        uint64_t eight = 0;
        std::memcpy(&eight, bytes + offset, 8);
        uint32_t four = 0;
        std::memcpy(&four, bytes + offset, 4);
        EXPECT_EQ(machineWordAt(bytes + offset, 8), eight);
        EXPECT_EQ(machineWordAt(bytes + offset, 4), uint64_t{four});
    }
}

}  // namespace standard_runs
