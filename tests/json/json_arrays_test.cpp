// What a JSON file holds beyond single values, through the exports and the stand-in host:
// existence checks, booleans, arrays of every element kind and tables, on standard handles
// and on dialect handles (which keep no array elements), with the exact messages of every
// failure, and that a failing string array leaves no string behind.
#include "KV_JsonReader.h"

#include "expected_reports.h"
#include "fault_injection.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

namespace {

// One shared document answers a table of rows, each giving a getter, a path and the size asked
// for. outcomeOf makes the call and turns its values or its report into one string, which is
// compared with the row's expected text once the file's path has taken the place of FILE. The
// later tests write small documents of their own for what a string cannot show: buffers left
// untouched, strings left with the host and allocations that fail. A handle is created through the
// exports and destroyed at the end of the test that made it.
const char* const ARRAYS_TEXT = R"({
  "empty": [],
  "one": [2.5],
  "reals": [1, -2.5, 3e2, "4.25", 1e400],
  "ints": [1, -2, 2147483648, "7"],
  "bools": [true, false, "true", "false"],
  "mixed": [1, "x", true],
  "objects": [{"a": 1}],
  "names": ["a", "b\u00e9", ""],
  "nul": ["ok", "a\u0000b"],
  "curve": [[0, 1.5], [1, 2.5], [2, 4.0]],
  "ragged": [[1, 2], [3]],
  "notRows": [[1, 2], 3],
  "emptyRows": [[], []],
  "cells": [[1, "x"], [2, {"b": 2}]],
  "deep": {"table": [[1, 2, 3], [4, 5, 6]], "name.dotted": [7]},
  "flag": true, "off": false, "text": "true", "spaced": "true ", "word": "yes",
  "number": 1, "nothing": null,
  "obj": {"inner": 1}
})";

// Each value stands for one export. A new one needs a case in both switches of outcomeOf, the
// first to make the call and the second to print its result; without the second it ends as "(no
// getter)".
enum Getter {
    HAS,
    BOOLEAN,
    SIZE,
    REALS,
    INTEGERS,
    BOOLEANS,
    STRINGS,
    TABLE_SIZE,
    REAL_TABLE,
    INTEGER_TABLE,
};

// to_chars gives the shortest digits that read back as the same double, so 4.0 prints as "4", 3e2
// as "300" and an overflowed 1e400 as "inf". It writes no terminating NUL, so the string's end
// comes from the returned pointer. The longest such text of a double has 24 characters, which fits
// in 32.
std::string realText(double real)
{
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, real).ptr);
}

// show must return a std::string, since the separator before it is a plain literal. The blank is
// left out while text is still empty, so a leading element shown as nothing would vanish; strings
// are therefore shown in brackets. No values give the empty string.
template <typename Value, typename Show>
std::string joined(const std::vector<Value>& values, Show show)
{
    std::string text;
    for (const Value& value : values) {
        text += (text.empty() ? "" : " ") + show(value);
    }
    return text;
}

