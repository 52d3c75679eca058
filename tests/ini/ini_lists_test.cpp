// KV_IniReader's existence checks, booleans and lists through the exported functions and the
// stand-in host: how a value splits into elements, what each getter converts them to, every
// report with its exact text, the null handle, and allocation failures while a list is read.
#include "KV_IniReader.h"

#include "expected_reports.h"
#include "fault_injection.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Every test starts and ends with nothing allocated through the seam and no host string.
class IniListsTest : public testing::Test {
protected:
    void SetUp() override
    {
        allocationsBefore = outstandingAllocations();
    }

    void TearDown() override
    {
        // The handles have to go before the count below is compared, since a store still open
        // there would show up as a leak. Tests therefore do not destroy what load gave them.
        for (void* handle : handles) {
            KV_destroyINI(handle);
        }
        releaseHostStrings();
        EXPECT_EQ(outstandingAllocations(), allocationsBefore);
    }

    // Writes text to a new file named after the test; its path goes to path.
    void writeFile(std::string_view text)
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The counter keeps apart the files of a test that loads more than once: the second load
        // of a test writes a name ending in -2.ini and leaves the file of the first handle as it
        // was.
        path = writeTestFile(name + "-" + std::to_string(++filesWritten) + ".ini", text);
    }

    // A handle on a new file holding text, destroyed when the test ends.
    void* load(std::string_view text)
    {
        writeFile(text);
        const char* file = path.c_str();
        void* handle = nullptr;
        bool reported = endsWithReport([&] { handle = KV_createINI(file); });
        // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
        // void functions. The test goes on after a failed create, with a null handle.
        EXPECT_FALSE(reported) << lastHostReport();
        // A create that reported leaves handle null, and nothing is kept for TearDown. The getters
        // take the null handle quietly, so the test fails here by its message and not by a crash.
        if (handle != nullptr) {
            handles.push_back(handle);
        }
        return handle;
    }

    // The expected reports name this path. Each load replaces it, so a test that loads in a loop
    // must compare a report before its next load.
    std::string path;  // of the file written last

private:
    long allocationsBefore = 0;
    int filesWritten = 0;
    std::vector<void*> handles;
};

// The size of the list of key in section, for calls that must not report.
int sizeOf(void* handle, const char* key, const char* section)
{
    // Stays -1 when the call reports, which callers can tell from 0, the size of an empty list.
    int size = -1;
    bool reported = endsWithReport([&] { size = KV_getArraySizeFromINI(handle, key, section); });
    EXPECT_FALSE(reported) << lastHostReport();
    return size;
}

// The elements of the list of key in section read with the string getter, at the size the
// size getter gives; "(report)" when a call reports.
Strings stringsOf(void* handle, const char* key, const char* section)
{
    int size = sizeOf(handle, key, section);
    // sizeOf has already failed the test here; the marker also keeps -1 from being turned into a
    // vector size.
    if (size < 0) {
        return {"(report)"};
    }
    // An empty list gives an empty vector, and the getter is still called, with length 0. The rows
    // for empty values thus show that a length of 0 is accepted without a report.
    std::vector<const char*> texts(static_cast<size_t>(size), nullptr);
    const char** values = texts.data();
    // The length must be the exact size of the list: a smaller or a larger one is reported, so
    // this call also checks that the size getter and the string getter split alike.
    if (endsWithReport([&] { KV_getStringArrayFromINI(handle, key, section, values, size); })) {
        // The report takes the place of the elements, so a failed comparison prints its text.
        return {"(report) " + std::string(lastHostReport())};
    }
    // Copies the characters out of the host's strings, so the result stays valid after those are
    // released.
    return Strings(texts.begin(), texts.end());
}

