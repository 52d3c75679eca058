// KV_JsonReader through its five exported functions and the stand-in host: what create
// reports, how dotted paths resolve and values convert (one table of files, paths and what each
// gives), comment blanking, and that every failure leaves nothing allocated.
#include "KV_JsonReader.h"
#include "json_reader.h"

#include "expected_reports.h"
#include "fault_injection.h"
#include "test_files.h"
#include "test_locale.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// A handle on text written to a test file; destroyed with the record.
struct OpenedJson {
    // The name writeTestFile returned, which the create call reads and the tests put into their
    // expected reports. It is set in the initializer list, so it is ready when the constructor
    // body passes it on.
    std::string path;
    // Stays null when create ends in a report, because the assignment in the constructor is then
    // never completed.
    void* handle = nullptr;

    // Writes the text first and then loads it, so a test only has to declare a record to get a
    // loaded tree. A text that is expected to fail belongs in createReport instead, since any
    // report here fails the test.
    OpenedJson(std::string_view name, std::string_view text) : path(writeTestFile(name, text))
    {
        bool reported = endsWithReport([&] { handle = KV_createJSON(path.c_str()); });
        EXPECT_FALSE(reported) << "create reported: " << lastHostReport();
    }
    ~OpenedJson()
    {
        // May pass null after a failed create; NullHandlesReportNothing holds destroy to accepting
        // that.
        KV_destroyJSON(handle);
    }
    // A copy would hold the same handle and destroy it a second time.
    OpenedJson(const OpenedJson&) = delete;
    OpenedJson& operator=(const OpenedJson&) = delete;
};

// What create reports for the file at path; a failing create must leave nothing allocated.
std::string createReport(const std::string& path)
{
    // Taken right before the call, so the comparison below covers this one create and not what the
    // calling test already holds.
    long before = outstandingAllocations();
    void* handle = nullptr;
    bool reported = endsWithReport([&] { handle = KV_createJSON(path.c_str()); });
    // A load that succeeds unexpectedly gives its tree back and returns a text unlike any expected
    // report. The caller's comparison then fails with a readable message and nothing is left
    // allocated.
    if (!reported) {
        KV_destroyJSON(handle);
        return "(no report)";
    }
    // Checked only on the path with a report: the caller has no handle to destroy there, so create
    // itself must have released its buffers and any partly built tree.
    EXPECT_EQ(outstandingAllocations(), before) << "create kept memory after its report";
    return lastHostReport();
}

// The getters' results; a report fails the test.
double readReal(void* handle, const char* path)
{
    // This value is what the caller gets when the getter reports, since the assignment inside the
    // lambda is then never reached. The tests that call this expect other numbers, so a report
    // cannot pass as a result.
    double value = -1.0;
    bool reported = endsWithReport([&] { value = KV_getDoubleFromJSON(handle, path); });
    EXPECT_FALSE(reported) << path << ": " << lastHostReport();
    return value;
}

int readInteger(void* handle, const char* path)
{
    int value = -1;
    bool reported = endsWithReport([&] { value = KV_getIntFromJSON(handle, path); });
    EXPECT_FALSE(reported) << path << ": " << lastHostReport();
    return value;
}

// Gives the getter's pointer untouched, so that a test can compare addresses and write through it.
// The result is null after a report.
const char* readHostText(void* handle, const char* path)
{
    const char* value = nullptr;
    bool reported = endsWithReport([&] { value = KV_getStringFromJSON(handle, path); });
    EXPECT_FALSE(reported) << path << ": " << lastHostReport();
    return value;
}

std::string readText(void* handle, const char* path)
{
    const char* value = readHostText(handle, path);
    // A std::string must not be built from a null pointer, so null gets a text of its own that
    // also differs from an empty value.
    return value != nullptr ? value : "(none)";
}

// levels objects opened one per line, the pair v in the innermost, reached by l1.l2...v.
std::string nestedObjects(int levels)
{
    // Two levels give the lines {, "l1": {, "v": "deep", } and }. Each brace opens on its own
    // line, so counted from 0 the nth brace stands on line n - 1, which the nesting test relies on
    // for its expected line.
    std::string text = "{\n";
    // Starts at 1 because the outermost brace has no name: the text has as many braces as levels,
    // but one name fewer.
    for (int level = 1; level < levels; ++level) {
        text += "\"l" + std::to_string(level) + "\": {\n";
    }
    text += "\"v\": \"deep\"\n";
    for (int level = 0; level < levels; ++level) {
        text += "}\n";
    }
    return text;
}

// The path to the pair that nestedObjects places innermost: 3 levels give l1.l2.v, and 1 level
// gives just v. The loop must run over the same range as the one that writes the names.
std::string nestedPath(int levels)
{
    std::string path;
    for (int level = 1; level < levels; ++level) {
        path += "l" + std::to_string(level) + ".";
    }
    return path + "v";
}

// Puts a carriage return before each line feed, giving the same text with CR LF ends. The input
// must have bare line feeds, as one that already has CR LF would get a second carriage return.
std::string withCarriageReturns(std::string_view text)
{
    std::string result;
    for (char character : text) {
        if (character == '\n') {
            result += '\r';
        }
        result += character;
    }
    return result;
}

// Every test ends with no handle, tree or text left allocated.
using JsonReaderTest = NothingLeftAllocatedTest;

TEST_F(JsonReaderTest, CreateReportsFilesThatCannotBeRead)
{
    std::string folder = testFilePath("a-folder.json");
    // Succeeds without error when the folder is already there, so the test can run again over the
    // same test folder.
    std::filesystem::create_directories(folder);
    std::string missing = testFilePath("missing.json");
    const std::string rows[][2] = {
        // {id, name passed to create}
        {"a missing file, relative name as passed", "no-such-folder/params.json"},
        {"a missing file, absolute name", missing},
        {"a directory opens but cannot be read whole", folder},
    };
    // The expected report is built from the very name given to create, so the relative row also
    // checks that the name is reported as passed and not made absolute.
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(createReport(row[1]), cannotRead(row[1]));
    }
}

// Which getter a table row calls; CREATE: the row's file must fail to load.
enum Getter { CREATE, GET_STRING, GET_REAL, GET_INT };

