// Null pointer arguments other than the handle, through every export of both readers: a null
// text (path, key, section, file name) reads as the empty text, and a null place for results
// is reported where a result is to be written there, never written through. Run under the
// sanitizers like every suite, so a load or store through null would stop it.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include "expected_reports.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Calls the exports of both readers with one or more null arguments and holds what each call gives
// against one expected text. The fixture writes a standard JSON file, a dialect JSON file and an
// INI file; the test opens one handle on each, and a table of closures shares those three handles.
// A closure gives the call's result as text, and the loop at the end runs it inside reportOf and
// compares the report if there is one, else the result. The handles must therefore outlive the
// loop and are destroyed after it.
struct NullArgumentsTest : NothingLeftAllocatedTest {
    // The member named "" holds a number, so a null path taken for that member would give 5
    // instead of the expected report about the whole document. "named" holds two columns of equal
    // length for the table case, and "curve" and "table" have the very sizes that the array and
    // matrix cases ask for.
    std::string json = writeTestFile("null.json",
                                     "{\"pump\": {\"speed\": 2}, \"curve\": [1, 2],"
                                     " \"table\": [[1, 2]], \"\": 5,"
                                     " \"named\": {\"x\": [0, 1], \"y\": [2, 3]}}\n");
    std::string dialect = writeTestFile("null-dialect.json", "{\"pump\": {\"speed\": 2}}\n");
    // The key before the header gives the section "" exactly one key: enough for a lookup of
    // "top", too few for a table.
    std::string ini = writeTestFile("null.ini", "top = 7\n[pump]\nspeed = 2\ncurve = 1, 2\n");
};

// One wording serves arrays, matrices and matrix sizes, and for an INI file the path is the key
// alone, without its section.
std::string noStorage(const std::string& path, const std::string& file)
{
    return "Error when reading array \"" + path + "\" from file \"" + file +
           "\": no storage for the values (a null pointer)\n";
}

