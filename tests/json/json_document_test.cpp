// Standard JSON handles through the exports and the stand-in host: one table of files, paths
// and what each getter gives (dotted paths, indices, pointers, duplicates, every value kind),
// the messages of files that are not JSON, and that every failure leaves nothing allocated.
#include "KV_JsonReader.h"
#include "json_document.h"

#include "expected_reports.h"
#include "fault_injection.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

// What create reports for the file at path; a failing create must leave nothing allocated.
std::string createReport(const std::string& path)
{
    // The count is taken before the call so that a create ending in a report can be checked
    // against it. The handle plays no part on that branch, so memory the load had taken by then
    // has to be given back by the library itself.
    long before = outstandingAllocations();
    void* handle = nullptr;
    bool reported = endsWithReport([&] { handle = KV_createStandardJSON(path.c_str()); });
    // A create that succeeds where a report was expected hands over a live handle. It is destroyed
    // here so the fixture does not add a leak to the failure, and the returned marker matches none
    // of the expected messages, so the caller's comparison fails.
    if (!reported) {
        KV_destroyJSON(handle);
        return "(no report)";
    }
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
    // cannot stand in a function that returns a string. The report text is still compared by the
    // caller after a mismatch here.
    EXPECT_EQ(outstandingAllocations(), before) << "create kept memory after its report";
    return lastHostReport();
}

enum Getter { GET_STRING, GET_REAL, GET_INT };

// What the getter gives for path: the value as text, a real in the shortest form that reads
// back as the same double, or the whole report.
std::string outcomeOf(void* handle, Getter getter, const char* path)
{
    // The three results live outside the lambda and are captured by reference, so the value
    // outlasts the call. One of them is filled for each getter, and the second switch has to pick
    // the same one.
    double real = 0.0;
    int integer = 0;
    const char* text = nullptr;
    bool reported = endsWithReport([&] {
        switch (getter) {
        case GET_STRING: text = KV_getStringFromJSON(handle, path); break;
        case GET_REAL: real = KV_getDoubleFromJSON(handle, path); break;
        case GET_INT: integer = KV_getIntFromJSON(handle, path); break;
        }
    });
    // The report is tested first, because after one the locals may still hold their start values.
    // A getter that reported would otherwise look as if it had read 0.
    if (reported) {
        return lastHostReport();
    }
    switch (getter) {
    case GET_STRING: return text;
    // to_chars writes no terminator, so the string is built from the start of the buffer to the
    // returned end. The shortest form of a double takes at most 24 characters, so 32 are enough.
    // The text 2.5e-1 comes back as 0.25, and an infinite result as inf.
    case GET_REAL: {
        char digits[32];
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, real).ptr);
    }
    case GET_INT: return std::to_string(integer);
    }
    // Reached when getter holds none of the enumerators. It gives the function a return value on
    // that path too, with a text that no table row expects.
    return "(no getter)";
}

std::string nulError(const std::string& path, const std::string& file)
{
    return "Error when reading element \"" + path + "\" from file \"" + file +
           "\": the string holds a NUL character (\\u0000)\n";
}

std::string notJson(const std::string& file, int line, int column, const std::string& reason)
{
    return "Error: \"" + file + "\" is not valid JSON: line " + std::to_string(line) + ", column " +
           std::to_string(column) + ": " + reason + "\n";
}

using StandardDocumentTest = NothingLeftAllocatedTest;

// The id is used for the failure trace alone. Expected is a std::string because many rows build it
// by a function call, while the other texts are plain literals.
struct LookupRow {
    const char* id;
    const char* path;
    Getter getter;
    std::string expected;  // the value as outcomeOf gives it; a report names FILE for the file
};

// The table is built at program start, before a test has written this file and learned its full
// path. That is why its reports carry a placeholder instead of the path.
const char LOOKUP_FILE[] = "lookups.json";

// Every row reads this one file.
const char LOOKUP_TEXT[] = R"({
  "pump": {
    "name": "Main \"A\" pump",
    "speed": 1450,
    "ratio": 2.5e-1,
    "enabled": true,
    "off": false,
    "spare": null,
    "curve": [[0, 1.2], [10, 3.4]],
    "text number": "2.5",
    "path": "C:\\data\\pump.csv",
    "street": "Stra\u00dfe",
    "empty": "",
    "nul": "a\u0000b",
    "huge": 1e400,
    "big": 99999999999
  },
  "speeds": [10, 20, 30],
  "a.b": {"c[0]": "dotted", "x/y": "slashed", "m~n": "tilde", "~1": "escaped tilde"},
  "": "empty name",
  "twice": 1, "twice": 2,
  "both": {"inner": 1}, "both": "last",
  "deep": [[[["bottom"]]]],
  "objects": [{"id": "first"}, {"id": "second"}]
})";