// What the getter gives for path: a number, the elements joined by blanks (strings in
// brackets), "rows x columns", or the whole report. n is the length asked for; a table is
// asked for n rows of columns.
std::string outcomeOf(void* handle, Getter getter, const char* path, int n = 0, int columns = 0)
{
    int number = 0;
    int rows = 0;
    // The room for the getter's output, counted so that a negative length gives no cells and an
    // array, whose columns are 0, counts as one column: n = 5 gives 5 cells, 3 rows of 2 give 6,
    // and 0 rows of 5 give none. The getter still receives n itself, so a length of -1 reaches its
    // check unchanged.
    size_t cells =
        static_cast<size_t>(n > 0 ? n : 0) * static_cast<size_t>(columns > 0 ? columns : 1);
    std::vector<double> reals(cells);
    std::vector<int> integers(cells);
    std::vector<const char*> strings(cells);
    bool reported = endsWithReport([&] {
        switch (getter) {
        case HAS: number = KV_hasElementInJSON(handle, path); break;
        case BOOLEAN: number = KV_getBooleanFromJSON(handle, path); break;
        case SIZE: number = KV_getArraySizeFromJSON(handle, path); break;
        case REALS: KV_getDoubleArrayFromJSON(handle, path, reals.data(), n); break;
        case INTEGERS: KV_getIntArrayFromJSON(handle, path, integers.data(), n); break;
        case BOOLEANS: KV_getBooleanArrayFromJSON(handle, path, integers.data(), n); break;
        case STRINGS: KV_getStringArrayFromJSON(handle, path, strings.data(), n); break;
        // The column count goes into number and the row count into rows, and both are printed
        // below in the order rows, columns.
        case TABLE_SIZE: KV_getMatrixSizeFromJSON(handle, path, &rows, &number); break;
        case REAL_TABLE: KV_getDoubleMatrixFromJSON(handle, path, reals.data(), n, columns); break;
        case INTEGER_TABLE:
            KV_getIntMatrixFromJSON(handle, path, integers.data(), n, columns);
            break;
        }
    });
    // This must come before any value is printed: after a report the buffers may be filled in
    // part, and a string never given is still a null pointer, from which no std::string can be
    // made.
    if (reported) {
        return lastHostReport();
    }
    // std::to_string is overloaded and cannot be passed to joined by its name alone; the lambda
    // picks the int version.
    auto integerText = [](int value) { return std::to_string(value); };
    switch (getter) {
    case HAS:
    case BOOLEAN:
    case SIZE: return std::to_string(number);
    case REALS:
    case REAL_TABLE: return joined(reals, realText);
    case INTEGERS:
    case BOOLEANS:
    case INTEGER_TABLE: return joined(integers, integerText);
    case STRINGS:
        // The brackets keep an empty string visible, as in "[a] [b] []".
        return joined(strings, [](const char* text) { return "[" + std::string(text) + "]"; });
    case TABLE_SIZE: return std::to_string(rows) + " x " + std::to_string(number);
    }
    // Reached only by a value without a case above; it gives every path a return.
    return "(no getter)";
}

// The single-value getters ignore n and columns, and arrays leave columns at 0. expected is a
// std::string because many rows build it by calling the helpers that compose a report.
struct ArrayRow {
    const char* id;
    Getter getter;
    const char* path;
    int n;                 // elements or rows asked for
    int columns;           // tables: columns asked for
    std::string expected;  // FILE stands for the file's path
};

// Must stay above STANDARD_ROWS: both are initialized at run time, in the order they are written,
// and the rows build their reports from this name.
const std::string FILE_NAME = "FILE";