// What the getter gives for path: the value as text, a real in the shortest form that reads
// back as the same double, or the whole report.
std::string outcomeOf(void* handle, Getter getter, const char* path)
{
    // The results live outside the lambda so that they can be turned into text after the call.
    // Only the one belonging to the getter is written; the others keep their start values and are
    // not read.
    double real = 0.0;
    int integer = 0;
    const char* text = nullptr;
    // Only the call to the library runs under endsWithReport. The conversion to text follows in a
    // second switch, once it is known that a value arrived.
    bool reported = endsWithReport([&] {
        switch (getter) {
        case GET_STRING: text = KV_getStringFromJSON(handle, path); break;
        case GET_REAL: real = KV_getDoubleFromJSON(handle, path); break;
        case GET_INT: integer = KV_getIntFromJSON(handle, path); break;
        case CREATE: break;
        }
    });
    // The report comes back in the same form as a value, so one comparison in the table serves
    // both the rows that succeed and the rows that fail.
    if (reported) {
        return lastHostReport();
    }
    switch (getter) {
    // Null and an empty text must stay apart here, because several rows expect the empty text as a
    // valid value.
    case GET_STRING: return text != nullptr ? text : "(none)";
    case GET_REAL: {
        // The shortest form of any double fits in 32 characters, the longest taking 24. to_chars
        // ignores the locale and writes no terminator, which is why the string is built from the
        // start and the returned end. The value 1e3 comes out as 1000, as the pump stand row
        // expects.
        char digits[32];
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, real).ptr);
    }
    case GET_INT: return std::to_string(integer);
    case CREATE: break;
    }
    // Reached only with CREATE, which the table loop handles itself before it would call this
    // function.
    return "(no getter)";
}

// One case of the table: load text as a file, call getter with path and compare the outcome with
// expected. For CREATE the path is null and expected is the report of the load itself.
struct LookupRow {
    const char* id;
    // A std::string and not a pointer, because some rows hold NUL bytes inside the text and would
    // otherwise be cut at the first one.
    std::string text;  // the whole file
    Getter getter;
    const char* path;      // none for CREATE
    std::string expected;  // the value as outcomeOf gives it, or the whole report
};

// The name n is given once as an object and once as a pair, to show which of them a path finds.
// The name x occurs in the array both as a quoted element and as the key of two unnamed objects,
// so a lookup of rows.x tells whether the unnamed ones are searched.
const char PATHS_TEXT[] = R"({
    "top": "1",
    "a": {
        "b": {
            "c": "7"
        }
    },
    "n": {
        "k": "child"
    },
    "n": "pair",
    "rows": [
        "x",
        {"x": "1"},
        {"x": "2"}
    ]
})";

// children and keys are told apart by their first eight bytes first, then by the rest
const char PREFIXES_TEXT[] =
    "{\n"
    "\"abcdefgh\": {\"v\": \"8\"},\n"
    "\"abcdefghi\": {\"v\": \"9\"},\n"
    "\"abcdefgh_long\": {\"v\": \"13\"},\n"
    "\"abcdefg\": {\"v\": \"7\"},\n"
    "\"abc\": {\"v\": \"3\"},\n"
    "\"\xC3\xA9t\xC3\xA9\": {\"v\": \"high\"},\n"
    "\"z\": {\"v\": \"z\"},\n"
    "\"abc\": {\"w\": \"last\"},\n"
    "\"keys\": {\n"
    "\"abcdefgh\": \"k8\",\n"
    "\"abcdefghi\": \"k9\",\n"
    "\"\": \"empty\",\n"
    "\"abcdefgh_long\": \"k13\",\n"
    "\"\xC3\xA9\": \"high\",\n"
    "\"abc\": \"first\",\n"
    "\"abc\": \"k3\"\n"
    "}\n"
    "}";

// Mixes both comment markers with bare and quoted values on separate lines. The test reads it as
// it stands and again with CR LF ends, and expects the same values from both.
const char OPERATING_POINT_TEXT[] = R"(# operating point
{
    "pump": {
        "speed": 1450, // rpm
        "mode": "auto"
    },
    "gain": 2.5,
    "tag": "a"
}
)";

// Holds comment markers both as real comments and inside quoted values: the // and # of the
// address and the # of the colour must survive, while the # after 1450 must go. The bare numbers
// include a negative one and one with an exponent, two levels down.
const char PUMP_STAND_TEXT[] = R"(// Pump test stand, run 14
{
    "title": "Pump test stand",
    "source": "https://example.org/stands/14#setup",
    "pump": {
        "speed": 1450,        # rpm
        "gain": 2.5,
        "enabled": true,
        "start": "12:30",
        "colour": "#00ff00"
    },

    # the two valves in flow order
    "valves": [
        "inlet",
        "outlet"
    ],
    "tank": {
        "volume": 0.75,
        "levels": {
            "min": -0.1,
            "max": 1e3
        }
    }
}
)";