const LookupRow LOOKUP_ROWS[] = {
    // paths with dots
    {"a member by dotted path", "pump.name", GET_STRING, "Main \"A\" pump"},
    {"a run of dots is one separator", "pump..speed", GET_INT, "1450"},
    {"a missing name", "pump.flow", GET_STRING, elementError("pump.flow", "FILE")},
    {"a name under a value", "pump.speed.x", GET_STRING, elementError("pump.speed.x", "FILE")},
    // indices
    {"an element of an array", "speeds[1]", GET_INT, "20"},
    {"an element of an element", "pump.curve[1][0]", GET_INT, "10"},
    {"a real in a table", "pump.curve[0][1]", GET_REAL, "1.2"},
    {"indices down four levels", "deep[0][0][0][0]", GET_STRING, "bottom"},
    {"a member of an element", "objects[1].id", GET_STRING, "second"},
    {"past the last element", "speeds[3]", GET_INT, elementError("speeds[3]", "FILE")},
    {"a leading zero in an index", "speeds[01]", GET_INT, elementError("speeds[01]", "FILE")},
    {"a negative index", "speeds[-1]", GET_INT, elementError("speeds[-1]", "FILE")},
    {"an empty index", "speeds[]", GET_INT, elementError("speeds[]", "FILE")},
    {"an unclosed index", "speeds[1", GET_INT, elementError("speeds[1", "FILE")},
    {"text after an index", "speeds[1]x", GET_INT, elementError("speeds[1]x", "FILE")},
    {"an index on an object", "pump[0]", GET_STRING, elementError("pump[0]", "FILE")},
    {"an index after a dot", "objects.[0]", GET_STRING, elementError("objects.[0]", "FILE")},
    {"a huge index", "speeds[99999999999999999999999]", GET_INT,
     elementError("speeds[99999999999999999999999]", "FILE")},
    // pointers
    {"a pointer to a member", "/pump/speed", GET_INT, "1450"},
    {"a pointer to an element", "/pump/curve/1/1", GET_REAL, "3.4"},
    {"a pointer to a name holding a dot and a bracket", "/a.b/c[0]", GET_STRING, "dotted"},
    {"~1 in a pointer is a slash", "/a.b/x~1y", GET_STRING, "slashed"},
    {"~0 in a pointer is a tilde", "/a.b/m~0n", GET_STRING, "tilde"},
    {"~01 is a tilde and a one", "/a.b/~01", GET_STRING, "escaped tilde"},
    {"the pointer / names the empty name", "/", GET_STRING, "empty name"},
    {"a tilde before anything else", "/a.b/m~2n", GET_STRING, elementError("/a.b/m~2n", "FILE")},
    {"a pointer index with a leading zero", "/speeds/01", GET_INT,
     elementError("/speeds/01", "FILE")},
    {"a pointer past the end with -", "/speeds/-", GET_INT, elementError("/speeds/-", "FILE")},
    {"a name holding a dot is out of a dotted path's reach", "a.b", GET_STRING,
     elementError("a.b", "FILE")},
    // duplicates
    {"of duplicate names the last wins", "twice", GET_INT, "2"},
    {"a value written after an object of its name", "both", GET_STRING, "last"},
    {"the replaced object is gone", "both.inner", GET_INT, elementError("both.inner", "FILE")},
    // every value kind through every getter
    {"a string", "pump.path", GET_STRING, "C:\\data\\pump.csv"},
    {"a string with a non-ASCII escape", "pump.street", GET_STRING,
     "Stra\xc3\x9f"
     "e"},
    {"a string as a real", "pump.name", GET_REAL, doubleError("Main \"A\" pump", "FILE")},
    {"a string holding a number as a real", "pump.text number", GET_REAL, "2.5"},
    {"a string holding a real as an integer", "pump.text number", GET_INT, intError("2.5", "FILE")},
    {"the empty string as a real", "pump.empty", GET_REAL, "0"},
    {"a number as its text", "pump.ratio", GET_STRING, "2.5e-1"},
    {"a number as a real", "pump.ratio", GET_REAL, "0.25"},
    {"a number with an exponent as an integer", "pump.ratio", GET_INT, intError("2.5e-1", "FILE")},
    {"a number out of the double range", "pump.huge", GET_REAL, "inf"},
    {"an integer beyond 32 bits saturates", "pump.big", GET_INT, "2147483647"},
    {"true as a string", "pump.enabled", GET_STRING, "true"},
    {"true as a real", "pump.enabled", GET_REAL, doubleError("true", "FILE")},
    {"true as an integer", "pump.enabled", GET_INT, intError("true", "FILE")},
    {"false as a string", "pump.off", GET_STRING, "false"},
    {"false as an integer", "pump.off", GET_INT, intError("false", "FILE")},
    {"null as a string", "pump.spare", GET_STRING, "null"},
    {"null as a real", "pump.spare", GET_REAL, doubleError("null", "FILE")},
    // values that cannot be read
    {"a string holding NUL as a string", "pump.nul", GET_STRING, nulError("pump.nul", "FILE")},
    {"a string holding NUL as a real", "pump.nul", GET_REAL, nulError("pump.nul", "FILE")},
    {"a string holding NUL as an integer", "pump.nul", GET_INT, nulError("pump.nul", "FILE")},
    {"an object as a value", "pump", GET_STRING, elementError("pump", "FILE")},
    {"an array as a value", "speeds", GET_REAL, elementError("speeds", "FILE")},
    {"an array by pointer", "/pump/curve/0", GET_INT, elementError("/pump/curve/0", "FILE")},
    {"the empty path names the whole document", "", GET_STRING, elementError("", "FILE")},
};