TEST_F(NullArgumentsTest, ANullTextIsTheEmptyTextAndANullPlaceForResultsIsReported)
{
    void* standard = nullptr;
    void* plain = nullptr;
    void* handle = nullptr;
    // The cases below need all three handles, so a report from any of the creates ends the test
    // here and shows its text.
    ASSERT_FALSE(endsWithReport([&] {
        standard = KV_createStandardJSON(json.c_str());
        plain = KV_createJSON(dialect.c_str());
        handle = KV_createINI(ini.c_str());
    })) << lastHostReport();
    // Real places for a matrix size, so that in the rows case only rows is null, and in the
    // columns case only columns.
    int rows = -1;
    int columns = -1;
    struct Case {
        const char* id;
        std::function<std::string()> call;  // what the call gives, as text
        std::string expected;               // that text, or the report it makes
    };
    // Integers pass through double as well, so a value of 7 reads "7.000000" on both sides of the
    // comparison.
    auto number = [](double value) { return std::to_string(value); };
    // Returned after a call that should have been reported: if the call comes back without a
    // report, this text meets the expected report and the case fails.
    const std::string none = "(no report)";
    const Case cases[] = {
        // the create functions: a null file name is the empty one, which cannot be read
        {"KV_createJSON file name",
         [] {
             KV_createJSON(nullptr);
             return std::string();
         },
         cannotRead("")},
        {"KV_createStandardJSON file name",
         [] {
             KV_createStandardJSON(nullptr);
             return std::string();
         },
         cannotRead("")},
        {"KV_createINI path",
         [] {
             KV_createINI(nullptr);
             return std::string();
         },
         cannotRead("")},
        // a null table is one with no error function: a null handle, and no report
        {"KV_createJSONWithUtilities table",
         [&] {
             // The comparison is a bool, which to_string turns into "1" for a null handle and "0"
             // for any other.
             return std::to_string(KV_createJSONWithUtilities(json.c_str(), nullptr) == nullptr);
         },
         "1"},
        {"KV_createStandardJSONWithUtilities table",
         [&] {
             return std::to_string(KV_createStandardJSONWithUtilities(json.c_str(), nullptr) ==
                                   nullptr);
         },
         "1"},
        {"KV_createINIWithUtilities table",
         [&] { return std::to_string(KV_createINIWithUtilities(ini.c_str(), nullptr) == nullptr); },
         "1"},
        // a null JSON path is the empty path: on a standard handle the whole document
        {"KV_getDoubleFromJSON path",
         [&] { return number(KV_getDoubleFromJSON(standard, nullptr)); }, elementError("", json)},
        {"KV_getIntFromJSON path", [&] { return number(KV_getIntFromJSON(plain, nullptr)); },
         elementError("", dialect)},
        {"KV_getStringFromJSON path",
         [&] { return std::string(KV_getStringFromJSON(standard, nullptr)); },
         elementError("", json)},
        {"KV_hasElementInJSON path",
         [&] { return std::to_string(KV_hasElementInJSON(standard, nullptr)); }, "1"},
        {"KV_hasElementInJSON path, dialect",
         [&] { return std::to_string(KV_hasElementInJSON(plain, nullptr)); }, "1"},
        {"KV_getBooleanFromJSON path",
         [&] { return std::to_string(KV_getBooleanFromJSON(standard, nullptr)); },
         elementError("", json)},
        {"KV_getArraySizeFromJSON path",
         [&] { return std::to_string(KV_getArraySizeFromJSON(standard, nullptr)); },
         arrayError("", json)},
        {"KV_getDoubleArrayFromJSON path",
         [&] {
             // The storage is real here, so the null path is the only thing left to report.
             double values[2];
             KV_getDoubleArrayFromJSON(standard, nullptr, values, 2);
             return none;
         },
         arrayError("", json)},
        {"KV_getDoubleArrayFromJSON values",
         [&] {
             // The length asked for is the true length of "curve", so the report can't be about a
             // wrong count.
             KV_getDoubleArrayFromJSON(standard, "curve", nullptr, 2);
             return none;
         },
         noStorage("curve", json)},
        {"KV_getIntArrayFromJSON values",
         [&] {
             KV_getIntArrayFromJSON(standard, "curve", nullptr, 2);
             return none;
         },
         noStorage("curve", json)},
        {"KV_getBooleanArrayFromJSON values",
         [&] {
             // The elements are the numbers 1 and 2, yet the expected report names the missing
             // storage and not their kind.
             KV_getBooleanArrayFromJSON(standard, "curve", nullptr, 2);
             return none;
         },
         noStorage("curve", json)},
        {"KV_getStringArrayFromJSON values",
         [&] {
             KV_getStringArrayFromJSON(standard, "curve", nullptr, 2);
             return none;
         },
         noStorage("curve", json)},
        // no value is to be written: the array's own message, as with any storage
        {"KV_getDoubleArrayFromJSON values, none asked for",
         [&] {
             // With a count of 0 the null pointer doesn't matter: the report is that the array has
             // 2 elements where 0 were asked for.
             KV_getDoubleArrayFromJSON(standard, "curve", nullptr, 0);
             return none;
         },
         arrayLengthError("curve", json, 2, 0)},
        {"KV_getMatrixSizeFromJSON rows",
         [&] {
             KV_getMatrixSizeFromJSON(standard, "table", nullptr, &columns);
             return none;
         },
         noStorage("table", json)},
        {"KV_getMatrixSizeFromJSON columns",
         [&] {
             KV_getMatrixSizeFromJSON(standard, "table", &rows, nullptr);
             return none;
         },
         noStorage("table", json)},
        {"KV_getMatrixSizeFromJSON path",
         [&] {
             KV_getMatrixSizeFromJSON(standard, nullptr, &rows, &columns);
             return none;
         },
         arrayError("", json)},
        {"KV_getDoubleMatrixFromJSON values",
         [&] {
             // One row of two columns is the true shape of "table", which leaves the null storage
             // as the only fault in the call.
             KV_getDoubleMatrixFromJSON(standard, "table", nullptr, 1, 2);
             return none;
         },
         noStorage("table", json)},
        {"KV_getIntMatrixFromJSON values",
         [&] {
             KV_getIntMatrixFromJSON(standard, "table", nullptr, 1, 2);
             return none;
         },
         noStorage("table", json)},
        // a null handle writes nothing through a null pointer either
        {"KV_getMatrixSizeFromJSON null handle, rows and columns",
         [] {
             // Nothing can be read back here, so the fixed "0" stands for a call that returned
             // without a report and without a store through null.
             KV_getMatrixSizeFromJSON(nullptr, "table", nullptr, nullptr);
             return std::string("0");
         },
         "0"},
        // a null key or section is the empty one: the section "" holds the lines before the
        // first header, the same in every getter
        {"KV_getDoubleFromINI key",
         [&] { return number(KV_getDoubleFromINI(handle, nullptr, "pump")); }, keyError("", ini)},
        {"KV_getDoubleFromINI section",
         [&] { return number(KV_getDoubleFromINI(handle, "top", nullptr)); }, number(7)},
        {"KV_getIntFromINI key and section",
         [&] { return number(KV_getIntFromINI(handle, nullptr, nullptr)); }, keyError("", ini)},
        {"KV_getStringFromINI section",
         [&] { return std::string(KV_getStringFromINI(handle, "top", nullptr)); }, "7"},
        {"KV_getStringFromINI key",
         [&] { return std::string(KV_getStringFromINI(handle, nullptr, "pump")); },
         keyError("", ini)},
        {"KV_hasKeyInINI key",
         [&] { return std::to_string(KV_hasKeyInINI(handle, nullptr, "pump")); }, "0"},
        {"KV_hasKeyInINI section",
         [&] { return std::to_string(KV_hasKeyInINI(handle, "top", nullptr)); }, "1"},
        {"KV_hasSectionInINI section",
         [&] { return std::to_string(KV_hasSectionInINI(handle, nullptr)); }, "1"},
        {"KV_getBooleanFromINI key",
         [&] { return std::to_string(KV_getBooleanFromINI(handle, nullptr, "pump")); },
         keyError("", ini)},
        {"KV_getArraySizeFromINI key",
         [&] { return std::to_string(KV_getArraySizeFromINI(handle, nullptr, "pump")); },
         keyError("", ini)},
        {"KV_getDoubleArrayFromINI values",
         [&] {
             // The INI getters take the key before the section, and "curve" has the two values
             // asked for.
             KV_getDoubleArrayFromINI(handle, "curve", "pump", nullptr, 2);
             return none;
         },
         noStorage("curve", ini)},
        {"KV_getIntArrayFromINI values",
         [&] {
             KV_getIntArrayFromINI(handle, "curve", "pump", nullptr, 2);
             return none;
         },
         noStorage("curve", ini)},
        {"KV_getBooleanArrayFromINI values",
         [&] {
             KV_getBooleanArrayFromINI(handle, "curve", "pump", nullptr, 2);
             return none;
         },
         noStorage("curve", ini)},
        {"KV_getStringArrayFromINI values",
         [&] {
             KV_getStringArrayFromINI(handle, "curve", "pump", nullptr, 2);
             return none;
         },
         noStorage("curve", ini)},
        {"KV_getStringArrayFromINI key",
         [&] {
             // Real storage for two texts, so that the report is about the empty key and not about
             // the place for results.
             const char* texts[2];
             KV_getStringArrayFromINI(handle, nullptr, "pump", texts, 2);
             return none;
         },
         keyError("", ini)},
        // the tables: a null path or section is the empty one, a null column name the empty
        // name
        {"KV_createJSONTable path",
         [&] {
             // Should the create return a table after all, it is destroyed at once and the case
             // fails without leaving it behind. The null path makes the whole document the table,
             // and its first member "pump" is an object, not a column of numbers.
             KV_destroyJSONTable(KV_createJSONTable(standard, nullptr, 1, 1));
             return none;
         },
         "Error when reading table \"\" from file \"" + json +
             "\": column \"pump\" is not an array of numbers\n"},
        {"KV_createINITable section",
         [&] {
             // The section "" holds only "top = 7", which makes one column where a table needs
             // two.
             KV_destroyINITable(KV_createINITable(handle, nullptr, 1, 1));
             return none;
         },
         "Error when reading table \"\" from file \"" + ini + "\": fewer than 2 columns\n"},
        {"KV_getColumnFromJSONTable name",
         [&] {
             void* table = KV_createJSONTable(standard, "named", 1, 1);
             std::string column;
             // The lookup gets a reportOf of its own inside the case, so that its report is caught
             // here and the table can still be destroyed before the text is handed on.
             std::string report = reportOf(
                 [&] { column = std::to_string(KV_getColumnFromJSONTable(table, nullptr)); });
             KV_destroyJSONTable(table);
             return report.empty() ? column : report;
         },
         "Error when reading table \"named\" from file \"" + json +
             "\": there is no column named \"\"\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        std::string given;
        std::string report = reportOf([&] { given = row.call(); });
        // A report takes precedence over the result, so a case that expects a plain value also
        // fails when its call makes a report.
        EXPECT_EQ(report == none ? given : report, row.expected);
    }
    KV_destroyJSON(standard);
    KV_destroyJSON(plain);
    KV_destroyINI(handle);
}

}  // namespace
