// A table's numbers from a standard JSON document: both forms, the shapes they refuse with the
// row or column named, names that find columns, and allocation failure while gathering.
#include "json_table.h"

#include "fault_injection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the parsed document alive for as long as the test reads its root, and gives its storage
// back at the end of the scope.
struct Document {
    StandardDocument document{};

    explicit Document(const std::string& text)
    {
        // A text that does not parse is reported here with the text itself, but the test goes on,
        // because a constructor cannot leave through a fatal assertion.
        EXPECT_EQ(parseStandardDocument(&document, text.c_str(), text.size()).kind, OUTCOME_OK)
            << text;
    }
    ~Document()
    {
        releaseHandleStorage(&document.storage);
    }
};

// What gathering gives: the reason of a refusal, or the shape, the numbers column by column
// and the names.
std::string gathered(const std::string& text)
{
    Document json(text);
    GatheredTable table{};
    TableReason reason{};
    ReadOutcome outcome = gatherStandardTable(&json.document.root, &table, &reason);
    // A refusal returns without releaseGatheredTable, so gathering must not leave anything in the
    // table for the caller to free. The reason is copied into the returned string before the
    // locals go.
    if (outcome.kind != OUTCOME_OK) {
        EXPECT_EQ(outcome.kind, OUTCOME_TABLE_REFUSED);
        return reason.text;
    }
    std::string shape = std::to_string(table.rowCount) + "x" + std::to_string(table.columnCount);
    // The values lie column after column: [[0, 1, 5], [1, 2, 4]] is stored as 0 1, then 1 2, then
    // 5 4, and so reads "2x3 0 1 1 2 5 4".
    for (int32_t i = 0; i < table.rowCount * table.columnCount; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, " %g", table.values[i]);
        shape += number;
    }
    // Only the form with named columns fills the names. For rows the pointer stays null and the
    // shape ends after the numbers.
    if (table.names != nullptr) {
        for (int32_t c = 0; c < table.columnCount; ++c) {
            shape += std::string(" '") + table.names[c] + "'";
        }
    }
    releaseGatheredTable(&table);
    return shape;
}

TEST(JsonTable, BothFormsAndTheirRefusals)
{
    struct Case {
        const char* id;
        const char* text;
        const char* result;
    };
    // Rows and columns in the messages count from 1, and the first row or column sets the expected
    // length: in the ragged table the third row has 2 elements where the first has 3. The order of
    // the checks shows too, since two empty columns give "no rows" while an empty object gives
    // "fewer than 2 columns".
    const Case cases[] = {
        {"rows", "[[0, 1, 5], [1, 2, 4]]", "2x3 0 1 1 2 5 4"},
        {"named columns", R"({"q": [0, 1], "head": [5, 4]})", "2x2 0 1 5 4 'q' 'head'"},
        {"one row of columns", R"({"q": [3], "head": [7]})", "1x2 3 7 'q' 'head'"},
        {"a name given twice stays a column", R"({"q": [0], "h": [1], "h": [2]})",
         "1x3 0 1 2 'q' 'h' 'h'"},
        {"no rows", "[]", "no rows"},
        {"columns without rows", R"({"q": [], "head": []})", "no rows"},
        {"one column of rows", "[[0], [1]]", "fewer than 2 columns"},
        {"one named column", R"({"q": [0, 1]})", "fewer than 2 columns"},
        {"empty object", "{}", "fewer than 2 columns"},
        {"ragged row", "[[0, 1, 2], [1, 2, 3], [2, 3]]", "row 3 has 2 elements, 3 expected"},
        {"longer row", "[[0, 1], [1, 2, 3]]", "row 2 has 3 elements, 2 expected"},
        {"a row that is a number", "[[0, 1], 3]", "row 2 is not an array of numbers"},
        {"a text in a row", R"([[0, 1], [1, "x"]])", "row 2 holds a text in column 2"},
        {"null in a row", "[[0, 1], [null, 2]]", "row 2 is not an array of numbers"},
        {"a short column", R"({"q": [0, 1, 2], "head": [1, 2]})",
         "column \"head\" has 2 elements, 3 expected"},
        {"a text in a column", R"({"q": [0, 1], "head": [1, "x"]})",
         "column \"head\" holds a text"},
        {"a column that is a number", R"({"q": [0, 1], "head": 1})",
         "column \"head\" is not an array of numbers"},
        {"true in a column", R"({"q": [0, true], "head": [1, 2]})",
         "column \"q\" is not an array of numbers"},
        {"a number", "5", "neither an array of rows nor an object of columns"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(gathered(row.text), row.result);
    }
}

// A gathered table of named columns makes a table whose columns are found by name.
TEST(JsonTable, NamedColumnsFindTheirColumn)
{
    Document json(R"({"opening": [0, 0.5, 1], "kv": [0, 4, 10], "dp": [1, 1, 1]})");
    GatheredTable gatheredTable{};
    TableReason reason{};
    ASSERT_EQ(gatherStandardTable(&json.document.root, &gatheredTable, &reason).kind, OUTCOME_OK);
    Table* table = nullptr;
    ASSERT_EQ(
        createTable(tableNumbersOf(gatheredTable), TABLE_ONE_DIMENSIONAL, 1, 1, &table, &reason)
            .kind,
        OUTCOME_OK);
    // The gathered numbers and names go before the lookups below, so the table has to answer from
    // its own copies.
    releaseGatheredTable(&gatheredTable);
    int column = 0;
    ASSERT_EQ(tableColumnNamed(*table, "kv", &column, &reason).kind, OUTCOME_OK);
    // Columns count from 1, so "kv", the second name, is column 2.
    EXPECT_EQ(column, 2);
    double value = 0.0;
    ASSERT_EQ(tableValue(*table, column, 0.75, &value, &reason).kind, OUTCOME_OK);
    // 0.75 lies halfway between 0.5 and 1, where kv goes from 4 to 10: 4 + 0.5 * 6 = 7. The other
    // columns would give 0.75 or 1, so a wrong column shows.
    EXPECT_DOUBLE_EQ(value, 7.0);
    destroyTable(table);
}

TEST(JsonTable, AllocationFailureLeavesNothingAllocated)
{
    for (const char* text : {"[[0, 1], [1, 2]]", R"({"q": [0, 1], "head": [5, 4]})"}) {
        SCOPED_TRACE(text);
        Document json(text);
        // Each round fails a later allocation. If gathering made three, rounds 1 to 3 would fail
        // and round 4 would run through and end the loop.
        for (long n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "failing allocation " << n);
            // Counted after the document is parsed, so its storage is in both counts and only what
            // gathering allocates can make a difference.
            long before = outstandingAllocations();
            GatheredTable table{};
            TableReason reason{};
            failAllocation(n);
            ReadOutcome outcome = gatherStandardTable(&json.document.root, &table, &reason);
            // Noted before the injection is switched off, which happens ahead of every check so
            // that no armed failure outlives the call under test.
            bool injected = allocationFailureInjected();
            failAllocation(0);
            if (!injected) {
                ASSERT_EQ(outcome.kind, OUTCOME_OK);
                releaseGatheredTable(&table);
                EXPECT_EQ(outstandingAllocations(), before);
                break;
            }
            // Fatal checks, because a wrong outcome would otherwise be repeated for every further
            // n.
            ASSERT_EQ(outcome.kind, OUTCOME_NO_MEMORY);
            ASSERT_EQ(outstandingAllocations(), before) << "a failure path leaked";
        }
    }
}

}  // namespace
