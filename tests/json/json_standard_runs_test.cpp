// The standard parser's run searches against the plain loops over their tables: every byte
// value at every offset of a text longer than two blocks, searched from every offset before
// it, in a heap block of exactly the text's size so that a read past the end is caught.
#include "json_standard_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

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
        EXPECT_EQ(standard_detail::BLANK_TABLE[index], std::strchr(" \t\n\r", byte) != nullptr &&
                                                           byte != 0);
        EXPECT_EQ(standard_detail::STRING_RUN_TABLE[index],
                  byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\');
        EXPECT_EQ(standard_detail::DIGIT_TABLE[index], byte >= '0' && byte <= '9');
    }
}

}  // namespace
