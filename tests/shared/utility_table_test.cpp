// The per-handle table of utility functions: a handle made with a table reports and allocates
// through it, from the failing constructor on, and leaves the process's functions (the
// stand-in host) alone; a table that is not complete stands for the process's functions.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include "expected_reports.h"
#include "fault_injection.h"
#include "modelica_utilities.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// A model's own utility functions: reports kept apart from the stand-in host's, ending with
// the same jump back to its catch point.
std::string modelReport;
std::vector<std::string> modelStrings;

// Formats into a local buffer and keeps the text in modelReport before the jump, since control
// never comes back to the caller. A report longer than HOST_REPORT_ROOM characters is cut there,
// as vsnprintf keeps the last byte for the terminator.
[[noreturn]] void modelFormatError(const char* format, ...)
{
    char text[HOST_REPORT_ROOM + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    modelReport = text;
    // Needs a catch point that is still live, so a call that can report has to run inside
    // endsWithReport.
    std::longjmp(*hostCatchPoint, 1);
}

// Passes the message as an argument to "%s", so that a percent sign in it, say from a file name,
// is not read as a conversion.
[[noreturn]] void modelError(const char* message) { modelFormatError("%s", message); }

char* modelAllocateString(size_t length)
{
    // The string holds length characters plus its own terminator, so the caller can fill all of
    // them. The pointer belongs to modelStrings: it must not be used after the vector is cleared
    // or grows.
    modelStrings.emplace_back(length, '\0');
    return modelStrings.back().data();
}

KV_ModelicaUtilities modelTable()
{
    return {sizeof(KV_ModelicaUtilities), modelError, modelFormatError, modelAllocateString,
            nullptr};
}

const char* const UNTOUCHED = "the process's functions untouched\n";

// Leaves UNTOUCHED as the stand-in host's last report, so that a report there shows.
void markProcessHost()
{
    // ModelicaError does not return, hence the wrapper. An ASSERT that fails here leaves only this
    // helper, not the test that called it.
    ASSERT_TRUE(endsWithReport([] { ModelicaError(UNTOUCHED); }));
    releaseHostStrings();
    modelReport.clear();
    modelStrings.clear();
}

// The files are written as the struct is constructed, so each test starts with fresh ones. The
// path in missing is only named, never written.
struct Files {
    std::string json = writeTestFile("table.json", "{\"pump\": {\"name\": \"Main pump\"}}\n");
    std::string ini = writeTestFile("table.ini", "[pump]\nname = Main pump\n");
    std::string missing = testFilePath("table-missing.json");
    std::string notJson = writeTestFile("table-not.json", "{\"pump\": 1,}\n");
};

TEST(UtilityTable, EveryReportAndStringOfAHandleGoesThroughItsTable)
{
    Files files;
    KV_ModelicaUtilities table = modelTable();
    struct Case {
        const char* id;
        std::function<void(void* json, void* ini)> call;
        std::string report;  // what the model's functions report; "" for a string read
    };
    // Declared ahead of the rows because their lambdas capture it by reference; it gets its handle
    // only after the table of cases is built.
    void* standard = nullptr;
    const Case cases[] = {
        {"JSON constructor",
         [&](void*, void*) { KV_createJSONWithUtilities(files.missing.c_str(), &table); },
         cannotRead(files.missing)},
        {"standard JSON constructor, a missing file",
         [&](void*, void*) { KV_createStandardJSONWithUtilities(files.missing.c_str(), &table); },
         cannotRead(files.missing)},
        {"standard JSON constructor, a text that is not JSON",
         [&](void*, void*) { KV_createStandardJSONWithUtilities(files.notJson.c_str(), &table); },
         "Error: \"" + files.notJson + "\" is not valid JSON: line 1, column 12: "
         "expected a member name in double quotes\n"},
        {"standard JSON element",
         [&](void*, void*) { KV_getDoubleFromJSON(standard, "pump.speed"); },
         elementError("pump.speed", files.json)},
        {"standard JSON string", [&](void*, void*) { KV_getStringFromJSON(standard, "pump.name"); },
         ""},
        {"INI constructor",
         [&](void*, void*) { KV_createINIWithUtilities(files.missing.c_str(), &table); },
         cannotRead(files.missing)},
        {"JSON element", [](void* json, void*) { KV_getDoubleFromJSON(json, "pump.speed"); },
         elementError("pump.speed", files.json)},
        {"JSON number", [](void* json, void*) { KV_getIntFromJSON(json, "pump.name"); },
         intError("Main pump", files.json)},
        {"INI key", [](void*, void* ini) { KV_getIntFromINI(ini, "speed", "pump"); },
         keyError("speed", files.ini)},
        {"INI number", [](void*, void* ini) { KV_getDoubleFromINI(ini, "name", "pump"); },
         doubleError("Main pump", files.ini)},
        {"JSON string", [](void* json, void*) { KV_getStringFromJSON(json, "pump.name"); }, ""},
        {"INI string", [](void*, void* ini) { KV_getStringFromINI(ini, "name", "pump"); }, ""},
    };
    void* json = nullptr;
    void* ini = nullptr;
    // The three handles are shared by the rows that read through them. Rows for constructors
    // ignore them and make their own call on a file that fails.
    ASSERT_FALSE(endsWithReport([&] {
        json = KV_createJSONWithUtilities(files.json.c_str(), &table);
        ini = KV_createINIWithUtilities(files.ini.c_str(), &table);
        standard = KV_createStandardJSONWithUtilities(files.json.c_str(), &table);
    })) << modelReport;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        // Resetting before each row keeps a report or string left by the previous row from
        // satisfying the checks.
        markProcessHost();
        bool reported = endsWithReport([&] { row.call(json, ini); });
        EXPECT_EQ(reported, !row.report.empty());
        EXPECT_EQ(modelReport, row.report);
        if (row.report.empty()) {
            // Exactly one string may be asked of the table per read; the ASSERT also guards the
            // index below.
            ASSERT_EQ(modelStrings.size(), 1u);
            EXPECT_STREQ(modelStrings[0].c_str(), "Main pump");
        }
        // The host must have seen neither a report nor an allocation, whichever way the row ended.
        EXPECT_STREQ(lastHostReport(), UNTOUCHED);
        EXPECT_EQ(countHostStrings(), 0u);
    }
    KV_destroyJSON(json);
    KV_destroyJSON(standard);
    KV_destroyINI(ini);
}