// Runs the table below through create and the three getters, one file after another under a single
// name. A new rule of the reader is best covered by adding a row, with an id that says what it
// shows.
TEST_F(JsonReaderTest, EachFileGivesItsValuesAndReports)
{
    // The expected reports contain this path, so it must be known before the rows are built, and
    // the loop must write to the same name. With another name in the loop each row that expects a
    // report would fail.
    const std::string file = testFilePath("lookup.json");  // every row's text goes there
    const std::string elementText = R"({"a": {"b": "1"}})";
    // The numbers stand in quotes here, so the rows using this text test the conversion of a value
    // and not the reading of bare text.
    const std::string numbersText =
        "{\n\"real\": \"1.5\",\n\"integer\": \"42\",\n"
        "\"word\": \"fast\"\n}\n";
    // Unquoted words are kept as plain text, so null and true load without error and fail only
    // when a number is asked for.
    const std::string bareWordsText = "{\n\"x\": null,\n\"on\": true\n}\n";
    const std::string crlfText = withCarriageReturns(OPERATING_POINT_TEXT);
    const LookupRow rows[] = {
        // a text that never opens an object or array cannot be parsed
        {"no object: an empty file", "", CREATE, nullptr, cannotParse(file)},
        {"no object: comment lines only", "# one\n// two\n", CREATE, nullptr, cannotParse(file)},
        {"no object: blanks only", " \r\n\t\n", CREATE, nullptr, cannotParse(file)},
        {"no object: a number only", "42\n", CREATE, nullptr, cannotParse(file)},
        {"no object: a pair without braces", "gain: 2.5\n", CREATE, nullptr, cannotParse(file)},

        // a file saved as UTF-16 or UTF-32 gave a parser error or "Cannot parse", with no hint
        {"UTF-16 with its mark", "\xFF\xFE{\0\n\0}\0"s, CREATE, nullptr,
         savedAsError(file, "UTF-16")},
        {"UTF-16 with its mark, most significant byte first", "\xFE\xFF\0{\0}"s, CREATE, nullptr,
         savedAsError(file, "UTF-16")},
        {"UTF-16 without a mark", "{\0\n\0}\0"s, CREATE, nullptr, savedAsError(file, "UTF-16")},
        {"UTF-32 with its mark", "\xFF\xFE\0\0{\0\0\0}\0\0\0"s, CREATE, nullptr,
         savedAsError(file, "UTF-32")},
        {"UTF-32 without a mark, most significant byte first", "\0\0\0{\0\0\0}"s, CREATE, nullptr,
         savedAsError(file, "UTF-32")},
        {"a NUL after the text ends it as before", "{\"a\": \"1\"}\0\0\0"s, GET_STRING, "a", "1"},

        // a parser error names its code and line, counted from 0
        {"a quoted key holding a comma", R"({"a,b": "1"})", CREATE, nullptr, parserError(2, 0)},
        {"a one-line array of bare numbers", "{\n\"v\": [1, 2]\n}", CREATE, nullptr,
         parserError(2, 1)},
        {"members on separate lines without a comma", "{\n\"a\": \"1\"\n\"b\": \"2\"\n}", CREATE,
         nullptr, parserError(4, 2)},
        {"a bare member without a comma", "{\n\"a\": 1\n\"b\": 2\n}", CREATE, nullptr,
         parserError(4, 2)},
        {"a quote opening the text", R"("a": "1")", CREATE, nullptr, parserError(4, 0)},
        {"an escaped quote ends the string", R"({"q": "say \"hi\""})", CREATE, nullptr,
         parserError(4, 0)},
        {"a brace inside quotes opens a level", R"({"a": "x{y"})", CREATE, nullptr,
         parserError(4, 0)},
        // the line feed inside the value is counted
        {"a line break inside a quoted value", "{\n\"a\": \"one\ntwo\"\n}", CREATE, nullptr,
         parserError(1, 2)},
        {"a comma ending a quoted value", R"({"a": "x,"})", CREATE, nullptr, parserError(1, 0)},
        {"a closing brace inside a quoted value", R"({"a": "x}"})", CREATE, nullptr,
         parserError(1, 0)},
        {"comment lines still count", "# one\n// two\n{\"a,b\": \"1\"}", CREATE, nullptr,
         parserError(2, 2)},
        {"CR LF line ends count once", withCarriageReturns("{\n\"a\": \"1\"\n\"b\": \"2\"\n}\n"),
         CREATE, nullptr, parserError(4, 2)},

        // a path must match whole
        {"three names", PATHS_TEXT, GET_STRING, "a.b.c", "7"},
        {"a run of dots is one separator", PATHS_TEXT, GET_STRING, "a..b.c", "7"},
        {"a longer run of dots", PATHS_TEXT, GET_STRING, "a...b.c", "7"},
        {"leading and trailing dots give no segment", PATHS_TEXT, GET_STRING, ".a.b.c.", "7"},
        {"a pair of the outer object", PATHS_TEXT, GET_STRING, "top", "1"},
        {"names are case-sensitive", PATHS_TEXT, GET_STRING, "A.b.c", elementError("A.b.c", file)},
        {"a path ending at a node", PATHS_TEXT, GET_STRING, "a.b", elementError("a.b", file)},
        {"a path ending at the first node", PATHS_TEXT, GET_STRING, "a", elementError("a", file)},
        {"a segment after a value", PATHS_TEXT, GET_STRING, "a.b.c.d",
         elementError("a.b.c.d", file)},
        {"a segment after an outer pair", PATHS_TEXT, GET_STRING, "top.x",
         elementError("top.x", file)},
        {"an unknown name in the middle", PATHS_TEXT, GET_STRING, "a.x.c",
         elementError("a.x.c", file)},
        {"an unknown last name", PATHS_TEXT, GET_STRING, "a.typo", elementError("a.typo", file)},
        {"an empty path", PATHS_TEXT, GET_STRING, "", elementError("", file)},
        {"dots only", PATHS_TEXT, GET_STRING, "...", elementError("...", file)},
        {"a child wins over a pair of the same name", PATHS_TEXT, GET_STRING, "n",
         elementError("n", file)},
        {"below that child", PATHS_TEXT, GET_STRING, "n.k", "child"},
        // the objects in the array have no name: x is the array's own quoted element
        {"unnamed children never match", PATHS_TEXT, GET_STRING, "rows.x", ""},

        // every getter reports a path that names no value
        {"the element error of the string getter", elementText, GET_STRING, "a.q",
         elementError("a.q", file)},
        {"the element error of the real getter", elementText, GET_REAL, "a.q",
         elementError("a.q", file)},
        {"the element error of the integer getter", elementText, GET_INT, "a.q",
         elementError("a.q", file)},

        // numbers convert through the numeric layer, whose own table holds the number forms;
        // a message names the value text
        {"a real", numbersText, GET_REAL, "real", "1.5"},
        {"an integer", numbersText, GET_INT, "integer", "42"},
        {"a word is no real", numbersText, GET_REAL, "word", doubleError("fast", file)},
        {"a fraction is no integer", numbersText, GET_INT, "real", intError("1.5", file)},
        {"a bare word is no real", bareWordsText, GET_REAL, "x", doubleError("null", file)},
        {"a bare word is no integer", bareWordsText, GET_INT, "on", intError("true", file)},

        // an unquoted value keeps its text
        {"a bare real", "{\n\"gain\": 2.5\n}", GET_STRING, "gain", "2.5"},
        {"a bare word", "{\n\"on\": true\n}", GET_STRING, "on", "true"},
        {"trailing blanks are dropped", "{\n\"gain\": 2.5 \t \n}", GET_STRING, "gain", "2.5"},
        {"inner blanks stay", "{\n\"mode\": two words\n}", GET_STRING, "mode", "two words"},
        {"a bare value before a closing brace", R"({"gain": 2.5})", GET_STRING, "gain", "2.5"},
        {"a bare value before a comma", R"({"a": 1, "b": 2})", GET_STRING, "a", "1"},
        {"a bare value after a comma", R"({"a": 1, "b": 2})", GET_STRING, "b", "2"},
        {"a time of day", "{\n\"stop\": 17:45\n}", GET_STRING, "stop", "17:45"},
        {"a single slash", "{\n\"ratio\": 1/2\n}", GET_STRING, "ratio", "1/2"},
        {"text after a closing quote is dropped", "{\n\"a\": \"1\" extra\n}", GET_STRING, "a", "1"},
        {"escapes are not decoded", R"({"p": "C:\temp\new"})", GET_STRING, "p", R"(C:\temp\new)"},
        {"a value on the next line becomes a key", "{\n\"a\":\n\"1\"\n}", GET_STRING, "1", ""},
        {"which leaves the key an empty value", "{\n\"a\":\n\"1\"\n}", GET_STRING, "a", ""},
        {"an unquoted key is dropped", "{\n gain: \"2\"\n}", GET_STRING, "gain",
         elementError("gain", file)},
        {"bare array elements are dropped", "{\n\"v\": [\n1,\n2\n]\n}", GET_STRING, "v.1",
         elementError("v.1", file)},

        // comments are skipped wherever they stand; markers inside quotes are text
        {"a comment line before the object", "# settings\n{\n\"a\": \"1\"\n}", GET_STRING, "a",
         "1"},
        {"a comment line inside the object", "{\n// loop gain\n\"a\": \"1\"\n}", GET_STRING, "a",
         "1"},
        {"a marker after a quoted value", "{\n\"a\": \"1\" # one\n}", GET_STRING, "a", "1"},
        {"a marker after a bare value", "{\n\"a\": 2.5 // rad/s\n}", GET_STRING, "a", "2.5"},
        {"a comment ending the text", "{\n\"a\": \"1\"\n} // end", GET_STRING, "a", "1"},
        {"a web address", "{\n\"url\": \"http://host/x\"\n}", GET_STRING, "url", "http://host/x"},
        {"a colour", "{\n\"colour\": \"#ff0000\"\n}", GET_STRING, "colour", "#ff0000"},
        {"a marker in a quoted key", "{\n\"#id\": \"7\"\n}", GET_STRING, "#id", "7"},
        // a toggle there would put the address outside quotes and cut it at its slashes
        {"a quote inside a comment", "{\n# say \"hi\n\"url\": \"http://h/x\"\n}", GET_STRING, "url",
         "http://h/x"},

        // carriage returns change nothing
        {"LF: a nested pair", OPERATING_POINT_TEXT, GET_STRING, "pump.speed", "1450"},
        {"LF: a nested quoted pair", OPERATING_POINT_TEXT, GET_STRING, "pump.mode", "auto"},
        {"LF: a bare pair", OPERATING_POINT_TEXT, GET_STRING, "gain", "2.5"},
        {"LF: the last pair", OPERATING_POINT_TEXT, GET_STRING, "tag", "a"},
        {"CR LF: a nested pair", crlfText, GET_STRING, "pump.speed", "1450"},
        {"CR LF: a nested quoted pair", crlfText, GET_STRING, "pump.mode", "auto"},
        {"CR LF: a bare pair", crlfText, GET_STRING, "gain", "2.5"},
        {"CR LF: the last pair", crlfText, GET_STRING, "tag", "a"},
        {"CR LF: an integer before a comment", crlfText, GET_INT, "pump.speed", "1450"},
        {"CR LF: a real", crlfText, GET_REAL, "gain", "2.5"},

        // of two pairs or children with one name the last counts
        {"a pair twice", R"({"k": "1", "k": "2"})", GET_STRING, "k", "2"},
        {"a pair three times among others",
         "{\n\"k\": \"1\",\n\"z\": \"0\",\n\"k\": \"2\",\n\"a\": \"0\",\n\"k\": \"3\"\n}",
         GET_STRING, "k", "3"},
        {"a child twice", "{\n\"c\": {\"x\": \"1\"},\n\"c\": {\"x\": \"2\"}\n}", GET_STRING, "c.x",
         "2"},
        {"a child three times among others",
         "{\n\"c\": {\"x\": \"1\"},\n\"d\": {\"x\": \"0\"},\n\"c\": {\"x\": \"2\"},\n"
         "\"b\": {\"x\": \"0\"},\n\"c\": {\"x\": \"3\"}\n}",
         GET_STRING, "c.x", "3"},
        {"the later child is not merged with the earlier",
         "{\n\"c\": {\"x\": \"1\", \"y\": \"1\"},\n\"c\": {\"x\": \"2\"}\n}", GET_STRING, "c.y",
         elementError("c.y", file)},
        {"a child after a pair of its name", "{\n\"n\": \"p\",\n\"n\": {\"k\": \"v\"}\n}",
         GET_STRING, "n", elementError("n", file)},
        {"a child before a pair of its name", "{\n\"n\": {\"k\": \"v\"},\n\"n\": \"p\"\n}",
         GET_STRING, "n", elementError("n", file)},
        {"below a child that shares its name with a pair",
         "{\n\"n\": {\"k\": \"v\"},\n\"n\": \"p\"\n}", GET_STRING, "n.k", "v"},

        // names that share their first bytes are told apart
        {"a child of eight bytes", PREFIXES_TEXT, GET_STRING, "abcdefgh.v", "8"},
        {"a child of nine bytes", PREFIXES_TEXT, GET_STRING, "abcdefghi.v", "9"},
        {"a long child", PREFIXES_TEXT, GET_STRING, "abcdefgh_long.v", "13"},
        {"a child of seven bytes", PREFIXES_TEXT, GET_STRING, "abcdefg.v", "7"},
        {"a child with high bytes", PREFIXES_TEXT, GET_STRING, "\xC3\xA9t\xC3\xA9.v", "high"},
        {"a child of one byte", PREFIXES_TEXT, GET_STRING, "z.v", "z"},
        {"the later short child", PREFIXES_TEXT, GET_STRING, "abc.w", "last"},
        {"not the earlier short child", PREFIXES_TEXT, GET_STRING, "abc.v",
         elementError("abc.v", file)},
        {"a long child cut short", PREFIXES_TEXT, GET_STRING, "abcdefgh_lon.v",
         elementError("abcdefgh_lon.v", file)},
        {"a child one byte longer", PREFIXES_TEXT, GET_STRING, "abcdefghij.v",
         elementError("abcdefghij.v", file)},
        {"a child shorter than any", PREFIXES_TEXT, GET_STRING, "ab.v", elementError("ab.v", file)},
        {"a child differing in its eighth byte", PREFIXES_TEXT, GET_STRING, "abcdefgg.v",
         elementError("abcdefgg.v", file)},
        {"a key of eight bytes", PREFIXES_TEXT, GET_STRING, "keys.abcdefgh", "k8"},
        {"a key of nine bytes", PREFIXES_TEXT, GET_STRING, "keys.abcdefghi", "k9"},
        {"a long key", PREFIXES_TEXT, GET_STRING, "keys.abcdefgh_long", "k13"},
        {"a key with high bytes", PREFIXES_TEXT, GET_STRING, "keys.\xC3\xA9", "high"},
        {"the later short key", PREFIXES_TEXT, GET_STRING, "keys.abc", "k3"},
        {"a long key cut short", PREFIXES_TEXT, GET_STRING, "keys.abcdefgh_lon",
         elementError("keys.abcdefgh_lon", file)},
        {"a key one byte longer", PREFIXES_TEXT, GET_STRING, "keys.abcdefghij",
         elementError("keys.abcdefghij", file)},
        {"a key shorter than any", PREFIXES_TEXT, GET_STRING, "keys.ab",
         elementError("keys.ab", file)},

        // the text ends at its first NUL; without the NUL the second object would replace the
        // first
        {"two objects: the second replaces the first", "{\"a\": \"1\"}\n{\"b\": \"2\"}\n",
         GET_STRING, "b", "2"},
        {"two objects: the first is gone", "{\"a\": \"1\"}\n{\"b\": \"2\"}\n", GET_STRING, "a",
         elementError("a", file)},
        {"a NUL before the second object keeps the first", "{\"a\": \"1\"}\n\0{\"b\": \"2\"}\n"s,
         GET_STRING, "a", "1"},
        {"a NUL before the second object drops it", "{\"a\": \"1\"}\n\0{\"b\": \"2\"}\n"s,
         GET_STRING, "b", elementError("b", file)},
        {"a NUL inside the object keeps the pairs before it",
         "{\n\"a\": \"1\",\n\0\"b\": \"2\"\n}\n"s, GET_STRING, "a", "1"},
        {"a NUL inside the object drops the pairs after it",
         "{\n\"a\": \"1\",\n\0\"b\": \"2\"\n}\n"s, GET_STRING, "b", elementError("b", file)},

        // levels still open at the end keep what they hold
        {"levels open at the end", "{\"a\": {\n\"b\": \"1\"\n", GET_STRING, "a.b", "1"},

        // a parameter file as people write it
        {"stand: a title", PUMP_STAND_TEXT, GET_STRING, "title", "Pump test stand"},
        {"stand: an address with a hash", PUMP_STAND_TEXT, GET_STRING, "source",
         "https://example.org/stands/14#setup"},
        {"stand: a bare integer before a comment", PUMP_STAND_TEXT, GET_STRING, "pump.speed",
         "1450"},
        {"stand: a bare real", PUMP_STAND_TEXT, GET_STRING, "pump.gain", "2.5"},
        {"stand: a bare word", PUMP_STAND_TEXT, GET_STRING, "pump.enabled", "true"},
        {"stand: a time of day", PUMP_STAND_TEXT, GET_STRING, "pump.start", "12:30"},
        {"stand: a colour", PUMP_STAND_TEXT, GET_STRING, "pump.colour", "#00ff00"},
        {"stand: the first array element", PUMP_STAND_TEXT, GET_STRING, "valves.inlet", ""},
        {"stand: the second array element", PUMP_STAND_TEXT, GET_STRING, "valves.outlet", ""},
        {"stand: a nested real", PUMP_STAND_TEXT, GET_STRING, "tank.volume", "0.75"},
        {"stand: a negative real two levels down", PUMP_STAND_TEXT, GET_STRING, "tank.levels.min",
         "-0.1"},
        {"stand: an exponent two levels down", PUMP_STAND_TEXT, GET_STRING, "tank.levels.max",
         "1e3"},
        {"stand: the integer", PUMP_STAND_TEXT, GET_INT, "pump.speed", "1450"},
        {"stand: the gain as a real", PUMP_STAND_TEXT, GET_REAL, "pump.gain", "2.5"},
        {"stand: the volume as a real", PUMP_STAND_TEXT, GET_REAL, "tank.volume", "0.75"},
        {"stand: the minimum as a real", PUMP_STAND_TEXT, GET_REAL, "tank.levels.min", "-0.1"},
        {"stand: the maximum as a real", PUMP_STAND_TEXT, GET_REAL, "tank.levels.max", "1000"},
        {"stand: an array is no value", PUMP_STAND_TEXT, GET_STRING, "valves",
         elementError("valves", file)},
    };
    // Each row overwrites the file of the row before. The handle of that row is already gone,
    // since its record ends with its turn of the loop.
    for (const LookupRow& row : rows) {
        SCOPED_TRACE(row.id);
        // These rows cannot use OpenedJson, whose constructor fails the test on any report. The
        // file is written here, and createReport also checks that the failed load kept no memory.
        if (row.getter == CREATE) {
            writeTestFile("lookup.json", row.text);
            EXPECT_EQ(createReport(file), row.expected);
            continue;
        }
        OpenedJson json("lookup.json", row.text);
        // Values and reports are compared alike, so a row that expects a report fails when the
        // getter gives a value, and the other way round.
        EXPECT_EQ(outcomeOf(json.handle, row.getter, row.path), row.expected);
        // a lookup sorts the arrays it searches in place: the next one must give the same
        EXPECT_EQ(outcomeOf(json.handle, row.getter, row.path), row.expected);
    }
}

