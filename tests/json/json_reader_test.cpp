// KV_JsonReader through its five exported functions and the stand-in host: what create
// reports, how dotted paths resolve, how values convert, comment blanking, and that every
// failure leaves nothing allocated.
#include "KV_JsonReader.h"
#include "json_reader.h"

#include "expected_reports.h"
#include "fault_injection.h"
#include "test_files.h"
#include "test_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// A handle on text written to a test file; destroyed with the record.
struct OpenedJson {
    std::string path;
    void* handle = nullptr;

    OpenedJson(std::string_view name, std::string_view text) : path(writeTestFile(name, text))
    {
        bool reported = endsWithReport([&] { handle = KV_createJSON(path.c_str()); });
        EXPECT_FALSE(reported) << "create reported: " << lastHostReport();
    }
    ~OpenedJson() { KV_destroyJSON(handle); }
    OpenedJson(const OpenedJson&) = delete;
    OpenedJson& operator=(const OpenedJson&) = delete;
};

// What create reports for the file at path; a failing create must leave nothing allocated.
std::string createReport(const std::string& path)
{
    long before = outstandingAllocations();
    void* handle = nullptr;
    bool reported = endsWithReport([&] { handle = KV_createJSON(path.c_str()); });
    if (!reported) {
        KV_destroyJSON(handle);
        return "(no report)";
    }
    EXPECT_EQ(outstandingAllocations(), before) << "create kept memory after its report";
    return lastHostReport();
}

// The getters' results; a report fails the test.
double readReal(void* handle, const char* path)
{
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
    return value != nullptr ? value : "(none)";
}

// levels objects opened one per line, the pair v in the innermost, reached by l1.l2...v.
std::string nestedObjects(int levels)
{
    std::string text = "{\n";
    for (int level = 1; level < levels; ++level) {
        text += "\"l" + std::to_string(level) + "\": {\n";
    }
    text += "\"v\": \"deep\"\n";
    for (int level = 0; level < levels; ++level) {
        text += "}\n";
    }
    return text;
}

std::string nestedPath(int levels)
{
    std::string path;
    for (int level = 1; level < levels; ++level) {
        path += "l" + std::to_string(level) + ".";
    }
    return path + "v";
}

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

// Every test ends with no handle, tree, text or locale object left allocated.
class JsonReaderTest : public testing::Test {
protected:
    void SetUp() override { allocationsBefore = outstandingAllocations(); }
    void TearDown() override
    {
        releaseHostStrings();
        EXPECT_EQ(outstandingAllocations(), allocationsBefore) << "the test left memory allocated";
    }

    long allocationsBefore = 0;
};

TEST_F(JsonReaderTest, CreateReportsFilesThatCannotBeRead)
{
    std::string folder = testFilePath("a-folder.json");
    std::filesystem::create_directories(folder);
    std::string missing = testFilePath("missing.json");
    const std::string rows[][2] = {
        // {id, name passed to create}
        {"a missing file, relative name as passed", "no-such-folder/params.json"},
        {"a missing file, absolute name", missing},
        {"a directory opens but cannot be read whole", folder},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(createReport(row[1]), cannotRead(row[1]));
    }
}