// Elements are read in order and the first that fails is named. In "cells" that is "x" at [0][1],
// before the object at [1][1] is reached. Lengths are reported as found, then expected: "ragged"
// has a first row of 2, so its second row gives 1 and 2, while "curve" asked for 3 columns fails
// at its first row with 2 and 3. 2147483648 is one more than the largest int and reads as
// 2147483647. Where a path is a pointer, the failing element is named as a pointer too.
const ArrayRow STANDARD_ROWS[] = {
    {"has a number", HAS, "number", 0, 0, "1"},
    {"has null", HAS, "nothing", 0, 0, "1"},
    {"has an object", HAS, "obj", 0, 0, "1"},
    {"has an array", HAS, "curve", 0, 0, "1"},
    {"has an element", HAS, "curve[1][0]", 0, 0, "1"},
    {"has by pointer", HAS, "/deep/table/1/2", 0, 0, "1"},
    {"has the document", HAS, "", 0, 0, "1"},
    {"has not a name", HAS, "missing", 0, 0, "0"},
    {"has not past the end", HAS, "curve[3]", 0, 0, "0"},
    {"has not below a value", HAS, "obj.inner.x", 0, 0, "0"},

    {"boolean true", BOOLEAN, "flag", 0, 0, "1"},
    {"boolean false", BOOLEAN, "off", 0, 0, "0"},
    {"boolean in a string", BOOLEAN, "text", 0, 0, "1"},
    {"boolean element", BOOLEAN, "bools[1]", 0, 0, "0"},
    {"boolean with a blank", BOOLEAN, "spaced", 0, 0, booleanError("true ", FILE_NAME)},
    {"boolean yes", BOOLEAN, "word", 0, 0, booleanError("yes", FILE_NAME)},
    {"boolean number", BOOLEAN, "number", 0, 0, booleanError("1", FILE_NAME)},
    {"boolean null", BOOLEAN, "nothing", 0, 0, booleanError("null", FILE_NAME)},
    {"boolean object", BOOLEAN, "obj", 0, 0, elementError("obj", FILE_NAME)},
    {"boolean missing", BOOLEAN, "missing", 0, 0, elementError("missing", FILE_NAME)},

    {"size empty", SIZE, "empty", 0, 0, "0"},
    {"size one", SIZE, "one", 0, 0, "1"},
    {"size of a table", SIZE, "curve", 0, 0, "3"},
    {"size of a row", SIZE, "curve[0]", 0, 0, "2"},
    {"size by pointer", SIZE, "/deep/table", 0, 0, "2"},
    {"size of a dotted name", SIZE, "/deep/name.dotted", 0, 0, "1"},
    {"size of a value", SIZE, "flag", 0, 0, arrayError("flag", FILE_NAME)},
    {"size of an object", SIZE, "obj", 0, 0, arrayError("obj", FILE_NAME)},
    {"size missing", SIZE, "missing", 0, 0, elementError("missing", FILE_NAME)},

    {"reals", REALS, "reals", 5, 0, "1 -2.5 300 4.25 inf"},
    {"reals none", REALS, "empty", 0, 0, ""},
    {"reals too few", REALS, "reals", 4, 0, arrayLengthError("reals", FILE_NAME, 5, 4)},
    {"reals too many", REALS, "one", 2, 0, arrayLengthError("one", FILE_NAME, 1, 2)},
    {"reals a negative length", REALS, "empty", -1, 0, arrayLengthError("empty", FILE_NAME, 0, -1)},
    {"reals a word", REALS, "mixed", 3, 0, doubleError("x", FILE_NAME, "mixed[1]")},
    // an element named as the path names its array
    {"reals a word by pointer", REALS, "/mixed", 3, 0, doubleError("x", FILE_NAME, "/mixed/1")},
    {"reals true", REALS, "bools", 4, 0, doubleError("true", FILE_NAME, "bools[0]")},
    {"reals an object", REALS, "objects", 1, 0, elementError("objects[0]", FILE_NAME)},
    {"reals a row", REALS, "/deep/table", 2, 0, elementError("/deep/table/0", FILE_NAME)},
    {"reals of a value", REALS, "number", 1, 0, arrayError("number", FILE_NAME)},

    {"integers saturate", INTEGERS, "ints", 4, 0, "1 -2 2147483647 7"},
    {"integers a real", INTEGERS, "reals", 5, 0, intError("-2.5", FILE_NAME, "reals[1]")},

    {"booleans", BOOLEANS, "bools", 4, 0, "1 0 1 0"},
    {"booleans a number", BOOLEANS, "reals", 5, 0, booleanError("1", FILE_NAME, "reals[0]")},

    {"strings", STRINGS, "names", 3, 0, "[a] [b\xc3\xa9] []"},
    {"strings of numbers", STRINGS, "reals", 5, 0, "[1] [-2.5] [3e2] [4.25] [1e400]"},
    {"strings a NUL", STRINGS, "nul", 2, 0,
     "Error when reading element \"nul[1]\" from file \"FILE\": the string holds a NUL "
     "character (\\u0000)\n"},
    {"strings too few", STRINGS, "names", 2, 0, arrayLengthError("names", FILE_NAME, 3, 2)},

    {"table size", TABLE_SIZE, "curve", 0, 0, "3 x 2"},
    {"table size by pointer", TABLE_SIZE, "/deep/table", 0, 0, "2 x 3"},
    {"table size no rows", TABLE_SIZE, "empty", 0, 0, "0 x 0"},
    {"table size empty rows", TABLE_SIZE, "emptyRows", 0, 0, "2 x 0"},
    {"table size ragged", TABLE_SIZE, "ragged", 0, 0,
     arrayLengthError("ragged[1]", FILE_NAME, 1, 2)},
    {"table size a row no array", TABLE_SIZE, "notRows", 0, 0, arrayError("notRows[1]", FILE_NAME)},
    {"table size the first row", TABLE_SIZE, "reals", 0, 0, arrayError("reals[0]", FILE_NAME)},
    {"table size ragged by pointer", TABLE_SIZE, "/ragged", 0, 0,
     arrayLengthError("/ragged/1", FILE_NAME, 1, 2)},
    {"table size of a value", TABLE_SIZE, "flag", 0, 0, arrayError("flag", FILE_NAME)},

    {"real table", REAL_TABLE, "curve", 3, 2, "0 1.5 1 2.5 2 4"},
    {"real table too few rows", REAL_TABLE, "curve", 2, 2,
     arrayLengthError("curve", FILE_NAME, 3, 2)},
    {"real table other columns", REAL_TABLE, "curve", 3, 3,
     arrayLengthError("curve[0]", FILE_NAME, 2, 3)},
    {"real table ragged", REAL_TABLE, "ragged", 2, 2,
     arrayLengthError("ragged[1]", FILE_NAME, 1, 2)},
    {"real table a row no array", REAL_TABLE, "notRows", 2, 2, arrayError("notRows[1]", FILE_NAME)},
    {"real table a word", REAL_TABLE, "cells", 2, 2, doubleError("x", FILE_NAME, "cells[0][1]")},
    {"real table no rows", REAL_TABLE, "empty", 0, 5, ""},
    {"integer table by pointer", INTEGER_TABLE, "/deep/table", 2, 3, "1 2 3 4 5 6"},
    {"integer table a real", INTEGER_TABLE, "curve", 3, 2,
     intError("1.5", FILE_NAME, "curve[0][1]")},
};