TEST_F(JsonReaderTest, NumbersUseThePointWhateverTheProcessLocale)
{
    // The destructor runs even when one of the ASSERT lines below leaves the test early. Without
    // it the decimal comma would stay in force for the tests that follow in the same process. "C"
    // is the locale each C++ program starts in.
    struct RestoreLocale {
        ~RestoreLocale()
        {
            std::setlocale(LC_ALL, "C");
        }
    } restore;
    // a failure here means the machine lacks the locale: run.sh generates it
    ASSERT_NE(std::setlocale(LC_ALL, DECIMAL_COMMA_LOCALE), nullptr)
        << "locale " << DECIMAL_COMMA_LOCALE << " missing (on Linux: localedef -i de_DE -f UTF-8 "
        << "de_DE.UTF-8)";
    // Proves that the locale really changes the decimal sign. With a point here the test would
    // pass without having tested anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // Loaded after the locale is set, so loading runs under the decimal comma as well as the
    // getters.
    OpenedJson json("locale.json", "{\n\"point\": \"3.5\",\n\"comma\": \"3,5\"\n}\n");
    // A conversion that followed the locale would stop at the point and not take the whole text.
    // The comparison can be exact because 3.5 has an exact binary form.
    EXPECT_EQ(readReal(json.handle, "point"), 3.5);
    // The opposite case: a comma must be refused even though the locale in force would accept it
    // as the decimal sign.
    expectReport([&] { KV_getDoubleFromJSON(json.handle, "comma"); },
                 doubleError("3,5", json.path));
}