// The elements converted by getter at the size the size getter gives, for calls that must not
// report.
template <typename Value>
std::vector<Value> valuesOf(void (*getter)(void*, const char*, const char*, Value*, int),
                            void* handle, const char* key, const char* section)
{
    int size = sizeOf(handle, key, section);
    // A size of -1 cast to size_t would ask for an enormous vector, so a failed size call gives an
    // empty one. Value is int for integers and for booleans alike, as both getters fill int
    // arrays.
    std::vector<Value> values(static_cast<size_t>(size < 0 ? 0 : size));
    Value* data = values.data();
    bool reported = endsWithReport([&] { getter(handle, key, section, data, size); });
    EXPECT_FALSE(reported) << lastHostReport();
    return values;
}

// Reads key in section with the scalar boolean getter: 0 or 1, or -1 after a report.
int booleanOf(void* handle, const char* key, const char* section)
{
    int value = -1;
    if (endsWithReport([&] { value = KV_getBooleanFromINI(handle, key, section); })) {
        // Stands apart from both boolean results; the caller can then look at lastHostReport for
        // the text.
        return -1;
    }
    return value;
}

TEST_F(IniListsTest, SplitsAValueIntoElements)
{
    struct Row {
        const char* id;
        const char* line;  // the entry of key k
        Strings elements;
    };
    static const Row rows[] = {
        {"an empty value is a list of none", "k =", {}},
        {"an empty value in quotes is a list of none", "k = \"\"", {}},
        {"one element", "k = 7", {"7"}},
        {"commas separate", "k = a,b,c", {"a", "b", "c"}},
        {"blanks around an element are dropped", "k = a , b ,\tc", {"a", "b", "c"}},
        {"runs of blanks separate when there is no comma", "k = a b \t  c", {"a", "b", "c"}},
        {"with a comma, blanks inside an element stay", "k = a b, c\td", {"a b", "c\td"}},
        {"an empty element in the middle", "k = a,,b", {"a", "", "b"}},
        {"a comma at either end has an empty element beyond it", "k = ,a,", {"", "a", ""}},
        {"a lone comma separates two empty elements", "k = ,", {"", ""}},
        {"an element in quotes keeps its comma", "k = \"a, b\", c", {"a, b", "c"}},
        {"an element in quotes keeps its blanks", "k = \"a b\"  c", {"a b", "c"}},
        {"an element in quotes keeps ; and #", "k = \"x;y\", \"#1\"", {"x;y", "#1"}},
        {"an empty element in quotes", "k = a, \"\", b", {"a", "", "b"}},
        {"doubled and escaped quotes in quotes stand for one",
         "k = \"a \"\"b\"\"\", \"\\\"c\", d",
         {"a \"b\"", "\"c", "d"}},
        {"a quote inside an element opens a quoted stretch, as in a value",
         "k = 2\"5, x",
         {"2\"5, x"}},
        {"a quote that never closes runs to the end", "k = \"a, b", {"\"a, b"}},
        // the scanner takes off the quotes of a value that starts and ends with one: the list
        // is read as the file has it
        {"a wholly quoted value is one element, as the string getter reads it",
         "k = \"a, b\"",
         {"a, b"}},
        {"blanks in quotes are one element", "k = \"  \t \"", {"  \t "}},
        {"the first and the last element in quotes", "k = \"a\", \"b\"", {"a", "b"}},
        {"quoted elements separated by blanks", "k = \"pump\"  \"valve\"", {"pump", "valve"}},
        {"blanks inside the first and the last quotes stay",
         "k = \" a \", x, \"b \"",
         {" a ", "x", "b "}},
        {"an inline comment ends the list", "k = 1, 2 ; 3, 4", {"1", "2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        void* handle = load(std::string("[s]\n") + row.line + "\n");
        EXPECT_EQ(stringsOf(handle, "k", "s"), row.elements);
    }
}

TEST_F(IniListsTest, ALargeListReadsWholeAndItsSizeStaysKnown)
{
    constexpr int COUNT = 5000;
    std::string line = "k =";
    for (int i = 0; i < COUNT; ++i) {
        // The first element gets a blank only, so no comma comes before it and the list has
        // exactly COUNT elements: 0.5, 1.5 and so on up to 4999.5.
        line += (i == 0 ? " " : ", ") + std::to_string(i) + ".5";
    }
    // The second entry puts a run of 300 blanks before a single 1. They must be dropped as a whole
    // and not counted as separators.
    void* handle = load(line + "\nblanks = " + std::string(300, ' ') + "1\n");
    // The first round counts the elements and stores the size with the entry; the second must get
    // the same answer from what was stored.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        EXPECT_EQ(sizeOf(handle, "k", ""), COUNT);
    }
    std::vector<double> values = valuesOf(KV_getDoubleArrayFromINI, handle, "k", "");
    ASSERT_EQ(values.size(), size_t{COUNT});
    for (int i = 0; i < COUNT; ++i) {
        // Exact comparison is right here, since a half added to a small integer has an exact
        // double. ASSERT stops at the first wrong element instead of printing thousands.
        ASSERT_EQ(values[static_cast<size_t>(i)], i + 0.5) << "element " << i;
    }
    Strings texts = stringsOf(handle, "k", "");
    ASSERT_EQ(texts.size(), size_t{COUNT});
    EXPECT_EQ(texts.back(), std::to_string(COUNT - 1) + ".5");
    EXPECT_EQ(stringsOf(handle, "blanks", ""), Strings{"1"});
}

TEST_F(IniListsTest, ConvertsElementsAsTheScalarGettersConvertAValue)
{
    void* handle = load(
        "[n]\n"
        "reals = 1.5, -2e3, \"0.25\", 7\n"
        "empty = 1,,3\n"
        "integers = 12 -7 +3 \"40\"\n"
        "beyond = 3000000000, -3000000000\n"
        "booleans = 1, yes, TRUE, On, 0, No, false, OFF\n");
    EXPECT_EQ(valuesOf(KV_getDoubleArrayFromINI, handle, "reals", "n"),
              (std::vector<double>{1.5, -2000.0, 0.25, 7.0}));
    // an empty element reads as 0, as an empty value does
    EXPECT_EQ(valuesOf(KV_getDoubleArrayFromINI, handle, "empty", "n"),
              (std::vector<double>{1.0, 0.0, 3.0}));
    EXPECT_EQ(valuesOf(KV_getIntArrayFromINI, handle, "empty", "n"), (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(valuesOf(KV_getIntArrayFromINI, handle, "integers", "n"),
              (std::vector<int>{12, -7, 3, 40}));
    EXPECT_EQ(valuesOf(KV_getIntArrayFromINI, handle, "beyond", "n"),
              (std::vector<int>{INT32_MAX, INT32_MIN}));
    EXPECT_EQ(valuesOf(KV_getBooleanArrayFromINI, handle, "booleans", "n"),
              (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST_F(IniListsTest, ReadsTheBooleanWordsInAnyCaseAndNothingElse)
{
    struct Row {
        const char* value;  // as written after "k = "
        int expected;       // -1: reports the boolean message naming reported
        const char* reported;
    };
    static const Row rows[] = {
        {"1", 1, nullptr},
        {"yes", 1, nullptr},
        {"true", 1, nullptr},
        {"on", 1, nullptr},
        {"YES", 1, nullptr},
        {"True", 1, nullptr},
        {"oN", 1, nullptr},
        {"0", 0, nullptr},
        {"no", 0, nullptr},
        {"false", 0, nullptr},
        {"off", 0, nullptr},
        {"NO", 0, nullptr},
        {"False", 0, nullptr},
        {"OfF", 0, nullptr},
        {"\"on\"", 1, nullptr},
        // the scanner drops the blanks around a value
        {"  true  ", 1, nullptr},
        // blanks kept inside quotes are part of the value, as for the number getters
        {"\"True \"", -1, "True "},
        {"yes!", -1, "yes!"},
        {"2", -1, "2"},
        {"\"\"", -1, ""},
        {"", -1, ""},
        {"01", -1, "01"},
        {"+1", -1, "+1"},
        {"1.0", -1, "1.0"},
        {"y", -1, "y"},
        {"tru", -1, "tru"},
        {"truee", -1, "truee"},
        {"o n", -1, "o n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("k = ") + row.value);
        void* handle = load(std::string("k = ") + row.value + "\n");
        EXPECT_EQ(booleanOf(handle, "k", ""), row.expected);
        if (row.reported != nullptr) {
            EXPECT_EQ(std::string(lastHostReport()), booleanError(row.reported, path));
        }
    }
}

TEST_F(IniListsTest, TellsWhetherKeysAndSectionsAreThere)
{
    // The header [no entries] is followed at once by [S], so it has no entry to stand for. The
    // file also has entries before its first header, which make up the section named "".
    void* handle = load("top = 1\nempty =\n[s]\nk = 2\n[no entries]\n[S]\nK = 3\n");
    // Starts with a header, so the section "" does not exist in it. Both handles stay open side by
    // side.
    void* headerFirst = load("[s]\nk = 1\n");
    struct Row {
        const char* id;
        void* handle;
        const char* key;
        const char* section;
        int hasKey;
        int hasSection;
    };
    // Not static, unlike the tables above: the rows hold handles that TearDown destroys, so they
    // must be built afresh if the test runs again.
    const Row rows[] = {
        {"a key before any header", handle, "top", "", 1, 1},
        {"a key with an empty value", handle, "empty", "", 1, 1},
        {"a key of a section", handle, "k", "s", 1, 1},
        {"a key of another section", handle, "top", "s", 0, 1},
        {"keys are case-sensitive", handle, "K", "s", 0, 1},
        {"sections are case-sensitive", handle, "K", "S", 1, 1},
        {"a missing section", handle, "k", "t", 0, 0},
        // as for the getters, a header without entries names no section
        {"a header without entries", handle, "k", "no entries", 0, 0},
        {"no lines before the first header", headerFirst, "k", "", 0, 0},
        {"the section of a file starting with a header", headerFirst, "k", "s", 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Neither 0 nor 1, so a result that was not set matches no row.
        int hasKey = -1;
        int hasSection = -1;
        bool reported = endsWithReport([&] {
            hasKey = KV_hasKeyInINI(row.handle, row.key, row.section);
            hasSection = KV_hasSectionInINI(row.handle, row.section);
        });
        ASSERT_FALSE(reported) << lastHostReport();
        EXPECT_EQ(hasKey, row.hasKey);
        EXPECT_EQ(hasSection, row.hasSection);
        // a getter finds exactly what hasKey finds
        EXPECT_EQ(endsWithReport([&] { KV_getArraySizeFromINI(row.handle, row.key, row.section); }),
                  row.hasKey == 0);
    }
}

enum ListGetter { GET_SIZE, GET_DOUBLES, GET_INTS, GET_BOOLEANS, GET_STRINGS, GET_BOOLEAN };

// Calls getter for n elements into buffers of the caller, which hold at least n.
void callListGetter(ListGetter getter, void* handle, const char* key, const char* section, int n,
                    double* reals, int* integers, const char** texts)
{
    switch (getter) {
    case GET_SIZE: KV_getArraySizeFromINI(handle, key, section); break;
    case GET_DOUBLES: KV_getDoubleArrayFromINI(handle, key, section, reals, n); break;
    case GET_INTS: KV_getIntArrayFromINI(handle, key, section, integers, n); break;
    case GET_BOOLEANS: KV_getBooleanArrayFromINI(handle, key, section, integers, n); break;
    case GET_STRINGS: KV_getStringArrayFromINI(handle, key, section, texts, n); break;
    case GET_BOOLEAN: KV_getBooleanFromINI(handle, key, section); break;
    }
}

TEST_F(IniListsTest, ReportsEveryFailureWithItsTextAndWritesOnlyTheElementsBeforeIt)
{
    const std::string longText = std::string(100, '9') + "x";
    void* handle = load(
        "[s]\n"
        "three = 1, 2, 3\n"
        "none =\n"
        "reals = 1.5, 2.5x, 3\n"
        "/slashed = 1, x\n"
        "quoted = 1, \"1\"\"5\"\n"
        "spaced = 1 2, 3\n"
        "long = 1, " +
        longText +
        "\n"
        "integers = 1, 2.0\n"
        "booleans = on, 2, off\n"
        "inQuotes = \"yes \"\n"
        "hex = 0x10\n"
        "exponent = 1e,5\n"
        "sign = 1 -\n");
    struct Row {
        const char* id;
        ListGetter getter;
        const char* key;
        const char* section;
        int n;
        std::string report;
        size_t written;  // the elements before the one that failed, which the call wrote
    };
    const Row rows[] = {
        {"too few asked for", GET_DOUBLES, "three", "s", 2, arrayLengthError("three", path, 3, 2),
         0},
        {"too many asked for", GET_STRINGS, "three", "s", 4, arrayLengthError("three", path, 3, 4),
         0},
        {"an empty list asked for one", GET_INTS, "none", "s", 1,
         arrayLengthError("none", path, 0, 1), 0},
        {"a negative length", GET_BOOLEANS, "none", "s", -1, arrayLengthError("none", path, 0, -1),
         0},
        {"letters after a real", GET_DOUBLES, "reals", "s", 3,
         doubleError("2.5x", path, "reals[1]"), 1},
        // a key that starts with "/" is no JSON Pointer: its elements are named in brackets
        {"an element of a key with a slash", GET_DOUBLES, "/slashed", "s", 2,
         doubleError("x", path, "/slashed[1]"), 1},
        // the conversion of an element stops at its end, where a comma follows
        {"an exponent without digits", GET_DOUBLES, "exponent", "s", 2,
         doubleError("1e", path, "exponent[0]"), 0},
        {"a sign alone", GET_INTS, "sign", "s", 2, intError("-", path, "sign[1]"), 1},
        {"the element's text unquoted", GET_DOUBLES, "quoted", "s", 2,
         doubleError("1\"5", path, "quoted[1]"), 1},
        {"a blank inside an element", GET_INTS, "spaced", "s", 2,
         intError("1 2", path, "spaced[0]"), 0},
        {"a long element in full", GET_DOUBLES, "long", "s", 2,
         doubleError(longText, path, "long[1]"), 1},
        {"a real where an integer is read", GET_INTS, "integers", "s", 2,
         intError("2.0", path, "integers[1]"), 1},
        {"a number where a boolean is read", GET_BOOLEANS, "booleans", "s", 3,
         booleanError("2", path, "booleans[1]"), 1},
        {"a blank inside a quoted boolean element", GET_BOOLEANS, "inQuotes", "s", 1,
         booleanError("yes ", path, "inQuotes[0]"), 0},
        {"hexadecimal is no number", GET_INTS, "hex", "s", 1, intError("0x10", path, "hex[0]"), 0},
        {"a missing key", GET_SIZE, "four", "s", 0, keyError("four", path), 0},
        {"a missing section", GET_STRINGS, "three", "t", 3, sectionError("t", path), 0},
        {"no lines before the first header", GET_DOUBLES, "three", "", 3, emptySectionError(path),
         0},
        {"the boolean getter's lookup", GET_BOOLEAN, "four", "s", 0, keyError("four", path), 0},
    };
    constexpr double UNTOUCHED_REAL = -42.0;
    constexpr int UNTOUCHED_INTEGER = -42;
    const char* const untouchedText = "untouched";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        size_t stringsBefore = countHostStrings();
        std::vector<double> reals(8, UNTOUCHED_REAL);
        std::vector<int> integers(8, UNTOUCHED_INTEGER);
        std::vector<const char*> texts(8, untouchedText);
        double* realData = reals.data();
        int* integerData = integers.data();
        const char** textData = texts.data();
        expectReport(
            [&] {
                callListGetter(row.getter, handle, row.key, row.section, row.n, realData,
                               integerData, textData);
            },
            row.report);
        // a failure leaves every element from the failing one on as it was; the string getter
        // writes none unless all can be read
        bool writesReals = row.getter == GET_DOUBLES;
        bool writesIntegers = row.getter == GET_INTS || row.getter == GET_BOOLEANS;
        for (size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << "element " << i);
            EXPECT_EQ(reals[i] != UNTOUCHED_REAL, writesReals && i < row.written);
            EXPECT_EQ(integers[i] != UNTOUCHED_INTEGER, writesIntegers && i < row.written);
        }
        EXPECT_EQ(texts, std::vector<const char*>(8, untouchedText));
        // only a long element's text is copied for its message
        if (row.report.find(longText) == std::string::npos) {
            EXPECT_EQ(countHostStrings(), stringsBefore);
        }
    }
}

TEST_F(IniListsTest, ALongListFailingAtItsLastElementWritesTheOnesBefore)
{
    std::string line = "k = ";
    for (int i = 0; i < 1000; ++i) {
        line += "1.25, ";
    }
    void* handle = load(line + "bad\n");
    std::vector<double> values(1001, 0.0);
    double* data = values.data();
    expectReport([&] { KV_getDoubleArrayFromINI(handle, "k", "", data, 1001); },
                 doubleError("bad", path, "k[1000]"));
    std::vector<double> expected(1001, 1.25);
    expected.back() = 0.0;
    EXPECT_EQ(values, expected);
}

TEST_F(IniListsTest, ANullHandleGivesZeroFillsNothingAndReportsNothing)
{
    // The starting values differ from 0, so a returned zero can be told from a call that set
    // nothing, and an array getter that wrote a zero would be noticed.
    double real = -1.0;
    int integer = -1;
    const char* text = nullptr;
    int results[4] = {-1, -1, -1, -1};
    bool reported = endsWithReport([&] {
        results[0] = KV_hasKeyInINI(nullptr, "k", "");
        results[1] = KV_hasSectionInINI(nullptr, "");
        results[2] = KV_getBooleanFromINI(nullptr, "k", "");
        results[3] = KV_getArraySizeFromINI(nullptr, "k", "");
        KV_getDoubleArrayFromINI(nullptr, "k", "", &real, 1);
        KV_getIntArrayFromINI(nullptr, "k", "", &integer, 1);
        // Shares the variable with the integer getter, as neither may write to it.
        KV_getBooleanArrayFromINI(nullptr, "k", "", &integer, 1);
        KV_getStringArrayFromINI(nullptr, "k", "", &text, 1);
    });
    EXPECT_FALSE(reported) << lastHostReport();
    EXPECT_EQ(std::vector<int>(results, results + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(real, -1.0);
    EXPECT_EQ(integer, -1);
    EXPECT_EQ(text, nullptr);
    // Nothing in this test has made a string before, so the count is compared with zero and not
    // with an earlier one.
    EXPECT_EQ(countHostStrings(), 0u);
}

TEST_F(IniListsTest, EveryStringOfAListIsFreshHostStorage)
{
    // Two equal elements, so a getter that handed out one string for both would be caught.
    void* handle = load("k = a, a\n");
    const char* texts[2] = {nullptr, nullptr};
    // ASSERT, because the lines below write through these pointers.
    ASSERT_FALSE(endsWithReport([&] { KV_getStringArrayFromINI(handle, "k", "", texts, 2); }))
        << lastHostReport();
    EXPECT_EQ(countHostStrings(), 2u);
    ASSERT_NE(texts[0], texts[1]);
    // Writes into the returned text. The read that follows must still give a for both, which shows
    // that the string is no view of the stored value.
    const_cast<char*>(texts[0])[0] = 'X';
    EXPECT_EQ(stringsOf(handle, "k", ""), (Strings{"a", "a"}));
}

TEST_F(IniListsTest, ThreadsCountingOneListAtOnceAgree)
{
    // the first count of each entry is stored by whichever thread gets there; ThreadSanitizer
    // sees to it that the stores race with nothing
    std::string text;
    // Entry k holds k commas and so k + 1 elements: k3 is ",,," and has four. Only k0 differs,
    // being empty with a size of 0.
    for (int k = 0; k < 50; ++k) {
        text += "k" + std::to_string(k) + " = " + std::string(static_cast<size_t>(k), ',') + "\n";
    }
    // Creating the handle asks for no size, so all first counts are left to the threads.
    void* handle = load(text);
    constexpr int THREADS = 4;
    // One counter for each thread, so the test's own bookkeeping is free of races and the checks
    // can wait until the threads have ended.
    std::vector<int> wrong(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is captured by value, as the loop changes it while the thread runs.
        threads.emplace_back([handle, t, &wrong] {
            for (int k = 0; k < 50; ++k) {
                std::string key = "k" + std::to_string(k);
                // no report can happen here: every key is there
                wrong[static_cast<size_t>(t)] +=
                    KV_getArraySizeFromINI(handle, key.c_str(), "") != (k == 0 ? 0 : k + 1);
            }
        });
    }
    for (std::thread& thread : threads) {
        // All threads must have ended before wrong is read, and before TearDown destroys the
        // handle they use.
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(THREADS, 0));
}

TEST_F(IniListsTest, ReadingListsTakesNoAllocationOfTheReaders)
{
    // a list is converted where the caller wants it, so no allocation can fail while it is
    // read; a long element and a quoted one among them
    std::string line = "k = " + std::string(80, '0') + "1";
    for (int i = 0; i < 300; ++i) {
        line += ", " + std::to_string(i);
    }
    void* handle = load("[s]\n" + line + "\nflags = on off\nnames = a, \"b, c\"\n");
    static double reals[301];
    static int integers[301];
    static int flags[2];
    static const char* names[2];
    failAllocation(1);
    bool reported = endsWithReport([handle] {
        KV_getDoubleArrayFromINI(handle, "k", "s", reals, 301);
        KV_getIntArrayFromINI(handle, "k", "s", integers, 301);
        KV_getBooleanArrayFromINI(handle, "flags", "s", flags, 2);
        KV_getStringArrayFromINI(handle, "names", "s", names, 2);
    });
    bool injected = allocationFailureInjected();
    failAllocation(0);
    ASSERT_FALSE(reported) << lastHostReport();
    EXPECT_FALSE(injected);
    EXPECT_EQ(reals[0], 1.0);
    EXPECT_EQ(reals[300], 299.0);
    EXPECT_EQ(integers[300], 299);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_STREQ(names[1], "b, c");
}

TEST_F(IniListsTest, AnAllocationFailureBeforeAnElementsMessageIsReportedAndLeavesNothing)
{
    // a list is converted where the caller wants it, with no allocation of the reader's; the
    // long element's text for its message goes to the tool's storage
    const std::string longText = std::string(70, '7') + "x";
    std::string line = "k = ";
    for (int i = 0; i < 300; ++i) {
        line += "1, ";
    }
    void* handle = load(line + longText + "\n");
    static double values[301];
    for (long n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "failing allocation " << n);
        failAllocation(n);
        std::string report =
            reportOf([handle] { KV_getDoubleArrayFromINI(handle, "k", "", values, 301); });
        bool injected = allocationFailureInjected();
        failAllocation(0);
        if (!injected) {
            EXPECT_EQ(report, doubleError(longText, path, "k[300]"));
            EXPECT_EQ(n, 1) << "no allocation of the reader's";
            break;
        }
        EXPECT_EQ(report, memoryError());
        EXPECT_EQ(countHostStrings(), 0u);
    }
}

}  // namespace
