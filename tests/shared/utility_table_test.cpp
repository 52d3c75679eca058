// The per-handle table of utility functions: a handle made with a table reports and allocates
// through it, of either kind (plain or taking a context), from the failing constructor on, and
// leaves the process's functions (the stand-in host) alone; a table that is not whole is
// refused through its own error function, or gives a null handle where it has none.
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
// One entry for each string handed out since the last markProcessHost(), which empties it; the row
// checks count the entries to see how often a reader allocated through the plain table.
std::vector<std::string> modelStrings;

// Replaces modelReport, so only the latest report is kept. The jump skips destructors in the
// frames it leaves, so this function holds nothing but a plain array and a va_list that is ended
// first.
[[noreturn]] void modelFormatError(const char* format, ...)
{
    char text[HOST_REPORT_ROOM + 1];
    va_list arguments;
    va_start(arguments, format);
    // Cuts a report that is longer than HOST_REPORT_ROOM characters and still ends it with a NUL.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    modelReport = text;
    // Needs a catch point in force: the readers' calls that may report through this function run
    // inside endsWithReport().
    std::longjmp(*hostCatchPoint, 1);
}

// The message goes in as an argument, not as the format, so a percent sign in a file name or value
// is copied as it is.
[[noreturn]] void modelError(const char* message)
{
    modelFormatError("%s", message);
}

// The text lives in the vector's entry and is written by the caller through the returned pointer.
// That pointer holds only until the vector is cleared or has to move its entries to grow.
char* modelAllocateString(size_t length)
{
    // Makes length NUL characters plus the string's own terminator, so a caller that fills in
    // length characters gets a terminated text without writing the NUL itself.
    modelStrings.emplace_back(length, '\0');
    return modelStrings.back().data();
}

// The plain kind: the three functions after the size are set, while the context and the functions
// that take it stay null.
KV_ModelicaUtilities modelTable()
{
    return {sizeof(KV_ModelicaUtilities),
            modelError,
            modelFormatError,
            modelAllocateString,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr};
}

// An FMU's instance: everything its utility functions need comes through the context, so
// that two instances share no state.
struct Instance {
    std::jmp_buf* catchPoint = nullptr;  // where its reports jump to
    std::string log;                     // its reports, one after the other
    std::vector<std::string> strings;    // its strings
};