TEST_F(JsonReaderTest, CommentBlankingKeepsQuotedMarkersAndLineFeeds)
{
    // Blanking replaces comment bytes with spaces and moves nothing, so each expected text is as
    // long as its input and the parser still counts the right lines. In "a # b" the three bytes
    // from the marker on become blanks, which with the blank before them makes four after the a.
    // The line feed stays.
    static const struct {
        const char* id;
        // Views made with the sv suffix keep the bytes after a NUL, which a plain pointer would
        // lose.
        std::string_view text;
        std::string_view blanked;
    } rows[] = {
        {"a hash comment runs to its line feed", "a # b\nc", "a    \nc"},
        {"two slashes start a comment", "x // y\nz", "x     \nz"},
        {"three slashes", "///x\n", "    \n"},
        {"the carriage return before the line feed goes too", "x #\r\ny", "x   \ny"},
        {"a comment ending the text", "{} # end", "{}      "},
        {"a single slash starts nothing", "1/2 / 3", "1/2 / 3"},
        {"markers inside quotes are text", R"("#1" "a//b")", R"("#1" "a//b")"},
        {"a marker after a closing quote", R"("a" # c)", R"("a"    )"},
        {"a line feed does not end the quotes", "\"a\n# b\"", "\"a\n# b\""},
        {"quotes inside a comment do not toggle", "# \"x\n\"#\"", "    \n\"#\""},
        {"a backslash escapes nothing", R"("a\" # b)", R"("a\"    )"},
        {"the text ends at its first NUL", "# a\0# b"sv, "   \0# b"sv},
        // markers and the NUL found sixteen bytes at a time, and in the bytes after the blocks
        {"a NUL after the first blocks", "{\"a text of more than sixteen bytes\": 1}\0# b"sv,
         "{\"a text of more than sixteen bytes\": 1}\0# b"sv},
        {"a NUL inside a comment ends it", "{\"key\": \"a value\"} # c\0omment\n# x"sv,
         "{\"key\": \"a value\"}    \0omment\n# x"sv},
        {"markers in the last bytes", "{\"a\": 1} // a comment after a block #\n/#"sv,
         "{\"a\": 1}                             \n/ "sv},
        // quotes counted over stretches longer than one block of the quote search
        {"many quoted texts before a comment",
         R"({"k1": "v1", "k2": "v2", "k3": "v3", "k4": "v4"} // c "d")"
         "\n\"#\"",
         R"({"k1": "v1", "k2": "v2", "k3": "v3", "k4": "v4"}         )"
         "\n\"#\""},
        {"a marker deep inside a long quoted text",
         R"("a text that runs past thirty-two bytes # before its marker" # c)",
         R"("a text that runs past thirty-two bytes # before its marker"    )"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // The function works in place, so it gets a writable copy and the row stays available for
        // comparison.
        std::string text(row.text);
        // The returned length is the position of the first NUL, or the full size when there is
        // none. For the text "# a", a NUL and "# b" it is 3, although the buffer holds 7 bytes.
        EXPECT_EQ(
            blankJsonComments(text.data(), text.size()),
            row.text.find('\0') != std::string_view::npos ? row.text.find('\0') : row.text.size());
        // Compares the whole buffer, including what follows a NUL. This shows that bytes past the
        // end of the text are left alone, even where they look like a comment.
        EXPECT_EQ(text, row.blanked);
    }
}

TEST_F(JsonReaderTest, NullHandlesReportNothing)
{
    // Must simply return. OpenedJson depends on it when its create has reported.
    KV_destroyJSON(nullptr);
    size_t stringsBefore = countHostStrings();
    // The start values differ from what a null handle gives, so the 0.0, 0 and empty text expected
    // below can only have come from the getters.
    double real = -1.0;
    int integer = -1;
    const char* text = nullptr;
    EXPECT_FALSE(endsWithReport([&] { real = KV_getDoubleFromJSON(nullptr, "a"); }));
    EXPECT_FALSE(endsWithReport([&] { integer = KV_getIntFromJSON(nullptr, "a"); }));
    EXPECT_FALSE(endsWithReport([&] { text = KV_getStringFromJSON(nullptr, "a"); }));
    EXPECT_EQ(real, 0.0);
    EXPECT_EQ(integer, 0);
    // Unlike the getters' results after a report, the text for a null handle is a real empty
    // string, which a caller can read without a null check.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(countHostStrings(), stringsBefore) << "the empty string is the library's own";
}

TEST_F(JsonReaderTest, EveryStringReadIsFreshStorage)
{
    OpenedJson json("fresh.json", R"({"mode": "auto"})");
    // Counted after the load, so the difference of 2 further down belongs to the two reads alone.
    size_t before = countHostStrings();
    const char* first = readHostText(json.handle, "mode");
    const char* second = readHostText(json.handle, "mode");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Compares addresses, not contents. Two different ones show that the getter does not hand out
    // the same copy twice.
    EXPECT_NE(first, second);
    EXPECT_EQ(countHostStrings(), before + 2);
    EXPECT_STREQ(first, "auto");
    EXPECT_STREQ(second, "auto");
    // the caller owns its copy; changing it leaves the value in the tree alone
    const_cast<char*>(first)[0] = 'X';
    // Reads a third copy from the tree. If the getter had returned the stored text itself, the
    // write above would show here as Xuto.
    EXPECT_EQ(readText(json.handle, "mode"), "auto");
}

TEST_F(JsonReaderTest, LookupsGiveTheSameValueAfterReordering)
{
    // added out of order, so the first lookups sort every array they search
    OpenedJson json("reorder.json", R"({
    "z": "26",
    "m": {"y": "25", "b": "2"},
    "a": "1",
    "k": {"q": "17", "c": "3"},
    "c": "33"
})");
    // The order jumps between the outer object and its children, so an array that one lookup has
    // put in order is searched again for other names later.
    static const struct {
        const char* path;
        const char* value;
    } rows[] = {
        {"z", "26"},   {"m.y", "25"}, {"m.b", "2"}, {"a", "1"},
        {"k.q", "17"}, {"k.c", "3"},  {"c", "33"},
    };
    // The first round starts from the order of the file, the second from whatever order the first
    // has left. Both must give the same values.
    for (int round = 0; round < 2; ++round) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.path << " in round " << round);
            EXPECT_EQ(readText(json.handle, row.path), row.value);
        }
    }
}