using JsonArraysTest = NothingLeftAllocatedTest;

TEST_F(JsonArraysTest, EachGetterGivesItsValuesOrReport)
{
    std::string path = writeTestFile("arrays.json", ARRAYS_TEXT);
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = KV_createStandardJSON(path.c_str()); }))
        << lastHostReport();
    // All rows share one handle, so a row that follows a report also shows that the failed call
    // left the handle usable.
    for (const ArrayRow& row : STANDARD_ROWS) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(outcomeOf(handle, row.getter, row.path, row.n, row.columns),
                  withFile(row.expected, path));
    }
    // the element that stops a table is named by both its indices
    std::string cells = writeTestFile("cells.json", R"({"t": [[1, 2], [3, {}]]})");
    // The shared document cannot show this, because the text in its "cells" stops the call in the
    // first row. Here 1, 2 and 3 convert and the empty object in the last cell fails.
    void* cellsHandle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { cellsHandle = KV_createStandardJSON(cells.c_str()); }));
    EXPECT_EQ(outcomeOf(cellsHandle, REAL_TABLE, "t", 2, 2), elementError("t[1][1]", cells));
    EXPECT_EQ(outcomeOf(cellsHandle, REAL_TABLE, "/t", 2, 2), elementError("/t/1/1", cells));
    KV_destroyJSON(cellsHandle);
    KV_destroyJSON(handle);
}

// The handle comes from KV_createJSON, but outcomeOf calls the same exports as for a standard
// handle. Names, objects and booleans are answered alike; the array and table getters can only
// report.
TEST_F(JsonArraysTest, DialectHandlesCheckNamesAndBooleansButHoldNoArrays)
{
    std::string path = writeTestFile("arrays-dialect.json", R"({
  "flag": true,
  "word": "yes",
  "obj": {"inner": "1"},
  "curve": [
    1,
    2
  ]
})");
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = KV_createJSON(path.c_str()); }));
    // The arrays are asked for with 2 elements, the number "curve" has in the file, so the report
    // concerns the kind of value and not its length. A missing name gets the same array error
    // here, where a standard handle reports a missing element.
    const ArrayRow rows[] = {
        {"has a value", HAS, "obj.inner", 0, 0, "1"},
        {"has an object", HAS, "obj", 0, 0, "1"},
        {"has the root", HAS, "", 0, 0, "1"},
        {"has not a name", HAS, "obj.other", 0, 0, "0"},
        {"has not below a value", HAS, "obj.inner.x", 0, 0, "0"},
        {"boolean", BOOLEAN, "flag", 0, 0, "1"},
        {"boolean yes", BOOLEAN, "word", 0, 0, booleanError("yes", FILE_NAME)},
        {"size", SIZE, "curve", 0, 0, arrayError("curve", FILE_NAME)},
        {"size missing", SIZE, "missing", 0, 0, arrayError("missing", FILE_NAME)},
        {"reals", REALS, "curve", 2, 0, arrayError("curve", FILE_NAME)},
        {"strings", STRINGS, "curve", 2, 0, arrayError("curve", FILE_NAME)},
        {"table size", TABLE_SIZE, "curve", 0, 0, arrayError("curve", FILE_NAME)},
        {"real table", REAL_TABLE, "curve", 2, 2, arrayError("curve", FILE_NAME)},
    };
    for (const ArrayRow& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(outcomeOf(handle, row.getter, row.path, row.n, row.columns),
                  withFile(row.expected, path));
    }
    KV_destroyJSON(handle);
}