// FILE in an expected report stands for the file's path.
TEST_F(StandardDocumentTest, EachPathGivesItsValueOrReport)
{
    std::string path = writeTestFile(LOOKUP_FILE, LOOKUP_TEXT);
    void* handle = nullptr;
    // A fatal assertion, because without a handle each of the rows below would fail and hide the
    // real cause.
    ASSERT_FALSE(endsWithReport([&] { handle = KV_createStandardJSON(path.c_str()); }))
        << lastHostReport();
    // One handle serves the whole table, and rows that report stand between rows that give values.
    // A report that damaged the document would therefore show up in the rows after it.
    for (const LookupRow& row : LOOKUP_ROWS) {
        SCOPED_TRACE(row.id);
        // The replacement runs over plain values as well, which changes nothing since none of them
        // holds the word FILE. A new row whose value contains that word would be altered here.
        EXPECT_EQ(outcomeOf(handle, row.getter, row.path), withFile(row.expected, path));
    }
    // The rows are checked with EXPECT, so a failing one does not leave the loop and the handle is
    // still destroyed before the fixture counts allocations.
    KV_destroyJSON(handle);
}

// Expected holds either the value or the marker (report). The marker stands for the element error,
// which needs the path of a file that does not exist yet when the table is built.
struct TopRow {
    const char* id;
    const char* text;
    const char* path;
    Getter getter;
    const char* expected;
};

TEST_F(StandardDocumentTest, AnyValueStandsAtTheTop)
{
    static const TopRow rows[] = {
        {"a number document, the empty path", "  42 ", "", GET_INT, "42"},
        {"a string document, a run of dots", "\"word\"", "..", GET_STRING, "word"},
        {"an array document, an index first", "[1, [2, 3]]", "[1][0]", GET_INT, "2"},
        {"an array document by pointer", "[1, [2, 3]]", "/1/1", GET_INT, "3"},
        {"null document", "null", "", GET_STRING, "null"},
        {"an empty object is no value", "{}", "", GET_STRING, "(report)"},
        {"an empty array has no element", "[]", "[0]", GET_STRING, "(report)"},
        {"comments and a byte-order mark", "\xEF\xBB\xBF// c\n{\"a\": /* c */ 1 # c\n}", "a",
         GET_INT, "1"},
    };
    for (const TopRow& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("top.json", row.text);
        void* handle = nullptr;
        ASSERT_FALSE(endsWithReport([&] { handle = KV_createStandardJSON(path.c_str()); }))
            << lastHostReport();
        std::string expected =
            row.expected == "(report)"s ? elementError(row.path, path) : std::string(row.expected);
        EXPECT_EQ(outcomeOf(handle, row.getter, row.path), expected);
        KV_destroyJSON(handle);
    }
}