TEST_F(JsonReaderTest, ObjectsOfEverySizeFindTheirLastNameGiven)
{
    // a few records are read from the end, more are sorted first; around that size the last of
    // two equal names must win either way, for pairs and for children
    for (int count : {1, 2, 14, 15, 16, 40}) {  // each object holds count + 1 names
        SCOPED_TRACE(testing::Message() << count << " names");
        std::string text = "{\n";
        // Counting down puts the names out of order, so that a search which relies on sorted
        // arrays has to sort them first. For a count of 2 the pairs appear as p1, p0 and then p0
        // again, with the children c1, c0 and c0 between them.
        for (int i = count - 1; i >= 0; --i) {
            text += "\"p" + std::to_string(i) + "\": \"" + std::to_string(i) + "\",\n";
            text += "\"c" + std::to_string(i) + "\": {\"v\": \"" + std::to_string(i) + "\"},\n";
        }
        // the first name again, in the middle of the object once there are several
        text += "\"p0\": \"again\",\n\"c0\": {\"v\": \"again\"}\n}";
        OpenedJson json("sizes.json", text);
        // The second round repeats the lookups on arrays that the first may have reordered. The
        // later of two equal names must still win then, so sorting must not lose the order in
        // which they were given.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < count; ++i) {
                // Only p0 and c0 are given twice, and their later value is again. Each other name
                // has its own number as its value.
                std::string expected = i == 0 ? "again" : std::to_string(i);
                std::string pair = "p" + std::to_string(i);
                std::string child = "c" + std::to_string(i) + ".v";
                EXPECT_EQ(readText(json.handle, pair.c_str()), expected) << pair;
                EXPECT_EQ(readText(json.handle, child.c_str()), expected) << child;
            }
        }
    }
}