// Reaches its state through the context alone. Reports are appended, unlike in modelFormatError,
// so a test can check the order and number of several reports with one comparison.
[[noreturn]] void instanceFormatError(void* context, const char* format, ...)
{
    auto* instance = static_cast<Instance*>(context);
    char text[HOST_REPORT_ROOM + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    instance->log += text;
    // The catch point is null outside endsInInstance() or a test's own setting of it, so a call
    // that may report has to run within one of these.
    std::longjmp(*instance->catchPoint, 1);
}

[[noreturn]] void instanceError(void* context, const char* message)
{
    instanceFormatError(context, "%s", message);
}

// The same ownership as modelAllocateString, but in the instance's vector: the entry shows which
// instance a string was asked from.
char* instanceAllocateString(void* context, size_t length)
{
    auto* instance = static_cast<Instance*>(context);
    instance->strings.emplace_back(length, '\0');
    return instance->strings.back().data();
}

// Two tables made here differ in the context pointer and in nothing else, so only that pointer can
// keep two instances apart.
KV_ModelicaUtilities instanceTable(Instance* instance)
{
    return {sizeof(KV_ModelicaUtilities),
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            instance,
            instanceError,
            instanceFormatError,
            instanceAllocateString};
}

// Runs call() with the instance's catch point; whether it ended with a report.
template <typename Call>
bool endsInInstance(Instance* instance, Call&& call)
{
    // Lives in this frame, which is still active whenever call() jumps back; a jump after the
    // return would go to a frame that is gone.
    std::jmp_buf catchPoint;
    instance->catchPoint = &catchPoint;
    // Runs on once with 0 and a second time with 1 if call() reports. The value is set anew on
    // each return, and instance is unchanged in between, so both can be relied on after the jump.
    bool reported = setjmp(catchPoint) != 0;
    if (!reported) {
        call();
    }
    // Done on both ways out, since the jump buffer ends with this function.
    instance->catchPoint = nullptr;
    return reported;
}

const char* const UNTOUCHED = "the process's functions untouched\n";

// Leaves UNTOUCHED as the stand-in host's last report, so that a report there shows.
void markProcessHost()
{
    // A failed ASSERT in a helper leaves only the helper, not the test that called it.
    ASSERT_TRUE(endsWithReport([] { ModelicaError(UNTOUCHED); }));
    // Together with the clearing below this gives each check a fresh start: a string or report
    // left by an earlier row would otherwise count for the next one.
    releaseHostStrings();
    modelReport.clear();
    modelStrings.clear();
}

// Made anew in each test, which writes the three files again. missing is only a path, and the
// tests depend on no file being there.
struct Files {
    std::string json = writeTestFile("table.json", "{\"pump\": {\"name\": \"Main pump\"}}\n");
    std::string ini = writeTestFile("table.ini", "[pump]\nname = Main pump\n");
    std::string missing = testFilePath("table-missing.json");
    // The comma before the closing brace is the error. Counted from 1, the brace is character 12
    // of the line, which is the column the expected report names.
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
    // Captured by reference in the rows below and filled in only after they are built, so the rows
    // see the handle when they run, not the null it starts with.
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
         "Error: \"" + files.notJson +
             "\" is not valid JSON: line 1, column 12: "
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
    // The handles are opened once for all rows. A report here would leave some of them null, so
    // the test stops and shows its text.
    ASSERT_FALSE(endsWithReport([&] {
        json = KV_createJSONWithUtilities(files.json.c_str(), &table);
        ini = KV_createINIWithUtilities(files.ini.c_str(), &table);
        standard = KV_createStandardJSONWithUtilities(files.json.c_str(), &table);
    })) << modelReport;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        // Has to come before each row, because a string row expects modelReport to be empty and
        // exactly one string to be made.
        markProcessHost();
        bool reported = endsWithReport([&] { row.call(json, ini); });
        EXPECT_EQ(reported, !row.report.empty());
        EXPECT_EQ(modelReport, row.report);
        // An empty report marks a row that reads a string; the one allocated entry must then hold
        // the value from the file.
        if (row.report.empty()) {
            ASSERT_EQ(modelStrings.size(), 1u);
            EXPECT_STREQ(modelStrings[0].c_str(), "Main pump");
        }
        EXPECT_STREQ(lastHostReport(), UNTOUCHED);
        EXPECT_EQ(countHostStrings(), 0u);
    }
    KV_destroyJSON(json);
    KV_destroyJSON(standard);
    KV_destroyINI(ini);
}

