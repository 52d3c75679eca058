// A table's numbers from an INI section: keys in file order whatever lookups sorted, the lists'
// rules, the shapes refused with the key named, and allocation failure while gathering.
#include "KV_IniReader.h"
#include "ini_handle.h"
#include "ini_table.h"

#include "fault_injection.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Holds one loaded INI handle for a scope. The text goes through a real file and KV_createINI, so
// gatherIniTable sees the store that the reader itself builds, and the destructor gives the handle
// back whichever way the scope ends. gathered turns a table or a refusal into one string while the
// object still lives, and the allocation test gathers from the same section again and again.
struct LoadedIni {
    IniHandle* handle = nullptr;

    explicit LoadedIni(const std::string& text)
    {
        std::string file = writeTestFile("table.ini", text);
        EXPECT_FALSE(endsWithReport([&] {
            handle = static_cast<IniHandle*>(KV_createINI(file.c_str()));
        })) << lastHostReport();
    }
    ~LoadedIni()
    {
        KV_destroyINI(handle);
    }
};

// What gathering section gives: the reason of a refusal, or the shape, the numbers column by
// column and the names. lookUp first reads a key of the section, which sorts its entries.
std::string gathered(const std::string& text, const char* section, const char* lookUp)
{
    LoadedIni ini(text);
    if (lookUp != nullptr) {
        // The answer is dropped, because the call is made only for its effect on the order of the
        // entries.
        EXPECT_FALSE(endsWithReport([&] { KV_hasKeyInINI(ini.handle, lookUp, section); }));
    }
    IniSection* found = findIniSection(ini.handle->store, section);
    EXPECT_NE(found, nullptr);
    GatheredTable table{};
    TableReason reason{};
    ReadOutcome outcome = gatherIniTable(ini.handle->store, found, &table, &reason);
    if (outcome.kind != OUTCOME_OK) {
        EXPECT_EQ(outcome.kind, OUTCOME_TABLE_REFUSED);
        // The reason is local to this call, so its text is returned as a string of its own.
        return reason.text;
    }
    std::string shape = std::to_string(table.rowCount) + "x" + std::to_string(table.columnCount);
    // Element r of column c stands at c * rowCount + r. With 2 rows and 3 columns, the 7 of the
    // third key is value 4 and the 8 is value 5.
    for (int32_t i = 0; i < table.rowCount * table.columnCount; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, " %g", table.values[i]);
        shape += number;
    }
    for (int32_t c = 0; c < table.columnCount; ++c) {
        shape += std::string(" '") + table.names[c] + "'";
    }
    // Only a successful gather is released, and only after shape has copied the numbers and names.
    releaseGatheredTable(&table);
    return shape;
}

TEST(IniTable, SectionsAndTheirRefusals)
{
    struct Case {
        const char* id;
        const char* text;
        const char* section;
        const char* lookUp;  // a key read first, or none
        const char* result;
    };
    // A blank parts elements as a comma does, and keys before the first header belong to the
    // section "". In "a short column" the lookup sorts head before q, yet q, first in the file,
    // still sets the 3 elements expected.
    const Case cases[] = {
        {"file order, not key order", "[pump]\nz = 0, 1\na = 5, 4\n", "pump", nullptr,
         "2x2 0 1 5 4 'z' 'a'"},
        // a lookup sorts the section's entries by key
        {"file order after a lookup", "[pump]\nz = 0, 1\na = 5, 4\nm = 7 8\n", "pump", "a",
         "2x3 0 1 5 4 7 8 'z' 'a' 'm'"},
        {"a section given twice", "[p]\nq = 0, 1\n[o]\nx = 1\n[p]\nh = 3, 2\n", "p", "h",
         "2x2 0 1 3 2 'q' 'h'"},
        {"a key given twice is two columns", "[p]\nq = 0\nh = 1\nh = 2\n", "p", "h",
         "1x3 0 1 2 'q' 'h' 'h'"},
        {"quoted elements are numbers", "[p]\nq = \"0\", \"1\"\nh = 2, 3\n", "p", nullptr,
         "2x2 0 1 2 3 'q' 'h'"},
        {"the empty section", "q = 0, 1\nh = 2, 3\n[p]\n", "", nullptr, "2x2 0 1 2 3 'q' 'h'"},
        {"one key", "[p]\nq = 0, 1\n", "p", nullptr, "fewer than 2 columns"},
        {"empty lists", "[p]\nq =\nh =\n", "p", nullptr, "no rows"},
        {"a short column", "[p]\nq = 0, 1, 2\nhead = 1, 2\n", "p", "q",
         "column \"head\" has 2 elements, 3 expected"},
        {"a text", "[p]\nq = 0, 1\nhead = 1, x\n", "p", nullptr, "column \"head\" holds a text"},
        {"a text in the abscissa", "[p]\nq = 0, one\nhead = 1, 2\n", "p", nullptr,
         "column \"q\" holds a text"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(gathered(row.text, row.section, row.lookUp), row.result);
    }
}

TEST(IniTable, AllocationFailureLeavesNothingAllocated)
{
    LoadedIni ini("[curve]\nu = 0, 1, 2\ny = 3, 4, 5\n");
    IniSection* section = findIniSection(ini.handle->store, "curve");
    ASSERT_NE(section, nullptr);
    // Each turn fails the next allocation of the gathering, until n lies beyond the last one and
    // the call succeeds.
    for (long n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "failing allocation " << n);
        long before = outstandingAllocations();
        GatheredTable table{};
        TableReason reason{};
        failAllocation(n);
        ReadOutcome outcome = gatherIniTable(ini.handle->store, section, &table, &reason);
        // Read before the fault is disarmed, which in turn comes before the assertions, as they
        // may allocate too.
        bool injected = allocationFailureInjected();
        failAllocation(0);
        if (!injected) {
            ASSERT_EQ(outcome.kind, OUTCOME_OK);
            // A gathering of k allocations first succeeds at n = k + 1, so this asks for at least
            // two.
            EXPECT_GT(n, 2);
            releaseGatheredTable(&table);
            EXPECT_EQ(outstandingAllocations(), before);
            break;
        }
        ASSERT_EQ(outcome.kind, OUTCOME_NO_MEMORY);
        ASSERT_EQ(outstandingAllocations(), before) << "a failure path leaked";
    }
}

}  // namespace