TEST_F(JsonReaderTest, CreateReportsTextsWithoutObjectOrArray)
{
    static const struct {
        const char* id;
        const char* text;
    } rows[] = {
        {"an empty file", ""},
        {"comment lines only", "# one\n// two\n"},
        {"blanks only", " \r\n\t\n"},
        {"a number only", "42\n"},
        {"a pair without braces", "gain: 2.5\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("no-object.json", row.text);
        EXPECT_EQ(createReport(path), cannotParse(path));
    }
}

TEST_F(JsonReaderTest, CreateReportsParserErrorsWithCodeAndLine)
{
    static const struct {
        const char* id;
        const char* text;
        int code;
        int line;
    } rows[] = {
        {"a quoted key holding a comma", R"({"a,b": "1"})", 2, 0},
        {"a one-line array of bare numbers", "{\n\"v\": [1, 2]\n}", 2, 1},
        {"members on separate lines without a comma", "{\n\"a\": \"1\"\n\"b\": \"2\"\n}", 4, 2},
        {"a bare member without a comma", "{\n\"a\": 1\n\"b\": 2\n}", 4, 2},
        {"a quote opening the text", R"("a": "1")", 4, 0},
        {"an escaped quote ends the string", R"({"q": "say \"hi\""})", 4, 0},
        {"a brace inside quotes opens a level", R"({"a": "x{y"})", 4, 0},
        // the line feed inside the value is counted
        {"a line break inside a quoted value", "{\n\"a\": \"one\ntwo\"\n}", 1, 2},
        {"a comma ending a quoted value", R"({"a": "x,"})", 1, 0},
        {"a closing brace inside a quoted value", R"({"a": "x}"})", 1, 0},
        {"comment lines still count", "# one\n// two\n{\"a,b\": \"1\"}", 2, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("parser-error.json", row.text);
        EXPECT_EQ(createReport(path), parserError(row.code, row.line));
    }
}

TEST_F(JsonReaderTest, PathsMustMatchWhole)
{
    OpenedJson json("paths.json", R"({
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
})");
    static const struct {
        const char* id;
        const char* path;
        const char* value;  // none: the element error
    } rows[] = {
        {"three names", "a.b.c", "7"},
        {"a run of dots is one separator", "a..b.c", "7"},
        {"a longer run of dots", "a...b.c", "7"},
        {"leading and trailing dots give no segment", ".a.b.c.", "7"},
        {"a pair of the outer object", "top", "1"},
        {"names are case-sensitive", "A.b.c", nullptr},
        {"a path ending at a node", "a.b", nullptr},
        {"a path ending at the first node", "a", nullptr},
        {"a segment after a value", "a.b.c.d", nullptr},
        {"a segment after an outer pair", "top.x", nullptr},
        {"an unknown name in the middle", "a.x.c", nullptr},
        {"an unknown last name", "a.typo", nullptr},
        {"an empty path", "", nullptr},
        {"dots only", "...", nullptr},
        {"a child wins over a pair of the same name", "n", nullptr},
        {"below that child", "n.k", "child"},
        // the objects in the array have no name: x is the array's own quoted element
        {"unnamed children never match", "rows.x", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        if (row.value == nullptr) {
            expectReport([&] { KV_getStringFromJSON(json.handle, row.path); },
                         elementError(row.path, json.path));
        } else {
            EXPECT_EQ(readText(json.handle, row.path), row.value);
        }
    }
}

TEST_F(JsonReaderTest, EveryGetterReportsTheElementError)
{
    OpenedJson json("element.json", R"({"a": {"b": "1"}})");
    std::string expected = elementError("a.q", json.path);
    expectReport([&] { KV_getDoubleFromJSON(json.handle, "a.q"); }, expected);
    expectReport([&] { KV_getIntFromJSON(json.handle, "a.q"); }, expected);
    expectReport([&] { KV_getStringFromJSON(json.handle, "a.q"); }, expected);
}

// The number forms themselves are the numeric layer's (c_numeric_test.cpp); these show that
// the getters convert through it and name the value text in their messages.
TEST_F(JsonReaderTest, NumbersConvertThroughTheNumericLayer)
{
    OpenedJson json("numbers.json", "{\n\"real\": \"1.5\",\n\"integer\": \"42\",\n"
                                    "\"word\": \"fast\"\n}\n");
    EXPECT_EQ(readReal(json.handle, "real"), 1.5);
    EXPECT_EQ(readInteger(json.handle, "integer"), 42);
    expectReport([&] { KV_getDoubleFromJSON(json.handle, "word"); }, doubleError("fast", json.path));
    expectReport([&] { KV_getIntFromJSON(json.handle, "real"); }, intError("1.5", json.path));
}

TEST_F(JsonReaderTest, NumbersUseThePointWhateverTheProcessLocale)
{
    struct RestoreLocale {
        ~RestoreLocale() { std::setlocale(LC_ALL, "C"); }
    } restore;
    // a failure here means the machine lacks the locale: run.sh generates it
    ASSERT_NE(std::setlocale(LC_ALL, DECIMAL_COMMA_LOCALE), nullptr)
        << "locale " << DECIMAL_COMMA_LOCALE << " missing (on Linux: localedef -i de_DE -f UTF-8 "
        << "de_DE.UTF-8)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    OpenedJson json("locale.json", "{\n\"point\": \"3.5\",\n\"comma\": \"3,5\"\n}\n");
    EXPECT_EQ(readReal(json.handle, "point"), 3.5);
    expectReport([&] { KV_getDoubleFromJSON(json.handle, "comma"); },
                 doubleError("3,5", json.path));
}

TEST_F(JsonReaderTest, BareValuesKeepTheirText)
{
    static const struct {
        const char* id;
        const char* text;
        const char* path;
        const char* value;  // none: the element error
    } rows[] = {
        {"a bare real", "{\n\"gain\": 2.5\n}", "gain", "2.5"},
        {"a bare word", "{\n\"on\": true\n}", "on", "true"},
        {"trailing blanks are dropped", "{\n\"gain\": 2.5 \t \n}", "gain", "2.5"},
        {"inner blanks stay", "{\n\"mode\": two words\n}", "mode", "two words"},
        {"before a closing brace", R"({"gain": 2.5})", "gain", "2.5"},
        {"before a comma", R"({"a": 1, "b": 2})", "a", "1"},
        {"after a comma", R"({"a": 1, "b": 2})", "b", "2"},
        {"a time of day", "{\n\"stop\": 17:45\n}", "stop", "17:45"},
        {"a single slash", "{\n\"ratio\": 1/2\n}", "ratio", "1/2"},
        {"text after a closing quote is dropped", "{\n\"a\": \"1\" extra\n}", "a", "1"},
        {"escapes are not decoded", R"({"p": "C:\temp\new"})", "p", R"(C:\temp\new)"},
        {"a value on the next line becomes a key", "{\n\"a\":\n\"1\"\n}", "1", ""},
        {"which leaves the key an empty value", "{\n\"a\":\n\"1\"\n}", "a", ""},
        {"an unquoted key is dropped", "{\n gain: \"2\"\n}", "gain", nullptr},
        {"bare array elements are dropped", "{\n\"v\": [\n1,\n2\n]\n}", "v.1", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        OpenedJson json("bare.json", row.text);
        if (row.value == nullptr) {
            expectReport([&] { KV_getStringFromJSON(json.handle, row.path); },
                         elementError(row.path, json.path));
        } else {
            EXPECT_EQ(readText(json.handle, row.path), row.value);
        }
    }
}

TEST_F(JsonReaderTest, BareWordsAreNoNumbers)
{
    OpenedJson json("words.json", "{\n\"x\": null,\n\"on\": true\n}\n");
    expectReport([&] { KV_getDoubleFromJSON(json.handle, "x"); }, doubleError("null", json.path));
    expectReport([&] { KV_getIntFromJSON(json.handle, "on"); }, intError("true", json.path));
}

TEST_F(JsonReaderTest, CommentBlankingKeepsQuotedMarkersAndLineFeeds)
{
    static const struct {
        const char* id;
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
        {"a NUL after the first blocks",
         "{\"a text of more than sixteen bytes\": 1}\0# b"sv,
         "{\"a text of more than sixteen bytes\": 1}\0# b"sv},
        {"a NUL inside a comment ends it", "{\"key\": \"a value\"} # c\0omment\n# x"sv,
         "{\"key\": \"a value\"}    \0omment\n# x"sv},
        {"markers in the last bytes", "{\"a\": 1} // a comment after a block #\n/#"sv,
         "{\"a\": 1}                             \n/ "sv},
        // quotes counted over stretches longer than one block of the quote search
        {"many quoted texts before a comment",
         R"({"k1": "v1", "k2": "v2", "k3": "v3", "k4": "v4"} // c "d")" "\n\"#\"",
         R"({"k1": "v1", "k2": "v2", "k3": "v3", "k4": "v4"}         )" "\n\"#\""},
        {"a marker deep inside a long quoted text",
         R"("a text that runs past thirty-two bytes # before its marker" # c)",
         R"("a text that runs past thirty-two bytes # before its marker"    )"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string text(row.text);
        EXPECT_EQ(blankJsonComments(text.data(), text.size()),
                  row.text.find('\0') != std::string_view::npos ? row.text.find('\0')
                                                                 : row.text.size());
        EXPECT_EQ(text, row.blanked);
    }
}

TEST_F(JsonReaderTest, CommentsAreSkippedWhereverTheyStand)
{
    static const struct {
        const char* id;
        const char* text;
        const char* path;
        const char* value;
    } rows[] = {
        {"a comment line before the object", "# settings\n{\n\"a\": \"1\"\n}", "a", "1"},
        {"a comment line inside the object", "{\n// loop gain\n\"a\": \"1\"\n}", "a", "1"},
        {"a marker after a quoted value", "{\n\"a\": \"1\" # one\n}", "a", "1"},
        {"a marker after a bare value", "{\n\"a\": 2.5 // rad/s\n}", "a", "2.5"},
        {"a comment ending the text", "{\n\"a\": \"1\"\n} // end", "a", "1"},
        {"a web address", "{\n\"url\": \"http://host/x\"\n}", "url", "http://host/x"},
        {"a colour", "{\n\"colour\": \"#ff0000\"\n}", "colour", "#ff0000"},
        {"a marker in a quoted key", "{\n\"#id\": \"7\"\n}", "#id", "7"},
        // a toggle there would put the address outside quotes and cut it at its slashes
        {"a quote inside a comment", "{\n# say \"hi\n\"url\": \"http://h/x\"\n}", "url",
         "http://h/x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        OpenedJson json("comments.json", row.text);
        EXPECT_EQ(readText(json.handle, row.path), row.value);
    }
}

TEST_F(JsonReaderTest, CarriageReturnsChangeNothing)
{
    const std::string_view text = R"(# operating point
{
    "pump": {
        "speed": 1450, // rpm
        "mode": "auto"
    },
    "gain": 2.5,
    "tag": "a"
}
)";
    OpenedJson lf("line-feeds.json", text);
    OpenedJson crlf("carriage-returns.json", withCarriageReturns(text));
    static const struct {
        const char* path;
        const char* value;
    } rows[] = {
        {"pump.speed", "1450"},
        {"pump.mode", "auto"},
        {"gain", "2.5"},
        {"tag", "a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(readText(lf.handle, row.path), row.value);
        EXPECT_EQ(readText(crlf.handle, row.path), row.value);
    }
    EXPECT_EQ(readInteger(crlf.handle, "pump.speed"), 1450);
    EXPECT_EQ(readReal(crlf.handle, "gain"), 2.5);

    // line numbers too
    std::string broken = writeTestFile("broken-crlf.json",
                                       withCarriageReturns("{\n\"a\": \"1\"\n\"b\": \"2\"\n}\n"));
    EXPECT_EQ(createReport(broken), parserError(4, 2));
}

TEST_F(JsonReaderTest, TheTextEndsAtItsFirstNul)
{
    // without the NUL the second object would replace the first
    OpenedJson plain("two-objects.json", "{\"a\": \"1\"}\n{\"b\": \"2\"}\n");
    EXPECT_EQ(readText(plain.handle, "b"), "2");
    expectReport([&] { KV_getStringFromJSON(plain.handle, "a"); }, elementError("a", plain.path));

    // not "nul.json": NUL names a device on Windows, whatever follows its dot
    OpenedJson cut("cut-at-nul.json", "{\"a\": \"1\"}\n\0{\"b\": \"2\"}\n"sv);
    EXPECT_EQ(readText(cut.handle, "a"), "1");
    expectReport([&] { KV_getStringFromJSON(cut.handle, "b"); }, elementError("b", cut.path));

    OpenedJson inside("nul-inside.json", "{\n\"a\": \"1\",\n\0\"b\": \"2\"\n}\n"sv);
    EXPECT_EQ(readText(inside.handle, "a"), "1");
    expectReport([&] { KV_getStringFromJSON(inside.handle, "b"); },
                 elementError("b", inside.path));
}

TEST_F(JsonReaderTest, NullHandlesReportNothing)
{
    KV_destroyJSON(nullptr);
    size_t stringsBefore = countHostStrings();
    double real = -1.0;
    int integer = -1;
    const char* text = nullptr;
    EXPECT_FALSE(endsWithReport([&] { real = KV_getDoubleFromJSON(nullptr, "a"); }));
    EXPECT_FALSE(endsWithReport([&] { integer = KV_getIntFromJSON(nullptr, "a"); }));
    EXPECT_FALSE(endsWithReport([&] { text = KV_getStringFromJSON(nullptr, "a"); }));
    EXPECT_EQ(real, 0.0);
    EXPECT_EQ(integer, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(countHostStrings(), stringsBefore) << "the empty string is the library's own";
}

TEST_F(JsonReaderTest, EveryStringReadIsFreshStorage)
{
    OpenedJson json("fresh.json", R"({"mode": "auto"})");
    size_t before = countHostStrings();
    const char* first = readHostText(json.handle, "mode");
    const char* second = readHostText(json.handle, "mode");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(countHostStrings(), before + 2);
    EXPECT_STREQ(first, "auto");
    EXPECT_STREQ(second, "auto");
    // the caller owns its copy; changing it leaves the value in the tree alone
    const_cast<char*>(first)[0] = 'X';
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
    static const struct {
        const char* path;
        const char* value;
    } rows[] = {
        {"z", "26"}, {"m.y", "25"}, {"m.b", "2"}, {"a", "1"}, {"k.q", "17"}, {"k.c", "3"},
        {"c", "33"},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.path << " in round " << round);
            EXPECT_EQ(readText(json.handle, row.path), row.value);
        }
    }
}

TEST_F(JsonReaderTest, NamesThatShareTheirFirstBytesAreToldApart)
{
    // children and keys are told apart by their first eight bytes first, then by the rest
    OpenedJson json("prefixes.json", "{\n"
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
                                     "}");
    static const struct {
        const char* path;
        const char* value;  // none: the element error
    } rows[] = {
        {"abcdefgh.v", "8"},        {"abcdefghi.v", "9"},  {"abcdefgh_long.v", "13"},
        {"abcdefg.v", "7"},         {"\xC3\xA9t\xC3\xA9.v", "high"}, {"z.v", "z"},
        {"abc.w", "last"},          {"abc.v", nullptr},    {"abcdefgh_lon.v", nullptr},
        {"abcdefghij.v", nullptr},  {"ab.v", nullptr},     {"abcdefgg.v", nullptr},
        {"keys.abcdefgh", "k8"},    {"keys.abcdefghi", "k9"}, {"keys.abcdefgh_long", "k13"},
        {"keys.\xC3\xA9", "high"},   {"keys.abc", "k3"},    {"keys.abcdefgh_lon", nullptr},
        {"keys.abcdefghij", nullptr}, {"keys.ab", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        if (row.value == nullptr) {
            expectReport([&] { KV_getStringFromJSON(json.handle, row.path); },
                         elementError(row.path, json.path));
        } else {
            EXPECT_EQ(readText(json.handle, row.path), row.value);
        }
    }
}

TEST_F(JsonReaderTest, HandleStaysUsableAfterAReport)
{
    OpenedJson json("usable.json", R"({"a": {"b": "1.5"}, "n": "x"})");
    expectReport([&] { KV_getDoubleFromJSON(json.handle, "a.q"); }, elementError("a.q", json.path));
    expectReport([&] { KV_getIntFromJSON(json.handle, "a.b"); }, intError("1.5", json.path));
    expectReport([&] { KV_getDoubleFromJSON(json.handle, "n"); }, doubleError("x", json.path));
    EXPECT_EQ(readReal(json.handle, "a.b"), 1.5);
    EXPECT_EQ(readText(json.handle, "a.b"), "1.5");
    EXPECT_EQ(readText(json.handle, "n"), "x");
}

TEST_F(JsonReaderTest, GettersNameTheFileByTheirOwnCopy)
{
    std::string path = writeTestFile("copied-name.json", R"({"a": "1"})");
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = KV_createJSON(name.data()); }));
    name.assign(name.size(), 'x');
    name.back() = '\0';
    expectReport([&] { KV_getStringFromJSON(handle, "b"); }, elementError("b", path));
    KV_destroyJSON(handle);
}

TEST_F(JsonReaderTest, TheLastDuplicateWins)
{
    static const struct {
        const char* id;
        const char* text;
        const char* path;
        const char* value;  // none: the element error
    } rows[] = {
        {"a pair twice", R"({"k": "1", "k": "2"})", "k", "2"},
        {"a pair three times among others",
         "{\n\"k\": \"1\",\n\"z\": \"0\",\n\"k\": \"2\",\n\"a\": \"0\",\n\"k\": \"3\"\n}",
         "k", "3"},
        {"a child twice", "{\n\"c\": {\"x\": \"1\"},\n\"c\": {\"x\": \"2\"}\n}", "c.x", "2"},
        {"a child three times among others",
         "{\n\"c\": {\"x\": \"1\"},\n\"d\": {\"x\": \"0\"},\n\"c\": {\"x\": \"2\"},\n"
         "\"b\": {\"x\": \"0\"},\n\"c\": {\"x\": \"3\"}\n}",
         "c.x", "3"},
        {"the later child is not merged with the earlier",
         "{\n\"c\": {\"x\": \"1\", \"y\": \"1\"},\n\"c\": {\"x\": \"2\"}\n}", "c.y", nullptr},
        {"a child after a pair of its name", "{\n\"n\": \"p\",\n\"n\": {\"k\": \"v\"}\n}", "n",
         nullptr},
        {"a child before a pair of its name", "{\n\"n\": {\"k\": \"v\"},\n\"n\": \"p\"\n}", "n",
         nullptr},
        {"below a child that shares its name with a pair",
         "{\n\"n\": {\"k\": \"v\"},\n\"n\": \"p\"\n}", "n.k", "v"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        OpenedJson json("duplicates.json", row.text);
        if (row.value == nullptr) {
            expectReport([&] { KV_getStringFromJSON(json.handle, row.path); },
                         elementError(row.path, json.path));
        } else {
            EXPECT_EQ(readText(json.handle, row.path), row.value);
        }
    }
}

TEST_F(JsonReaderTest, NestingStopsAtTheThirtyThirdLevel)
{
    {
        OpenedJson json("depth-32.json", nestedObjects(32));
        EXPECT_EQ(readText(json.handle, nestedPath(32).c_str()), "deep");
    }
    // the 33rd brace opens on line 32
    std::string path = writeTestFile("depth-33.json", nestedObjects(33));
    testing::internal::CaptureStderr();
    std::string report = createReport(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: stack overflow\n");
    EXPECT_EQ(report, parserError(5, 32));
}

TEST_F(JsonReaderTest, OpenLevelsAtTheEndAndSurplusClosesAreAccepted)
{
    OpenedJson open("open-levels.json", "{\"a\": {\n\"b\": \"1\"\n");
    EXPECT_EQ(readText(open.handle, "a.b"), "1");

    testing::internal::CaptureStderr();
    OpenedJson surplus("surplus-close.json", "{\"a\": \"1\"}}\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: stack underflow\n");
    EXPECT_EQ(readText(surplus.handle, "a"), "1");
}

TEST_F(JsonReaderTest, AllocationFailuresWhileLoadingAreReported)
{
    std::string manyPairs = "{\n";
    for (int i = 0; i < 200; ++i) {
        manyPairs += "\"k" + std::to_string(i) + "\": \"" + std::to_string(i) + "\",\n";
    }
    manyPairs += "\"end\": \"\"\n}\n";
    std::string manyChildren = "{\n";
    for (int i = 0; i < 12; ++i) {
        manyChildren += "\"c" + std::to_string(i) + "\": {\"v\": \"" + std::to_string(i) + "\"},\n";
    }
    manyChildren += "\"end\": \"\"\n}\n";
    // past 64 and 128 bytes every text buffer grows, the level name's included
    const std::string key(70, 'k');
    const std::string value(200, 'v');
    const std::string bare(150, '7');
    const std::string name(100, 'n');
    const std::string huge(5000, 'h');
    std::string longTexts = "{\n\"" + key + "\": \"" + value + "\",\n\"bare\": " + bare +
                            ",\n\"" + name + "\": {\"x\": \"1\"},\n\"huge\": \"" + huge +
                            "\"\n}\n";
    struct Probe {
        std::string path;
        std::string value;
    };
    const struct {
        const char* id;
        std::string text;
        std::vector<Probe> probes;  // read back from the handle of the run that succeeds
    } rows[] = {
        {"nested objects", "{\n\"a\": {\n\"b\": {\n\"c\": \"1\"\n}\n},\n\"d\": {\"e\": \"2\"}\n}\n",
         {{"a.b.c", "1"}, {"d.e", "2"}}},
        {"arrays", "{\n\"list\": [\n\"x\",\n{\"k\": \"v\"},\n[\n\"y\"\n]\n]\n}\n",
         {{"list.x", ""}}},
        {"long keys, values, names and bare values", longTexts,
         {{key, value}, {"bare", bare}, {name + ".x", "1"}, {"huge", huge}}},
        {"many pairs", manyPairs, {{"k0", "0"}, {"k199", "199"}}},
        {"many children", manyChildren, {{"c0.v", "0"}, {"c11.v", "11"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("allocation.json", row.text);
        expectAllocationFailuresReported([&]() -> void* { return KV_createJSON(path.c_str()); },
                                         [&](void* handle) {
                                             for (const auto& probe : row.probes) {
                                                 EXPECT_EQ(readText(handle, probe.path.c_str()),
                                                           probe.value);
                                             }
                                             KV_destroyJSON(handle);
                                         });
    }
}

TEST_F(JsonReaderTest, LongPathsResolveAndAFailedPathCopyIsReported)
{
    OpenedJson json("path-copy.json", R"({"a": {"b": "1"}})");
    // short paths are cut into segments on the stack, longer ones in a heap copy
    const std::string longPath = std::string(300, '.') + "a.b";
    const std::string longMissing = "a." + std::string(300, 'x');
    EXPECT_EQ(readText(json.handle, longPath.c_str()), "1");
    // around the longest path cut on the stack (255 bytes), the last segment ending at its end
    for (size_t dots = 250; dots <= 254; ++dots) {
        const std::string path = std::string(dots, '.') + "a.b";
        EXPECT_EQ(readText(json.handle, path.c_str()), "1") << path.size() << " bytes";
    }
    expectReport([&] { KV_getStringFromJSON(json.handle, longMissing.c_str()); },
                 elementError(longMissing.c_str(), json.path));

    auto reportWithFailedCopy = [](auto getter) {
        failAllocation(1);
        std::string report = reportOf(getter);
        EXPECT_TRUE(allocationFailureInjected()) << "the getter allocated nothing";
        failAllocation(0);
        return report;
    };
    const std::string outOfMemory = memoryError();
    const char* path = longPath.c_str();
    EXPECT_EQ(reportWithFailedCopy([&] { KV_getDoubleFromJSON(json.handle, path); }), outOfMemory);
    EXPECT_EQ(reportWithFailedCopy([&] { KV_getIntFromJSON(json.handle, path); }), outOfMemory);
    EXPECT_EQ(reportWithFailedCopy([&] { KV_getStringFromJSON(json.handle, path); }), outOfMemory);
    EXPECT_EQ(readInteger(json.handle, path), 1);
}

TEST_F(JsonReaderTest, ReadsAParameterFileAsPeopleWriteIt)
{
    OpenedJson json("pump-stand.json", R"(// Pump test stand, run 14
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
)");
    static const struct {
        const char* path;
        const char* value;
    } rows[] = {
        {"title", "Pump test stand"},
        {"source", "https://example.org/stands/14#setup"},
        {"pump.speed", "1450"},
        {"pump.gain", "2.5"},
        {"pump.enabled", "true"},
        {"pump.start", "12:30"},
        {"pump.colour", "#00ff00"},
        {"valves.inlet", ""},
        {"valves.outlet", ""},
        {"tank.volume", "0.75"},
        {"tank.levels.min", "-0.1"},
        {"tank.levels.max", "1e3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(readText(json.handle, row.path), row.value);
    }
    EXPECT_EQ(readInteger(json.handle, "pump.speed"), 1450);
    EXPECT_EQ(readReal(json.handle, "pump.gain"), 2.5);
    EXPECT_EQ(readReal(json.handle, "tank.volume"), 0.75);
    EXPECT_EQ(readReal(json.handle, "tank.levels.min"), -0.1);
    EXPECT_EQ(readReal(json.handle, "tank.levels.max"), 1000.0);
    expectReport([&] { KV_getStringFromJSON(json.handle, "valves"); },
                 elementError("valves", json.path));
}

}  // namespace