TEST_F(JsonArraysTest, NullHandlesGiveZeroAndFillNothing)
{
    // The starting values differ from the 0 that a call might store, so a write would show.
    double real = -1.0;
    int integer = -1;
    const char* text = nullptr;
    int rows = -1;
    int columns = -1;
    // A null handle is no error to the host: each call returns without a report.
    EXPECT_FALSE(endsWithReport([&] {
        EXPECT_EQ(KV_hasElementInJSON(nullptr, "a"), 0);
        EXPECT_EQ(KV_getBooleanFromJSON(nullptr, "a"), 0);
        EXPECT_EQ(KV_getArraySizeFromJSON(nullptr, "a"), 0);
        KV_getDoubleArrayFromJSON(nullptr, "a", &real, 1);
        KV_getIntArrayFromJSON(nullptr, "a", &integer, 1);
        KV_getBooleanArrayFromJSON(nullptr, "a", &integer, 1);
        KV_getStringArrayFromJSON(nullptr, "a", &text, 1);
        KV_getMatrixSizeFromJSON(nullptr, "a", &rows, &columns);
        KV_getDoubleMatrixFromJSON(nullptr, "a", &real, 1, 1);
        KV_getIntMatrixFromJSON(nullptr, "a", &integer, 1, 1);
    }));
    EXPECT_EQ(real, -1.0);
    EXPECT_EQ(integer, -1);
    EXPECT_EQ(text, nullptr);
    // The size getter is the exception and sets both counts to 0, so a caller that sizes its
    // buffer from them asks for no cells.
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 0);
}

TEST_F(JsonArraysTest, AFailingStringArrayLeavesNoStringBehind)
{
    std::string path = writeTestFile("strings.json", R"({"s": ["a", "b", {}, "d"]})");
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = KV_createStandardJSON(path.c_str()); }));
    // Counted after the load, so that only the strings of the failing call could change it. "a"
    // and "b" stand before the object at index 2 that stops the call.
    size_t before = countHostStrings();
    EXPECT_EQ(outcomeOf(handle, STRINGS, "s", 4), elementError("s[2]", path));
    EXPECT_EQ(countHostStrings(), before);
    // nor does it write a value, not even the texts before the failing element
    const char* const untouched = "untouched";
    const char* values[4] = {untouched, untouched, untouched, untouched};
    EXPECT_TRUE(endsWithReport([&] { KV_getStringArrayFromJSON(handle, "s", values, 4); }));
    for (const char* value : values) {
        // This compares addresses, not characters. The named pointer makes that exact, since two
        // equal literals need not share one address.
        EXPECT_EQ(value, untouched);
    }
    KV_destroyJSON(handle);
}