TEST(UtilityTable, ATableThatIsNotCompleteStandsForTheProcessFunctions)
{
    Files files;
    // The size up to and including allocateString, without the last member. With 8-byte sizes and
    // pointers that is 8 + 3 * 8 = 32, so a size field of 31 is refused and 32 is accepted.
    const size_t firstForm = sizeof(size_t) + 3 * sizeof(void (*)());
    struct Case {
        const char* id;
        bool given;                   // a table, not null
        // Only the field varies: the table built in the loop is a whole KV_ModelicaUtilities in
        // every row, whatever size it claims.
        size_t size;                  // its size field
        void (*error)(const char*);   // its members
        void (*formatError)(const char*, ...);
        char* (*allocateString)(size_t);
        bool throughTable;            // whether the report goes through the table
    };
    // Each row with a null function has a sufficient size, so that one member alone decides. A
    // missing allocateString moves even the error report to the host: a table is used as a whole
    // or not at all.
    const Case cases[] = {
        {"no table", false, 0, nullptr, nullptr, nullptr, false},
        {"size 0", true, 0, modelError, modelFormatError, modelAllocateString, false},
        {"size short of allocateString", true, firstForm - 1, modelError, modelFormatError,
         modelAllocateString, false},
        {"no error", true, firstForm, nullptr, modelFormatError, modelAllocateString, false},
        {"no formatError", true, firstForm, modelError, nullptr, modelAllocateString, false},
        {"no allocateString", true, firstForm, modelError, modelFormatError, nullptr, false},
        {"the first form", true, firstForm, modelError, modelFormatError, modelAllocateString,
         true},
        // a caller built against a later header, with members unknown here
        {"a later, larger form", true, sizeof(KV_ModelicaUtilities) + 64, modelError,
         modelFormatError, modelAllocateString, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        KV_ModelicaUtilities table = {row.size, row.error, row.formatError, row.allocateString,
                                      nullptr};
        const KV_ModelicaUtilities* given = row.given ? &table : nullptr;
        for (bool json : {true, false}) {
            SCOPED_TRACE(json ? "JSON" : "INI");
            markProcessHost();
            // A report is due in every row, as the file is missing; the rows differ only in who
            // receives it.
            EXPECT_TRUE(endsWithReport([&] {
                json ? KV_createJSONWithUtilities(files.missing.c_str(), given)
                     : KV_createINIWithUtilities(files.missing.c_str(), given);
            }));
            std::string expected = cannotRead(files.missing);
            EXPECT_EQ(modelReport, row.throughTable ? expected : "");
            // The conditional yields a std::string, so the text is compared and not the pointer.
            EXPECT_EQ(lastHostReport(), row.throughTable ? UNTOUCHED : expected);
        }
    }
}

TEST(UtilityTable, AllocationFailuresInTheConstructorsReportThroughTheTable)
{
    Files files;
    KV_ModelicaUtilities table = modelTable();
    for (bool json : {true, false}) {
        SCOPED_TRACE(json ? "JSON" : "INI");
        // Fails the first allocation, then the second, and so on, until a run finishes without
        // reaching the nth. If a constructor made 5 allocations, n = 1 to 5 would fail and n = 6
        // would end the loop.
        for (long n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "failing allocation " << n);
            markProcessHost();
            // Counted after the reset, so that strings released there do not distort the
            // comparison.
            long before = outstandingAllocations();
            void* handle = nullptr;
            failAllocation(n);
            bool reported = endsWithReport([&] {
                handle = json ? KV_createJSONWithUtilities(files.json.c_str(), &table)
                              : KV_createINIWithUtilities(files.ini.c_str(), &table);
            });
            // Read straight after the call, and injection is switched off before the checks, so
            // that the test's own allocations play no part in the result.
            bool injected = allocationFailureInjected();
            failAllocation(0);
            EXPECT_STREQ(lastHostReport(), UNTOUCHED);
            if (!injected) {
                // Stops before the destroy call if no usable handle came back.
                ASSERT_FALSE(reported) << modelReport;
                json ? KV_destroyJSON(handle) : KV_destroyINI(handle);
                EXPECT_EQ(outstandingAllocations(), before);
                break;
            }
            ASSERT_TRUE(reported);
            EXPECT_EQ(modelReport, memoryError());
            // No handle was returned to destroy, so the constructor itself must have released
            // whatever it had allocated before the jump. ASSERT ends the test at the first leaking
            // n.
            ASSERT_EQ(outstandingAllocations(), before) << "a failure path leaked";
        }
    }
}

}  // namespace
