// The run searches against their tables: for every byte, wherever it stands in a text of run
// bytes (inside the first block, at a block's edge, in the byte-by-byte tail), the run ends
// there exactly when the table leaves the byte out of the run.
#include "json_runs.h"

#include <gtest/gtest.h>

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

}  // namespace