// Both buffers start with a marker value, the getter fails on purpose, and then every slot is
// checked in both directions: those before the failing element must have changed, and the rest
// must still hold the marker. The buffer of the other type must not change at all.
TEST_F(JsonArraysTest, AFailingCallLeavesTheValuesFromTheFailingElementOnAsTheyWere)
{
    // the contract both readers keep: the elements before the one that fails may be written,
    // no other; a failed conversion leaves no part of its number behind
    std::string path = writeTestFile("partial.json", R"({"r": [1.5, 2.5, "3x", 4.5],
        "i": [1, 2, 3.5, 4], "t": [[1, 2], [3, "x"]], "b": [true, "no", false]})");
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = KV_createStandardJSON(path.c_str()); }));
    // No document value and no boolean result equals -7, and it is exact both as a double and as
    // an int, so one constant marks both buffers.
    constexpr double UNTOUCHED = -7.0;
    struct Row {
        const char* id;
        Getter getter;
        const char* path;
        int n;
        int columns;
        // In "t" the values 1, 2 and 3 are stored row after row before "x" fails, which makes 3.
        // In "r" the text "3x" leaves no 3 in its slot, which makes 2. Asking for 3 of the 4
        // elements of "r" fails on the length before anything is stored, which makes 0.
        size_t written;  // the values before the failing element
    };
    const Row rows[] = {
        {"reals", REALS, "r", 4, 0, 2},
        {"integers", INTEGERS, "i", 4, 0, 2},
        {"booleans", BOOLEANS, "b", 3, 0, 1},
        {"a table row after row", REAL_TABLE, "t", 2, 2, 3},
        {"the length checked first", REALS, "r", 3, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // The size stays 4 even for the rows that ask for 3, so the slot past the requested length
        // is checked as well.
        std::vector<double> reals(4, UNTOUCHED);
        std::vector<int> integers(4, static_cast<int>(UNTOUCHED));
        bool reported = endsWithReport([&] {
            switch (row.getter) {
            case REALS: KV_getDoubleArrayFromJSON(handle, row.path, reals.data(), row.n); break;
            case INTEGERS: KV_getIntArrayFromJSON(handle, row.path, integers.data(), row.n); break;
            case BOOLEANS:
                KV_getBooleanArrayFromJSON(handle, row.path, integers.data(), row.n);
                break;
            // Serves the table row, the only other getter in rows; a row with a further getter
            // needs a case of its own.
            default:
                KV_getDoubleMatrixFromJSON(handle, row.path, reals.data(), row.n, row.columns);
                break;
            }
        });
        ASSERT_TRUE(reported);
        bool intoReals = row.getter == REALS || row.getter == REAL_TABLE;
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "element " << i);
            // An equality of two conditions, so a value missing before the failing element fails
            // the test just as a value written after it does.
            EXPECT_EQ(reals[i] != UNTOUCHED, intoReals && i < row.written);
            EXPECT_EQ(integers[i] != static_cast<int>(UNTOUCHED), !intoReals && i < row.written);
        }
    }
    KV_destroyJSON(handle);
}

TEST_F(JsonArraysTest, AllocationFailuresOfLongPathsAreReported)
{
    // a pointer beyond the short copy on the stack is copied to the heap to be decoded, and a
    // dialect path is cut into segments in a copy
    std::string name(300, 'n');
    std::string standard =
        writeTestFile("long-standard.json", "{\"" + name + "\": [\"a\", \"b\"], \"flag\": true}");
    std::string dialect = writeTestFile("long-dialect.json", "{\"" + name + "\": \"1\"}");
    void* standardHandle = nullptr;
    void* dialectHandle = nullptr;
    ASSERT_FALSE(endsWithReport([&] {
        standardHandle = KV_createStandardJSON(standard.c_str());
        dialectHandle = KV_createJSON(dialect.c_str());
    }));
    std::string pointer = "/" + name;
    size_t before = countHostStrings();
    const char* values[2] = {};
    // The helper works with calls that return a handle. This getter returns nothing, so the lambda
    // gives back null and the check ignores its argument and reads the captured values instead.
    expectAllocationFailuresReported(
        [&]() -> void* {
            KV_getStringArrayFromJSON(standardHandle, pointer.c_str(), values, 2);
            return nullptr;
        },
        [&](void*) { EXPECT_STREQ(values[1], "b"); });
    // Only the call that succeeded may leave strings with the host, its "a" and "b". An attempt
    // that failed after making one would raise the count beyond two.
    EXPECT_EQ(countHostStrings(), before + 2);
    int found = 0;
    for (void* handle : {standardHandle, dialectHandle}) {
        // Both choices are strings that outlive the loop, so the reference binds without a copy
        // and the path's text stays valid through the repeated calls.
        const std::string& path = handle == standardHandle ? pointer : name;
        // A lookup that runs out of memory must report it: an answer of 0 would look the same as a
        // name that is not there.
        expectAllocationFailuresReported(
            [&]() -> void* {
                found = KV_hasElementInJSON(handle, path.c_str());
                return nullptr;
            },
            [&](void*) { EXPECT_EQ(found, 1); });
    }
    KV_destroyJSON(standardHandle);
    KV_destroyJSON(dialectHandle);
}

}  // namespace