TEST_F(StandardDocumentTest, FilesThatAreNotJsonReportWhereAndWhy)
{
    struct Row {
        const char* id;
        std::string text;
        int line;
        int column;
        const char* reason;
    };
    static const Row rows[] = {
        {"a missing comma", "{\n  \"a\": 1\n  \"b\": 2\n}", 3, 3,
         "expected ',' or '}' after an object member"},
        {"an unterminated string", "{\"a\": \"open", 1, 7, "unterminated string"},
        {"an invalid escape", "[\"\\q\"]", 1, 3, "invalid escape \\q"},
        {"a leading zero", "[01]", 1, 2, "leading zero in a number"},
        {"text after the end", "{} x", 1, 4, "text after the end of the document"},
        {"an empty file", "", 1, 1, "the document is empty"},
        {"a trailing comma", "[1,]", 1, 4, "expected a value"},
        {"columns count characters", "[\"\xC3\xA4\xC3\xA4\" 1]", 1, 7,
         "expected ',' or ']' after an array element"},
        // these got "expected a value", with no hint at the encoding
        {"UTF-16 with its mark, least significant byte first", "\xFF\xFE{\0}\0"s, 1, 1,
         "the file is saved as UTF-16; save it as UTF-8"},
        {"UTF-16 with its mark, most significant byte first", "\xFE\xFF\0{\0}"s, 1, 1,
         "the file is saved as UTF-16; save it as UTF-8"},
        {"UTF-16 without a mark", "{\0\n\0}\0"s, 1, 1,
         "the file is saved as UTF-16; save it as UTF-8"},
        {"UTF-16 without a mark, most significant first", "\0[\0]"s, 1, 1,
         "the file is saved as UTF-16; save it as UTF-8"},
        {"UTF-32 with its mark", "\xFF\xFE\0\0{\0\0\0}\0\0\0"s, 1, 1,
         "the file is saved as UTF-32; save it as UTF-8"},
        {"UTF-32 with its mark, most significant first", "\0\0\xFE\xFF\0\0\0{"s, 1, 1,
         "the file is saved as UTF-32; save it as UTF-8"},
        {"UTF-32 without a mark", "[\0\0\0]\0\0\0"s, 1, 1,
         "the file is saved as UTF-32; save it as UTF-8"},
        // short texts with a NUL keep the NUL's reason
        {"a NUL after one character", "1\0"s, 1, 2, "NUL byte in the text"},
        {"a NUL in a short array", "[\0]"s, 1, 2, "NUL byte in the text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("invalid.json", row.text);
        EXPECT_EQ(createReport(path), notJson(path, row.line, row.column, row.reason));
    }
    std::string missing = testFilePath("missing-standard.json");
    EXPECT_EQ(createReport(missing), cannotRead(missing));
}

TEST_F(StandardDocumentTest, DialectAndStandardHandlesShareTheGetters)
{
    // The number is quoted so that both parsers hold the same text for it, and the integer getter
    // has to convert from a string in both documents.
    std::string path = writeTestFile("both.json", "{\"pump\": {\"speed\": \"7\"}}");
    void* dialect = nullptr;
    void* standard = nullptr;
    ASSERT_FALSE(endsWithReport([&] { dialect = KV_createJSON(path.c_str()); }));
    ASSERT_FALSE(endsWithReport([&] { standard = KV_createStandardJSON(path.c_str()); }));
    // The same two calls go to both handles and must give identical outcomes, including the report
    // for a path that ends at an object. The getters get no hint from the caller about which
    // create made the handle.
    for (void* handle : {dialect, standard}) {
        EXPECT_EQ(outcomeOf(handle, GET_INT, "pump.speed"), "7");
        EXPECT_EQ(outcomeOf(handle, GET_STRING, "pump"), elementError("pump", path));
    }
    KV_destroyJSON(dialect);
    KV_destroyJSON(standard);
}

TEST_F(StandardDocumentTest, EveryMemberOfObjectsLargeAndSmallIsFoundAndTheLastNameWins)
{
    // sizes around the one from which an object's names are indexed, at the top and nested;
    // every third name is given again later with another value; the names begin alike
    for (int count : {1, 15, 16, 17, 1000}) {
        SCOPED_TRACE(count);
        // The list keeps a comma after its last entry, which is why another member has to follow
        // wherever it is inserted. A comma before the closing brace would make the document
        // invalid.
        std::string members;
        for (int i = 0; i < count; ++i) {
            members += "\"name_" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        }
        // The names 0, 3, 6 and so on are given a second time with the value negated. With 15
        // names, name_3 appears first as 3 and later as -3, and the lookup must give -3.
        for (int i = 0; i < count; i += 3) {
            members += "\"name_" + std::to_string(i) + "\": " + std::to_string(-i) + ", ";
        }
        // The same members go into the outer object and into inner, so each size is tried at both
        // depths. The members inner and last also take up the trailing commas.
        std::string text = "{" + members + "\"inner\": {" + members + "\"last\": 0}}";
        std::string path = writeTestFile("members.json", text);
        void* handle = nullptr;
        ASSERT_FALSE(endsWithReport([&] { handle = KV_createStandardJSON(path.c_str()); }))
            << lastHostReport();
        for (const std::string& prefix : {std::string("/"), std::string("/inner/")}) {
            for (int i = 0; i < count; ++i) {
                std::string pointer = prefix + "name_" + std::to_string(i);
                // Fatal, so that a broken lookup stops at the first wrong name instead of printing
                // up to two thousand failures. Multiples of three expect the negated value from
                // the second pass.
                ASSERT_EQ(outcomeOf(handle, GET_INT, pointer.c_str()),
                          std::to_string(i % 3 == 0 ? -i : i))
                    << pointer;
            }
            // The first number not used gives a name that shares its beginning with existing ones:
            // for 1000 names it is name_1000, which starts with the whole of name_100.
            std::string missing = prefix + "name_" + std::to_string(count);
            EXPECT_EQ(outcomeOf(handle, GET_INT, missing.c_str()), elementError(missing, path));
        }
        KV_destroyJSON(handle);
    }
}

TEST_F(StandardDocumentTest, AllocationFailuresWhileLoadingAreReported)
{
    // objects and arrays of every size class, nesting deeper than the first open stack,
    // duplicates, escapes, and a string longer than a storage block
    std::string text = "{\"a\": [1, [2, {\"b\": null}], []], \"a\": {}, \"s\": \"x\\ty\", " +
                       std::string("\"deep\": ") + std::string(20, '[') + std::string(20, ']') +
                       ", \"long\": \"" + std::string(3000, 'v') + "\", \"list\": [";
    // This adds forty small objects, {"k0": 0} to {"k39": 39}. The separator goes before each
    // object except the first, so no comma is left before the closing bracket.
    for (int i = 0; i < 40; ++i) {
        text += (i > 0 ? ", {\"k" : "{\"k") + std::to_string(i) + "\": " + std::to_string(i) + "}";
    }
    text += "]}";
    std::string path = writeTestFile("faults.json", text);
    expectAllocationFailuresReported([&] { return KV_createStandardJSON(path.c_str()); },
                                     [](void* handle) {
                                         // The path asks for the last object of the last member.
                                         // Getting 39 shows that the run that succeeded read the
                                         // document to its end. This callback also owns the handle
                                         // and has to destroy it.
                                         EXPECT_EQ(outcomeOf(handle, GET_INT, "list[39].k39"),
                                                   "39");
                                         KV_destroyJSON(handle);
                                     });
}

TEST_F(StandardDocumentTest, ALongPointerIsReadOrItsCopyFailureReported)
{
    // With the slash the pointer is 401 bytes long, which is meant to be more than the getter
    // keeps without allocating; the failure provoked below depends on that.
    std::string name(400, 'n');
    std::string path = writeTestFile("long-name.json", "{\"" + name + "\": 5}");
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = KV_createStandardJSON(path.c_str()); }));
    std::string pointer = "/" + name;
    EXPECT_EQ(outcomeOf(handle, GET_INT, pointer.c_str()), "5");
    EXPECT_EQ(outcomeOf(handle, GET_INT, name.c_str()), "5");  // a dotted path needs no copy
    // The failure is armed directly before the getter, so that it meets the copy of the pointer.
    // It is switched off again before the handle is destroyed.
    failAllocation(1);
    EXPECT_EQ(outcomeOf(handle, GET_INT, pointer.c_str()), memoryError());
    failAllocation(0);
    KV_destroyJSON(handle);
}