TEST_F(JsonReaderTest, HandleStaysUsableAfterAReport)
{
    // Holds what three kinds of failure need: a missing name, a value that is a real but no
    // integer, and a word. All of them are provoked on one handle before the reads that must still
    // work.
    OpenedJson json("usable.json", R"({"a": {"b": "1.5"}, "n": "x"})");
    expectReport([&] { KV_getDoubleFromJSON(json.handle, "a.q"); }, elementError("a.q", json.path));
    expectReport([&] { KV_getIntFromJSON(json.handle, "a.b"); }, intError("1.5", json.path));
    expectReport([&] { KV_getDoubleFromJSON(json.handle, "n"); }, doubleError("x", json.path));
    // The same value that was just refused as an integer, so a failed conversion neither changes
    // the value nor blocks later reads.
    EXPECT_EQ(readReal(json.handle, "a.b"), 1.5);
    EXPECT_EQ(readText(json.handle, "a.b"), "1.5");
    EXPECT_EQ(readText(json.handle, "n"), "x");
}

TEST_F(JsonReaderTest, GettersNameTheFileByTheirOwnCopy)
{
    std::string path = writeTestFile("copied-name.json", R"({"a": "1"})");
    // A buffer the test can overwrite, unlike the text behind path, which is needed unchanged for
    // the expected report.
    std::vector<char> name(path.begin(), path.end());
    // The range copied from the string does not include its terminator, and create takes a C
    // string.
    name.push_back('\0');
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = KV_createJSON(name.data()); }));
    // The size stays the same, so this overwrites the very bytes that create was given and does
    // not move to a new buffer. A tree that had kept only the pointer would now name a file of x
    // characters.
    name.assign(name.size(), 'x');
    // Puts the terminator back, so a reader that had kept the pointer would give a wrong name,
    // which the comparison catches, and would not run past the end of the buffer.
    name.back() = '\0';
    expectReport([&] { KV_getStringFromJSON(handle, "b"); }, elementError("b", path));
    KV_destroyJSON(handle);
}