// Each row is tried with all three constructors on a missing file. A table that is taken therefore
// still ends in a report, about the file, and no row leaves a handle to destroy.
TEST(UtilityTable, ATableThatIsNotWholeIsRefusedThroughItsOwnError)
{
    Files files;
    Instance instance;
    // The size up to and including allocateString. With 8-byte sizes and pointers that is 8 + 3 *
    // 8 = 32, so the row with firstForm - 1 gives 31 and allocateString counts as lacking although
    // its pointer is set.
    const size_t firstForm = sizeof(size_t) + 3 * sizeof(void (*)());
    const size_t withContext = sizeof(KV_ModelicaUtilities);
    const std::string lacks =
        "The table of Modelica utility functions (KV_ModelicaUtilities) lacks ";
    // TAKEN goes on to the file; the REFUSED ones report through error or errorWithContext;
    // NULL_HANDLE returns null without a report.
    enum Verdict { TAKEN, REFUSED_PLAIN, REFUSED_CONTEXT, NULL_HANDLE };
    struct Case {
        const char* id;
        bool given;  // a table, not null
        KV_ModelicaUtilities table;
        Verdict verdict;
        std::string refusal;  // the refusal's text, through the table's own error function
    };
    // A refusal names only the gaps of the kind the table is judged by. With a context and no
    // errorWithContext, the plain error function carries the text, yet the plain kind's own
    // missing functions are not listed.
    const Case cases[] = {
        {"no table", false, {}, NULL_HANDLE, ""},
        {"size 0",
         true,
         {0, modelError, modelFormatError, modelAllocateString, nullptr, nullptr, nullptr, nullptr,
          nullptr},
         NULL_HANDLE,
         ""},
        {"no function at all",
         true,
         {withContext, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         NULL_HANDLE,
         ""},
        {"size short of allocateString",
         true,
         {firstForm - 1, modelError, modelFormatError, modelAllocateString, nullptr, nullptr,
          nullptr, nullptr, nullptr},
         REFUSED_PLAIN,
         lacks + "allocateString\n"},
        // the case: no allocateString, which ended the whole importer
        {"no allocateString",
         true,
         {firstForm, modelError, modelFormatError, nullptr, nullptr, nullptr, nullptr, nullptr,
          nullptr},
         REFUSED_PLAIN,
         lacks + "allocateString\n"},
        {"no formatError nor allocateString",
         true,
         {firstForm, modelError, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         REFUSED_PLAIN,
         lacks + "formatError, allocateString\n"},
        {"no error",
         true,
         {firstForm, nullptr, modelFormatError, modelAllocateString, nullptr, nullptr, nullptr,
          nullptr, nullptr},
         NULL_HANDLE,
         ""},
        {"context kind without allocateStringWithContext",
         true,
         {withContext, nullptr, nullptr, nullptr, nullptr, &instance, instanceError,
          instanceFormatError, nullptr},
         REFUSED_CONTEXT,
         lacks + "allocateStringWithContext\n"},
        // one kind whole does not make up for the other: no mixing
        {"plain kind whole, context kind partly",
         true,
         {withContext, modelError, modelFormatError, modelAllocateString, nullptr, &instance,
          instanceError, nullptr, nullptr},
         REFUSED_CONTEXT,
         lacks + "formatErrorWithContext, allocateStringWithContext\n"},
        {"context kind without its error, refused through the plain one",
         true,
         {withContext, modelError, nullptr, nullptr, nullptr, &instance, nullptr,
          instanceFormatError, instanceAllocateString},
         REFUSED_PLAIN,
         lacks + "errorWithContext\n"},
        {"context kind with no error of any kind",
         true,
         {withContext, nullptr, nullptr, nullptr, nullptr, &instance, nullptr, instanceFormatError,
          instanceAllocateString},
         NULL_HANDLE,
         ""},
        {"the first form",
         true,
         {firstForm, modelError, modelFormatError, modelAllocateString, nullptr, nullptr, nullptr,
          nullptr, nullptr},
         TAKEN,
         ""},
        // a caller of the first form leaves the later members unset: they are not read
        {"the first form, later members garbage",
         true,
         {firstForm, modelError, modelFormatError, modelAllocateString,
          reinterpret_cast<void (*)(const char*, va_list)>(1), &instance,
          reinterpret_cast<void (*)(void*, const char*)>(1), nullptr, nullptr},
         TAKEN,
         ""},
        {"the context form",
         true,
         {withContext, nullptr, nullptr, nullptr, nullptr, &instance, instanceError,
          instanceFormatError, instanceAllocateString},
         TAKEN,
         ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        KV_ModelicaUtilities table = row.table;
        const KV_ModelicaUtilities* given = row.given ? &table : nullptr;
        for (int reader = 0; reader < 3; ++reader) {
            SCOPED_TRACE(reader == 0 ? "JSON" : reader == 1 ? "standard JSON" : "INI");
            markProcessHost();
            instance.log.clear();
            // Starts as something other than null, so that the null check below proves the
            // constructor returned null and not merely that nothing was assigned.
            void* handle = reinterpret_cast<void*>(1);
            // both kinds of function jump back to the same point; their logs tell them apart
            bool reported = endsWithReport([&] {
                // Set inside the call, because the catch point belongs to the endsWithReport()
                // that is running.
                instance.catchPoint = hostCatchPoint;
                handle = reader == 0 ? KV_createJSONWithUtilities(files.missing.c_str(), given)
                         : reader == 1
                             ? KV_createStandardJSONWithUtilities(files.missing.c_str(), given)
                             : KV_createINIWithUtilities(files.missing.c_str(), given);
            });
            instance.catchPoint = nullptr;
            std::string expected = row.verdict == TAKEN ? cannotRead(files.missing) : row.refusal;
            // The size is tested before errorWithContext: the row with garbage in the later
            // members has that pointer set, but its size is firstForm, so its report is expected
            // in modelReport.
            bool throughContext =
                row.verdict == REFUSED_CONTEXT ||
                (row.verdict == TAKEN && table.size == withContext && table.errorWithContext);
            EXPECT_EQ(instance.log, throughContext ? expected : "");
            // A null handle comes back by an ordinary return; each other verdict ends in a jump.
            EXPECT_EQ(reported, row.verdict != NULL_HANDLE);
            EXPECT_EQ(modelReport, throughContext ? "" : expected);
            if (row.verdict == NULL_HANDLE) {
                EXPECT_EQ(handle, nullptr);
            }
            EXPECT_STREQ(lastHostReport(), UNTOUCHED) << "a report left the model";
        }
    }
}

TEST(UtilityTable, TwoInstancesEachGetTheirOwnReportsAndStringsThroughTheirContext)
{
    Files files;
    // Both lists hold a word as their second element. Elements are counted from 0, so both reports
    // name curve[1].
    std::string curve = writeTestFile("table-curve.json", "{\"curve\": [1, \"two\", 3]}\n");
    std::string list = writeTestFile("table-list.ini", "[pump]\ncurve = 1, two, 3\n");
    Instance first;
    Instance second;
    KV_ModelicaUtilities firstTable = instanceTable(&first);
    KV_ModelicaUtilities secondTable = instanceTable(&second);
    void* json[2] = {};
    void* ini[2] = {};
    // Each instance's handles are opened under its own catch point, as a report from the
    // constructor would jump there.
    ASSERT_FALSE(endsInInstance(&first, [&] {
        json[0] = KV_createStandardJSONWithUtilities(curve.c_str(), &firstTable);
        ini[0] = KV_createINIWithUtilities(list.c_str(), &firstTable);
    })) << first.log;
    ASSERT_FALSE(endsInInstance(&second, [&] {
        json[1] = KV_createStandardJSONWithUtilities(files.json.c_str(), &secondTable);
        ini[1] = KV_createINIWithUtilities(files.ini.c_str(), &secondTable);
    })) << second.log;
    markProcessHost();
    // the second instance reports and allocates in between, so a binding shared between
    // handles would show in the first one's log
    double values[3];
    EXPECT_TRUE(
        endsInInstance(&first, [&] { KV_getDoubleArrayFromJSON(json[0], "curve", values, 3); }));
    EXPECT_TRUE(endsInInstance(&second, [&] { KV_getIntFromJSON(json[1], "pump.name"); }));
    // Reads a string without a report, so second.log keeps only the number error from the call
    // before.
    EXPECT_FALSE(endsInInstance(&second, [&] { KV_getStringFromINI(ini[1], "name", "pump"); }));
    EXPECT_TRUE(endsInInstance(
        &first, [&] { KV_getDoubleArrayFromINI(ini[0], "curve", "pump", values, 3); }));
    // Fails before there is a handle, so this report can only have found its instance through the
    // table passed in.
    EXPECT_TRUE(endsInInstance(
        &first, [&] { KV_createJSONWithUtilities(files.missing.c_str(), &firstTable); }));
    // The three reports of the first instance in the order of the calls; one of the second's among
    // them, or one missing, breaks the comparison.
    EXPECT_EQ(first.log, "Error when reading double value \"two\" at \"curve[1]\" from file \"" +
                             curve +
                             "\"\nError when reading double value \"two\" at "
                             "\"curve[1]\" from file \"" +
                             list + "\"\n" + cannotRead(files.missing));
    EXPECT_EQ(second.log, intError("Main pump", files.json));
    ASSERT_EQ(second.strings.size(), 1u);
    EXPECT_STREQ(second.strings[0].c_str(), "Main pump");
    // The only string read was the second instance's, so an entry here would mean it was allocated
    // through the wrong context.
    EXPECT_TRUE(first.strings.empty());
    EXPECT_STREQ(lastHostReport(), UNTOUCHED);
    EXPECT_EQ(modelReport, "");
    for (int i = 0; i < 2; ++i) {
        KV_destroyJSON(json[i]);
        KV_destroyINI(ini[i]);
    }
}

// Lets the first, second, third and later allocation fail in turn until a constructor gets through
// without meeting the failure. If it made 5 allocations, n = 1 to 5 would each report and n = 6
// would end the loop.
TEST(UtilityTable, AllocationFailuresInTheConstructorsReportThroughTheTable)
{
    Files files;
    KV_ModelicaUtilities table = modelTable();
    for (bool json : {true, false}) {
        SCOPED_TRACE(json ? "JSON" : "INI");
        Instance instance;
        KV_ModelicaUtilities contextTable = instanceTable(&instance);
        for (long n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "context table, failing allocation " << n);
            markProcessHost();
            instance.log.clear();
            // Taken after the clearing above and before the injection, so that the comparison
            // covers the constructor alone.
            long before = outstandingAllocations();
            void* handle = nullptr;
            failAllocation(n);
            bool reported = endsInInstance(&instance, [&] {
                handle = json ? KV_createJSONWithUtilities(files.json.c_str(), &contextTable)
                              : KV_createINIWithUtilities(files.ini.c_str(), &contextTable);
            });
            // Asked before the injection is switched off, which in turn comes before the checks,
            // so that they do not run with a failure pending.
            bool injected = allocationFailureInjected();
            failAllocation(0);
            EXPECT_STREQ(lastHostReport(), UNTOUCHED);
            // The constructor needed fewer than n allocations, so it must have succeeded.
            // Destroying its handle has to bring the count back to where it began.
            if (!injected) {
                ASSERT_FALSE(reported) << instance.log;
                json ? KV_destroyJSON(handle) : KV_destroyINI(handle);
                EXPECT_EQ(outstandingAllocations(), before);
                break;
            }
            // The jump skipped the assignment to handle, so the test has nothing to destroy:
            // whatever was allocated before the failure must have been released by the constructor
            // before it reported.
            ASSERT_TRUE(reported);
            EXPECT_EQ(instance.log, memoryError());
            ASSERT_EQ(outstandingAllocations(), before) << "a failure path leaked";
        }
        // The same search with the plain table, whose reports arrive in modelReport by way of
        // endsWithReport().
        for (long n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "failing allocation " << n);
            markProcessHost();
            long before = outstandingAllocations();
            void* handle = nullptr;
            failAllocation(n);
            bool reported = endsWithReport([&] {
                handle = json ? KV_createJSONWithUtilities(files.json.c_str(), &table)
                              : KV_createINIWithUtilities(files.ini.c_str(), &table);
            });
            bool injected = allocationFailureInjected();
            failAllocation(0);
            EXPECT_STREQ(lastHostReport(), UNTOUCHED);
            if (!injected) {
                ASSERT_FALSE(reported) << modelReport;
                json ? KV_destroyJSON(handle) : KV_destroyINI(handle);
                EXPECT_EQ(outstandingAllocations(), before);
                break;
            }
            // An injected failure that brings no report stops the test here, instead of letting
            // the loop go on with a handle nobody destroys.
            ASSERT_TRUE(reported);
            EXPECT_EQ(modelReport, memoryError());
            ASSERT_EQ(outstandingAllocations(), before) << "a failure path leaked";
        }
    }
}

}  // namespace