TEST_F(StandardDocumentTest, TenMegabytesOfOpenBracketsEndClearly)
{
    constexpr int LENGTH = 10 << 20;
    for (char bracket : {'[', '{'}) {
        SCOPED_TRACE(bracket);
        std::string path = writeTestFile("brackets.json", std::string(LENGTH, bracket));
        // the arrays, which took 42 bytes a level, stop at the level too many
        EXPECT_EQ(createReport(path),
                  bracket == '[' ? tooDeepError(path)
                                 : notJson(path, 1, 2, "expected a member name in double quotes"));
    }
}

// count levels opening with open and closing with close around inner.
std::string nested(size_t count, const std::string& open, const std::string& inner,
                   const std::string& close)
{
    std::string text;
    for (size_t level = 0; level < count; ++level) {
        text += open;
    }
    text += inner;
    for (size_t level = 0; level < count; ++level) {
        text += close;
    }
    return text;
}

TEST_F(StandardDocumentTest, ADocumentNestsAThousandLevelsDeepAndNoMore)
{
    constexpr size_t MOST = STANDARD_DOCUMENT_MAX_DEPTH;
    static_assert(MOST == 1000, "the message names the number");
    struct Row {
        const char* id;
        std::string text;
        bool loads;
    };
    const Row rows[] = {
        {"arrays at the limit", nested(MOST, "[", "7", "]"), true},
        {"arrays one level deeper", nested(MOST + 1, "[", "7", "]"), false},
        {"objects at the limit", nested(MOST, "{\"a\":", "7", "}"), true},
        {"objects one level deeper", nested(MOST + 1, "{\"a\":", "7", "}"), false},
        {"an empty array at the limit", nested(MOST - 1, "[", "[]", "]"), true},
        {"an empty object one level deeper", nested(MOST, "[", "{}", "]"), false},
        // the level too many is refused before an error after it
        {"deeper and left open", std::string(MOST + 1, '['), false},
        {"deeper, then an error", nested(MOST + 1, "[", "7", "]") + " x", false},
        {"many levels in turn, none deeper",
         "[" + nested(MOST - 1, "[", "1", "]") + "," + nested(MOST - 1, "{\"b\":", "2", "}") + "]",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("deep.json", row.text);
        EXPECT_EQ(createReport(path), row.loads ? "(no report)" : tooDeepError(path));
    }
    std::string path = writeTestFile("deep.json", nested(MOST, "{\"a\":", "7", "}"));
    void* handle = KV_createStandardJSON(path.c_str());
    std::string pointer;
    for (size_t level = 0; level < MOST; ++level) {
        pointer += "/a";
    }
    EXPECT_EQ(outcomeOf(handle, GET_INT, pointer.c_str()), "7");
    KV_destroyJSON(handle);
}

// The most heap bytes the load of text held at once, per byte of text.
double peakBytesPerTextByte(const std::string& text)
{
    StandardDocument document;
    resetPeakHeapBytes();
    size_t before = outstandingHeapBytes();
    ReadOutcome outcome = parseStandardDocument(&document, text.c_str(), text.size());
    double perByte =
        static_cast<double>(peakHeapBytes() - before) / static_cast<double>(text.size());
    if (outcome.kind == OUTCOME_OK) {
        releaseHandleStorage(&document.storage);
    }
    return perByte;
}

// Nesting took 42 bytes a level, one byte of text each: a 2 GB file could ask for 84 GB, and
// 10 MB of "[" took 427 MB; values of two bytes in a nested array took 42 bytes a byte too.
// Now levels cost nothing past the limit, and the bound is 25 bytes a byte of text plus a
// constant, for those values: 16 bytes a value in the document and 16 on the stack of pending
// elements, which grows by doubling. The constant is mostly the storage's last block, up to
// 8 MiB, which the bounds of these texts of a few MB include.
TEST_F(StandardDocumentTest, ALoadHoldsAtMostAFewTimesItsTextAtOnce)
{
    // one value more than a power of two, where a doubling stack holds most room unused
    constexpr size_t VALUES = (size_t{1} << 20) + 1;
    auto times = [](const std::string& open, const std::string& piece, size_t count,
                    const std::string& close) {
        std::string text = open;
        for (size_t i = 0; i < count; ++i) {
            text += piece;
        }
        return text + close;
    };
    std::string deepArrays = nested(STANDARD_DOCUMENT_MAX_DEPTH, "[", "0", "]") + ",";
    std::string deepObjects = nested(STANDARD_DOCUMENT_MAX_DEPTH - 1, "{\"\":", "0", "}") + ",";
    struct Row {
        const char* id;
        std::string text;
        double mostPerByte;  // the bound, a little above what the load takes
    };
    const Row rows[] = {
        {"deep arrays, one after another", times("[", deepArrays, 1000, "0]"), 1.0},
        {"deep objects, one after another", times("[", deepObjects, 1000, "0]"), 7.5},
        {"deep arrays left open", std::string(size_t{4} << 20, '['), 1.0},
        {"tiny numbers", times("[", "0,", VALUES, "0]"), 19.0},
        {"tiny numbers in a member", times("{\"a\":[", "0,", VALUES, "0]}"), 31.0},
        {"tiny numbers in arrays of two", times("[", "[0,0],", VALUES, "0]"), 14.0},
        {"empty strings", times("[", "\"\",", VALUES, "0]"), 12.0},
        {"empty arrays", times("[", "[],", VALUES, "0]"), 12.0},
        {"members of one short name", times("{", "\"\":0,", VALUES, "\"\":0}"), 17.0},
        {"objects of one member", times("[", "{\"\":0},", VALUES, "0]"), 12.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        double perByte = peakBytesPerTextByte(row.text);
        EXPECT_LE(perByte, row.mostPerByte);
    }
}

// Names of eight bytes that all have nameHashOf hash, found by undoing the hash's steps from
// chosen 64-bit states; each byte lies in 1 to 127, so that a JSON string can hold it.
std::vector<std::string> namesOfOneHash(uint32_t hash, size_t count)
{
    constexpr uint64_t MULTIPLIER = 0x9e3779b97f4a7c15;
    uint64_t inverse = MULTIPLIER;  // Newton's steps to the multiplier's inverse modulo 2^64
    for (int step = 0; step < 5; ++step) {
        inverse *= 2 - MULTIPLIER * inverse;
    }
    std::vector<std::string> names;
    for (uint64_t low = 0; names.size() < count; ++low) {
        uint64_t mixed = ((uint64_t{hash} << 32) | low) * inverse;
        uint64_t product = mixed ^ (mixed >> 29) ^ (mixed >> 58);  // undoes x ^ (x >> 29)
        uint64_t word = (product * inverse) ^ (9 * MULTIPLIER);
        char bytes[8];
        std::memcpy(bytes, &word, 8);
        if (std::all_of(bytes, bytes + 8, [](char b) { return b > 0; })) {
            names.emplace_back(bytes, 8);
        }
    }
    return names;
}

// name as a JSON string, every byte below 32, a quote and a backslash escaped.
std::string asJsonString(const std::string& name)
{
    std::string text = "\"";
    for (char byte : name) {
        if (byte < 32 || byte == '"' || byte == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
            text += escape;
        } else {
            text += byte;
        }
    }
    return text + "\"";
}

// Names chosen to share one hash put every member into one run of slots, and a load of
// 200,000 of them took 5.4 s, growing with the square of their count.
TEST_F(StandardDocumentTest, NamesOfOneHashCostTheirLoadAFewStepsEach)
{
    std::vector<std::string> flood = namesOfOneHash(0x5eed1e55, 32001);
    for (const std::string& name : flood) {
        ASSERT_EQ(nameHashOf(name.data(), name.size()), 0x5eed1e55U);
    }
    for (size_t count : {2000, 8000, 32000}) {
        for (bool colliding : {true, false}) {
            SCOPED_TRACE(testing::Message() << count << (colliding ? " colliding" : " ordinary"));
            auto nameAt = [&](size_t i) {
                return colliding ? flood[i] : "gain_" + std::to_string(i);
            };
            // every tenth name comes again at the end with its value negated, which wins
            std::string text = "{";
            for (size_t i = 0; i < count; ++i) {
                text += asJsonString(nameAt(i)) + ":" + std::to_string(i) + ",";
            }
            for (size_t i = 0; i < count; i += 10) {
                text += asJsonString(nameAt(i)) + ":-" + std::to_string(i) + ",";
            }
            text += "\"last\":0}";
            StandardDocument document;
            ASSERT_EQ(parseStandardDocument(&document, text.c_str(), text.size()).kind, OUTCOME_OK);
            EXPECT_EQ(memberIndexWork(&document.root), 0U) << "an index before any lookup";
            for (size_t i = 0; i < count; ++i) {
                std::string name = nameAt(i);
                const StandardMember* member =
                    findStandardMember(&document.root, name.data(), name.size());
                ASSERT_NE(member, nullptr) << i;
                std::string expected = (i % 10 == 0 ? "-" : "") + std::to_string(i);
                ASSERT_EQ(std::string(member->value.text, member->value.length), expected) << i;
            }
            std::string absent = nameAt(count);
            EXPECT_EQ(findStandardMember(&document.root, absent.data(), absent.size()), nullptr);
            // the first lookup made the index: at most 129 probes a member, a binary sort of
            // those that found no free slot; ordinary names take about three probes each
            EXPECT_GT(memberIndexWork(&document.root), 0U);
            EXPECT_LE(memberIndexWork(&document.root), (colliding ? 180 : 6) * count);
            releaseHandleStorage(&document.storage);
        }
    }
}

// The index of a large object is made by its first lookup. Where memory for it runs out, that
// lookup reports it, and a later one makes the index and finds what it should; the destroy
// releases whatever the index had taken.
TEST_F(StandardDocumentTest, AnIndexThatRunsOutOfMemoryIsReportedAndMadeLater)
{
    // 300 names of one hash: those after the 129th go to the overflow, nested and at the top
    std::vector<std::string> flood = namesOfOneHash(0x0badcafe, 300);
    std::string members;
    for (size_t i = 0; i < flood.size(); ++i) {
        members += asJsonString(flood[i]) + ":" + std::to_string(i) + ",";
    }
    std::string path =
        writeTestFile("one-hash.json", "{" + members + "\"inner\": {" + members + "\"x\": 0}}");
    // the names that a pointer can hold as they are
    std::vector<size_t> plain;
    for (size_t i = 0; i < flood.size(); ++i) {
        if (flood[i].find_first_of("/~") == std::string::npos) {
            plain.push_back(i);
        }
    }
    ASSERT_GT(plain.size(), 200U);
    std::string first = "/inner/" + flood[plain.back()];
    for (long n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "failing allocation " << n);
        long before = outstandingAllocations();
        void* handle = KV_createStandardJSON(path.c_str());
        ASSERT_NE(handle, nullptr);
        failAllocation(n);
        std::string value = outcomeOf(handle, GET_INT, first.c_str());
        bool injected = allocationFailureInjected();
        failAllocation(0);
        EXPECT_EQ(value, injected ? memoryError() : std::to_string(plain.back()));
        for (const std::string& prefix : {std::string("/"), std::string("/inner/")}) {
            for (size_t i : plain) {
                std::string pointer = prefix + flood[i];
                ASSERT_EQ(outcomeOf(handle, GET_INT, pointer.c_str()), std::to_string(i))
                    << pointer;
            }
        }
        KV_destroyJSON(handle);
        EXPECT_EQ(outstandingAllocations(), before);
        if (!injected) {
            EXPECT_GT(n, 2) << "the index allocated less than its slots and its overflow";
            return;
        }
    }
}

TEST_F(StandardDocumentTest, AHundredMegabyteDocumentOnOneLineLoads)
{
    // a wide object of strings with an escape now and then, and a table, all on one line
    constexpr int MEMBERS = 1'000'000;
    // A member takes 99 characters plus the digits of its number. A million of them come to about
    // 105 million characters, just over the 104857600 that the assertion below asks for, so a
    // shorter filler would fail it.
    const std::string filler(90, 'x');
    std::string text;
    // The reserved 110100480 bytes cover the finished text, so the million appends do not have to
    // move it to a larger buffer.
    text.reserve(size_t{105} << 20);
    text += "{\"table\": [[0, 1.5], [10, 2.5]]";
    for (int i = 0; i < MEMBERS; ++i) {
        // Each sixteenth value ends in the two characters \n, which the parser has to decode to
        // one line feed; the others can be taken as they stand.
        text += ", \"m" + std::to_string(i) + "\": \"" + filler + (i % 16 == 0 ? "\\n\"" : "\"");
    }
    text += "}";
    ASSERT_GE(text.size(), size_t{100} << 20);
    std::string path = writeTestFile("hundred-megabytes.json", text);
    // The text is on disk now and the checks below need just the filler and literals.
    text = std::string();
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = KV_createStandardJSON(path.c_str()); }))
        << lastHostReport();
    // Number 0 is a multiple of 16, so its value ends in a decoded line feed. 999999 leaves a
    // remainder of 15 and gives the bare filler; as the last member it also shows that the whole
    // line was read.
    EXPECT_EQ(outcomeOf(handle, GET_STRING, "m0"), filler + "\n");
    EXPECT_EQ(outcomeOf(handle, GET_STRING, "/m999999"), filler);
    EXPECT_EQ(outcomeOf(handle, GET_REAL, "table[1][1]"), "2.5");
    KV_destroyJSON(handle);
}

}  // namespace