TEST_F(JsonReaderTest, ALoadHoldsAtMostAFewTimesItsFileAtOnce)
{
    constexpr size_t SIZE = 4 << 20;  // bytes of each file, about
    // Builds a file of one repeated shape. Pieces are added until the text has reached SIZE, so it
    // overshoots by less than one piece. The closing part then supplies the last member, which has
    // no comma after it, and the brace.
    auto repeated = [](const std::string& open, const std::string& piece,
                       const std::string& close) {
        std::string text = open;
        while (text.size() < SIZE) {
            text += piece;
        }
        return text + close;
    };
    std::string deep;
    // With the brace that opens the file, 31 more make 32 levels, the deepest nesting that
    // NestingStopsAtTheThirtyThirdLevel shows to load. One more would turn this row into a test of
    // the error path.
    for (int level = 0; level < 31; ++level) {
        deep += "\"a\":{";
    }
    // Closes exactly the 31 levels opened above and returns to the outer object, so the piece can
    // be repeated as one member after another.
    deep += "\"b\":\"\"" + std::string(31, '}') + ",\n";
    struct Row {
        const char* id;
        std::string text;
        double mostPerByte;  // the bound, a little above what the load takes: a node of each
                             // name and value, of one name given again as well
    };
    const Row rows[] = {
        {"empty names and values", repeated("{", "\"\":\"\",\n", "\"\":\"\"}"), 2.0},
        {"empty objects", repeated("{", "\"\":{},\n", "\"\":{}}"), 14.0},
        {"deep objects, one after another", repeated("{", deep, "\"\":\"\"}"), 17.0},
        {"deep objects left open", repeated("{", "\"\":{", ""), 2.0},
        {"dropped arrays", repeated("{", "\"\":[],\n", "\"\":\"\"}"), 14.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        std::string file = writeTestFile("shape.json", row.text);
        // The peak has to start afresh for each row, or the largest earlier row would hide the
        // figure of this one. The text of the row is on the heap too, but it is counted in both
        // figures and so cancels out.
        resetPeakHeapBytes();
        size_t before = outstandingHeapBytes();
        void* handle = nullptr;
        // The outcome is ignored on purpose, as the bound holds for loads that fail as well. The
        // row of objects left open nests about a million levels, far past the limit of 32, so its
        // create ends in a report and the handle stays null.
        endsWithReport([&] { handle = KV_createJSON(file.c_str()); });
        // The highest amount held at any moment beyond what was there before, divided by the file
        // size. For a file of 4 MiB a bound of 14.0 allows about 56 MiB.
        double perByte =
            static_cast<double>(peakHeapBytes() - before) / static_cast<double>(row.text.size());
        KV_destroyJSON(handle);
        EXPECT_LE(perByte, row.mostPerByte);
    }
}

TEST_F(JsonReaderTest, NestingStopsAtTheThirtyThirdLevel)
{
    {
        // The outermost brace counts as a level, so this text has 32 braces and 31 named objects,
        // and it is the deepest that must load.
        OpenedJson json("depth-32.json", nestedObjects(32));
        EXPECT_EQ(readText(json.handle, nestedPath(32).c_str()), "deep");
    }
    // the 33rd brace opens on line 32
    std::string path = writeTestFile("depth-33.json", nestedObjects(33));
    // Captured because this failure shows in two places: a line on standard error and the report
    // to the host. Both are checked.
    testing::internal::CaptureStderr();
    std::string report = createReport(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: stack overflow\n");
    EXPECT_EQ(report, parserError(5, 32));
}

TEST_F(JsonReaderTest, ASurplusCloseIsOnlyADiagnostic)
{
    // Has to start before the record is made, because the message is printed while the file loads.
    testing::internal::CaptureStderr();
    // One brace is opened and two are closed. The constructor itself checks that create gives no
    // report, so the surplus brace must not fail the load.
    OpenedJson surplus("surplus-close.json", "{\"a\": \"1\"}}\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: stack underflow\n");
    EXPECT_EQ(readText(surplus.handle, "a"), "1");
}

TEST_F(JsonReaderTest, AllocationFailuresWhileLoadingAreReported)
{
    // Each pair here ends in a comma, so the end pair after the loop closes the list without one.
    // The number of pairs is meant to make the arrays of one object grow during the load, so that
    // failures can also strike there.
    std::string manyPairs = "{\n";
    for (int i = 0; i < 200; ++i) {
        manyPairs += "\"k" + std::to_string(i) + "\": \"" + std::to_string(i) + "\",\n";
    }
    manyPairs += "\"end\": \"\"\n}\n";
    std::string manyChildren = "{\n";
    // The same for child objects, with fewer of them because each also needs a level and a pair of
    // its own.
    for (int i = 0; i < 12; ++i) {
        manyChildren += "\"c" + std::to_string(i) + "\": {\"v\": \"" + std::to_string(i) + "\"},\n";
    }
    manyChildren += "\"end\": \"\"\n}\n";
    // past 64 and 128 bytes every text buffer grows, the level name's included
    const std::string key(70, 'k');
    // The lengths 200, 150, 100 and 5000 put a quoted value, a bare value, an object name and a
    // very long value past their buffers' first size, so that allocations made only while growing
    // are reached too.
    const std::string value(200, 'v');
    const std::string bare(150, '7');
    const std::string name(100, 'n');
    const std::string huge(5000, 'h');
    std::string longTexts = "{\n\"" + key + "\": \"" + value + "\",\n\"bare\": " + bare + ",\n\"" +
                            name + "\": {\"x\": \"1\"},\n\"huge\": \"" + huge + "\"\n}\n";
    // A path and the text it must give. The probes show that the tree is complete when no
    // allocation fails, including the first and the last of many members.
    struct Probe {
        std::string path;
        std::string value;
    };
    const struct {
        const char* id;
        std::string text;
        std::vector<Probe> probes;  // read back from the handle of the run that succeeds
    } rows[] = {
        {"nested objects",
         "{\n\"a\": {\n\"b\": {\n\"c\": \"1\"\n}\n},\n\"d\": {\"e\": \"2\"}\n}\n",
         {{"a.b.c", "1"}, {"d.e", "2"}}},
        {"arrays",
         "{\n\"list\": [\n\"x\",\n{\"k\": \"v\"},\n[\n\"y\"\n]\n]\n}\n",
         {{"list.x", ""}}},
        {"long keys, values, names and bare values",
         longTexts,
         {{key, value}, {"bare", bare}, {name + ".x", "1"}, {"huge", huge}}},
        {"many pairs", manyPairs, {{"k0", "0"}, {"k199", "199"}}},
        {"many children", manyChildren, {{"c0.v", "0"}, {"c11.v", "11"}}},
    };
    // Each text takes a different way through the parser and so has its own sequence of
    // allocations to fail.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("allocation.json", row.text);
        // The first function makes the handle and may be made to fail; the second gets the handle
        // of a load that worked. Both capture path and row by reference, which is fine because
        // they are used only during this call.
        expectAllocationFailuresReported([&]() -> void* { return KV_createJSON(path.c_str()); },
                                         [&](void* handle) {
                                             for (const auto& probe : row.probes) {
                                                 EXPECT_EQ(readText(handle, probe.path.c_str()),
                                                           probe.value);
                                             }
                                             // The handle belongs to this function once it is
                                             // passed in, so it is released here after the probes.
                                             // Otherwise the tree would still be allocated when
                                             // the test ends.
                                             KV_destroyJSON(handle);
                                         });
    }
}

TEST_F(JsonReaderTest, LongPathsResolveAndAFailedPathCopyIsReported)
{
    OpenedJson json("path-copy.json", R"({"a": {"b": "1"}})");
    // short paths are cut into segments on the stack, longer ones in a heap copy
    const std::string longPath = std::string(300, '.') + "a.b";
    // At 302 bytes this is also past the 255 that fit on the stack. The report must still name the
    // path in full, so a heap copy that was cut up or released must not show in it.
    const std::string longMissing = "a." + std::string(300, 'x');
    // The path has 303 bytes, but its 300 leading dots give no segment, so it names the same value
    // as a.b.
    EXPECT_EQ(readText(json.handle, longPath.c_str()), "1");
    // around the longest path cut on the stack (255 bytes), the last segment ending at its end
    for (size_t dots = 250; dots <= 254; ++dots) {
        const std::string path = std::string(dots, '.') + "a.b";
        EXPECT_EQ(readText(json.handle, path.c_str()), "1") << path.size() << " bytes";
    }
    expectReport([&] { KV_getStringFromJSON(json.handle, longMissing.c_str()); },
                 elementError(longMissing.c_str(), json.path));

    // Runs a getter with its first allocation set to fail and returns the report it ends in.
    auto reportWithFailedCopy = [](auto getter) {
        failAllocation(1);
        std::string report = reportOf(getter);
        // Without this check a getter that no longer allocates would go unnoticed here, and the
        // test would not reach the path it is written for. It is asked before the injection is
        // switched off.
        EXPECT_TRUE(allocationFailureInjected()) << "the getter allocated nothing";
        // Switches the injection off, so the comparison of the reports and the next getter run
        // with working allocations.
        failAllocation(0);
        return report;
    };
    // Built while no failure is set, and used for all three getters, which must report a failed
    // path copy in the same words.
    const std::string outOfMemory = memoryError();
    const char* path = longPath.c_str();
    EXPECT_EQ(reportWithFailedCopy([&] { KV_getDoubleFromJSON(json.handle, path); }), outOfMemory);
    EXPECT_EQ(reportWithFailedCopy([&] { KV_getIntFromJSON(json.handle, path); }), outOfMemory);
    EXPECT_EQ(reportWithFailedCopy([&] { KV_getStringFromJSON(json.handle, path); }), outOfMemory);
    // After three failed copies the same long path still resolves on the same handle, so none of
    // the failures has harmed the tree.
    EXPECT_EQ(readInteger(json.handle, path), 1);
}

}  // namespace
