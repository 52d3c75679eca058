// KV_IniReader through its five exported functions and the stand-in host: lookups by key and
// section, numbers read through the numeric layer, every report with its exact text, fresh
// string storage, the process locale, and allocation failures during create; and the store fed
// directly with header lines that no test file could reach.
#include "KV_IniReader.h"
#include "ini_reader.h"
#include "ini_scanner.h"

#include "expected_reports.h"
#include "fault_injection.h"
#include "test_files.h"
#include "test_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string repeat(char character, size_t count)
{
    return std::string(count, character);
}

// Every test starts and ends with nothing allocated through the seam and no host string.
class IniReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        allocationsBefore = outstandingAllocations();
    }

    void TearDown() override
    {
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
        path = writeTestFile(name + "-" + std::to_string(++filesWritten) + ".ini", text);
    }

    // A handle on a new file holding text, destroyed when the test ends.
    void* load(std::string_view text)
    {
        writeFile(text);
        return create();
    }

    // A handle on text written to the file called name, which earlier handles may have read.
    void* loadAs(const std::string& name, std::string_view text)
    {
        path = writeTestFile(name, text);
        return create();
    }

    // A handle on the file at path.
    void* create()
    {
        const char* file = path.c_str();
        void* handle = nullptr;
        bool reported = endsWithReport([&] { handle = KV_createINI(file); });
        EXPECT_FALSE(reported) << lastHostReport();
        if (handle != nullptr) {
            handles.push_back(handle);
        }
        return handle;
    }

    // The getters, for calls that must not report.
    double getDouble(void* handle, const char* key, const char* section)
    {
        double value = -1.0;
        bool reported = endsWithReport([&] { value = KV_getDoubleFromINI(handle, key, section); });
        EXPECT_FALSE(reported) << lastHostReport();
        return value;
    }

    int getInt(void* handle, const char* key, const char* section)
    {
        int value = -1;
        bool reported = endsWithReport([&] { value = KV_getIntFromINI(handle, key, section); });
        EXPECT_FALSE(reported) << lastHostReport();
        return value;
    }

    std::string getString(void* handle, const char* key, const char* section)
    {
        const char* value = nullptr;
        bool reported = endsWithReport([&] { value = KV_getStringFromINI(handle, key, section); });
        EXPECT_FALSE(reported) << lastHostReport();
        return value != nullptr ? value : "(none)";
    }

    std::string path;  // of the file written last

private:
    long allocationsBefore = 0;
    int filesWritten = 0;
    std::vector<void*> handles;
};

enum Getter { GET_DOUBLE, GET_INT, GET_STRING };

void callGetter(Getter getter, void* handle, const char* key, const char* section)
{
    switch (getter) {
    case GET_DOUBLE: KV_getDoubleFromINI(handle, key, section); break;
    case GET_INT: KV_getIntFromINI(handle, key, section); break;
    case GET_STRING: KV_getStringFromINI(handle, key, section); break;
    }
}

TEST_F(IniReaderTest, FindsValuesByKeyThenSection)
{
    void* handle = load(
        "top = 1\n"
        "[a]\n b = 2\n"
        "[b]\na = 3\n"
        "[S]\nK = 4\nk = 5\n"
        "[s]\nK = 6\nk = 7\n"
        "[]\nafter = 8\n");
    EXPECT_EQ(getInt(handle, "top", ""), 1);
    EXPECT_EQ(getInt(handle, "b", "a"), 2);
    EXPECT_EQ(getInt(handle, "a", "b"), 3);
    EXPECT_EQ(getInt(handle, "K", "S"), 4);
    EXPECT_EQ(getInt(handle, "k", "S"), 5);
    EXPECT_EQ(getInt(handle, "K", "s"), 6);
    EXPECT_EQ(getInt(handle, "k", "s"), 7);
    // lines after an empty header join those before the first header
    EXPECT_EQ(getInt(handle, "after", ""), 8);
    EXPECT_EQ(getInt(handle, "top", ""), 1);
}

TEST_F(IniReaderTest, ARepeatedHeaderJoinsOneSectionAndTheLastEqualKeyWins)
{
    // three places of [s] between other sections, and two of the lines before any header
    void* handle = load(
        "k = 1\nother = 0\nk = 2\n"
        "[s]\nk = 3\nz = 9\n"
        "[t]\nk = 4\n"
        "[s]\nk = 5\nj = 6\nm1 = 11\nm2 = 12\nm3 = 13\n"
        "[u]\n"
        "[s]\nm2 = 22\n"
        "[t]\n[s]\nk = 7\n"
        "[]\nk = 10\n");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "lookup round " << round);
        EXPECT_EQ(getInt(handle, "k", ""), 10);
        EXPECT_EQ(getInt(handle, "k", "s"), 7);
        EXPECT_EQ(getInt(handle, "z", "s"), 9);
        EXPECT_EQ(getInt(handle, "j", "s"), 6);
        EXPECT_EQ(getInt(handle, "m1", "s"), 11);
        EXPECT_EQ(getInt(handle, "m2", "s"), 22);
        EXPECT_EQ(getInt(handle, "m3", "s"), 13);
        EXPECT_EQ(getInt(handle, "k", "t"), 4);
        EXPECT_EQ(getInt(handle, "other", ""), 0);
    }
    // a header without entries names no section
    expectReport([&] { KV_getIntFromINI(handle, "k", "u"); }, sectionError("u", path));
    expectReport([&] { KV_getIntFromINI(handle, "j", "t"); }, keyError("j", path));
}

TEST_F(IniReaderTest, KeepsEveryEntryOfManySections)
{
    // enough sections and keys that the arrays grow several times; the keys are out of byte
    // order, so each lookup sorts its section's entries where they lie, beside the others
    std::string text;
    for (int s = 0; s < 30; ++s) {
        text += "[section" + std::to_string(s) + "]\n";
        for (int k = 0; k < 25; ++k) {
            text += "key" + std::to_string(k) + " = " + std::to_string(s * 100 + k) + "\n";
        }
    }
    void* handle = load(text);
    for (int s = 29; s >= 0; --s) {
        std::string section = "section" + std::to_string(s);
        for (int k = 0; k < 25; ++k) {
            std::string key = "key" + std::to_string(k);
            ASSERT_EQ(getInt(handle, key.c_str(), section.c_str()), s * 100 + k)
                << key << " in " << section;
        }
    }
}

// The number forms themselves are the numeric layer's (c_numeric_test.cpp); these show that
// the getters convert the stored value text through it.
TEST_F(IniReaderTest, ReadsNumbersThroughTheNumericLayer)
{
    void* handle = load("real = 1.5\n[s]\ninteger = 12\n");
    EXPECT_EQ(getDouble(handle, "real", ""), 1.5);
    EXPECT_EQ(getInt(handle, "integer", "s"), 12);
}

TEST_F(IniReaderTest, ReportsEveryFailedLookupAndConversion)
{
    struct Row {
        const char* id;
        const char* text;
        Getter getter;
        const char* key;
        const char* section;
        std::string report;
    };
    // every row's text goes to this one file
    const std::string file = testFilePath("failed-lookup.ini");
    const Row rows[] = {
        {"no lines before the first header", "[s]\nk = 1\n", GET_DOUBLE, "k", "",
         emptySectionError(file)},
        {"an empty file has no unnamed section", "", GET_STRING, "k", "", emptySectionError(file)},
        {"a missing section", "k = 1\n[s]\nk = 2\n", GET_INT, "k", "t", sectionError("t", file)},
        {"blanks around a header name belong to it", "[ sec ]\nk = 1\n", GET_INT, "k", "sec",
         sectionError("sec", file)},
        {"section names are case-sensitive", "[Sec]\nk = 1\n", GET_STRING, "k", "sec",
         sectionError("sec", file)},
        {"a missing key; the message names no section", "[s]\nk = 1\n", GET_DOUBLE, "x", "s",
         keyError("x", file)},
        {"keys are case-sensitive", "key = 1\n", GET_INT, "Key", "", keyError("Key", file)},
        {"a key of another section", "[s]\na = 1\n[t]\nb = 2\n", GET_STRING, "a", "t",
         keyError("a", file)},
        {"a key is not unquoted", "\"k\" = 1\n", GET_STRING, "k", "", keyError("k", file)},
        // the messages name the value as stored: unquoted, blanks inside the quotes kept
        {"letters after a real number", "v = 12abc\n", GET_DOUBLE, "v", "",
         doubleError("12abc", file)},
        {"a blank after an integer inside quotes", "v = \"12 \"\n", GET_INT, "v", "",
         intError("12 ", file)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        void* handle = loadAs("failed-lookup.ini", row.text);
        expectReport([&] { callGetter(row.getter, handle, row.key, row.section); }, row.report);
    }
}

TEST_F(IniReaderTest, ReportsALongValueInFull)
{
    std::string value = repeat('x', 600);
    void* handle = load("v = " + value + "\n");
    expectReport([&] { KV_getIntFromINI(handle, "v", ""); }, intError(value, path));
    EXPECT_EQ(getString(handle, "v", ""), value);
}

TEST_F(IniReaderTest, AHandleStaysUsableAfterAReport)
{
    void* handle = load("a = 1.5\n[s]\nb = x\nc = 3\n");
    expectReport([&] { KV_getDoubleFromINI(handle, "missing", ""); }, keyError("missing", path));
    EXPECT_EQ(getDouble(handle, "a", ""), 1.5);
    expectReport([&] { KV_getStringFromINI(handle, "b", "t"); }, sectionError("t", path));
    expectReport([&] { KV_getDoubleFromINI(handle, "b", "s"); }, doubleError("x", path));
    EXPECT_EQ(getString(handle, "b", "s"), "x");
    EXPECT_EQ(getInt(handle, "c", "s"), 3);
}

TEST_F(IniReaderTest, TheStoreTellsSectionsApartByHeaderLinesPast32Bits)
{
    // entries as the scanner hands them on: the lines of [b] and of the second [a] agree with
    // the line of the first [a] in their lower 32 bits
    constexpr int64_t PAST_32_BITS = int64_t{1} << 32;
    static const struct {
        const char* section;
        int64_t headerLine;
        const char* key;
        const char* value;
    } entries[] = {
        {"", 0, "top", "0"},
        {"a", 1, "k", "1"},
        {"b", PAST_32_BITS + 1, "k", "2"},
        {"a", 2 * PAST_32_BITS + 1, "j", "3"},
    };
    IniStore* store = createIniStore();
    ASSERT_NE(store, nullptr);
    IniLoad load{store, -1, 0, false};
    for (const auto& entry : entries) {
        IniEntryText text{entry.section,
                          std::strlen(entry.section),
                          entry.headerLine,
                          entry.key,
                          std::strlen(entry.key),
                          entry.value,
                          std::strlen(entry.value),
                          false};
        ASSERT_EQ(storeIniEntry(&text, &load), 1);
    }
    ASSERT_TRUE(joinRepeatedSections(store));

    static const struct {
        const char* section;
        const char* key;
        const char* value;  // none: not there
    } lookups[] = {
        {"", "top", "0"}, {"a", "k", "1"}, {"a", "j", "3"}, {"b", "k", "2"}, {"b", "j", nullptr},
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(std::string(lookup.section) + "/" + lookup.key);
        IniSection* section = findIniSection(store, lookup.section);
        IniEntry* entry = section != nullptr ? findIniEntry(store, section, lookup.key) : nullptr;
        if (lookup.value == nullptr) {
            EXPECT_EQ(entry, nullptr);
        } else {
            ASSERT_NE(entry, nullptr);
            EXPECT_STREQ(iniEntryValue(entry), lookup.value);
        }
    }
    releaseIniStore(store);
}

TEST_F(IniReaderTest, APathThatCannotBeReadIsReportedAsGiven)
{
    std::string folder = testFilePath("a-folder.ini");
    std::filesystem::create_directories(folder);
    const std::string paths[] = {"no-such-folder/params.ini", testFilePath("missing.ini"),
                                 testFilePath("m\xc3\xbcssing.ini"), folder};
    for (const std::string& unreadable : paths) {
        SCOPED_TRACE(unreadable);
        const char* file = unreadable.c_str();
        expectReport([&] { KV_createINI(file); }, cannotRead(unreadable));
    }
}

TEST_F(IniReaderTest, AFileSavedAsUtf16OrUtf32IsRefusedWithItsEncoding)
{
    using namespace std::string_literals;
    // such a file read as one header line, or as keys with NULs in them, and no word said
    static const struct {
        const char* id;
        std::string text;
        const char* encoding;  // the message names it; none: the file reads
    } rows[] = {
        {"UTF-16 with its mark", "\xFF\xFE[\0s\0]\0\n\0k\0=\0\x31\0"s, "UTF-16"},
        {"UTF-16 with its mark, most significant byte first", "\xFE\xFF\0k\0=\0\x31"s, "UTF-16"},
        {"UTF-16 without a mark", "k\0=\0\x31\0"s, "UTF-16"},
        {"UTF-16 after a UTF-8 mark", "\xEF\xBB\xBFk\0=\0\x31\0"s, "UTF-16"},
        {"UTF-32 with its mark", "\xFF\xFE\0\0k\0\0\0=\0\0\0"s, "UTF-32"},
        {"UTF-32 without a mark, most significant byte first", "\0\0\0k\0\0\0="s, "UTF-32"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFk=1\n"s, nullptr},
        {"a NUL after the first characters", "k=1\0\0\0\0\n"s, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string encoded = writeTestFile("encoded.ini", row.text);
        const char* file = encoded.c_str();
        if (row.encoding != nullptr) {
            expectReport([&] { KV_createINI(file); }, savedAsError(encoded, row.encoding));
            continue;
        }
        void* handle = KV_createINI(file);
        EXPECT_EQ(KV_getIntFromINI(handle, "k", ""), 1);
        KV_destroyINI(handle);
    }
}

TEST_F(IniReaderTest, ALoadHoldsAtMostAFewTimesItsFileAtOnce)
{
    constexpr size_t SIZE = 4 << 20;  // bytes of each file, about
    auto repeated = [](const std::string& piece) {
        std::string text;
        while (text.size() < SIZE) {
            text += piece;
        }
        return text;
    };
    struct Row {
        const char* id;
        std::string text;
        double mostPerByte;  // the bound, a little above what the load takes: 24 bytes an
                             // entry and 24 a section, in arrays that grow by doubling, and
                             // a long line copied once more while it is read
    };
    const Row rows[] = {
        {"empty keys and values", repeated("=\n"), 16.0},
        {"short entries", repeated("k=1\n"), 9.5},
        {"a section for each entry", repeated("[s]\n=\n"), 8.0},
        {"headers without entries", repeated("[s]\n"), 0.5},
        {"one long line", "k=" + std::string(SIZE, 'v'), 2.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        std::string file = writeTestFile("shape.ini", row.text);
        resetPeakHeapBytes();
        size_t before = outstandingHeapBytes();
        void* handle = KV_createINI(file.c_str());
        double perByte =
            static_cast<double>(peakHeapBytes() - before) / static_cast<double>(row.text.size());
        KV_destroyINI(handle);
        EXPECT_LE(perByte, row.mostPerByte);
    }
}

TEST_F(IniReaderTest, OpensAFileWithAUtf8Name)
{
    std::string named = writeTestFile("p\xc3\xa4r\xc3\xa4meter.ini", "k = 1\n");
    const char* file = named.c_str();
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = KV_createINI(file); })) << lastHostReport();
    EXPECT_EQ(getInt(handle, "k", ""), 1);
    expectReport([&] { KV_getIntFromINI(handle, "x", ""); }, keyError("x", named));
    KV_destroyINI(handle);
}

TEST_F(IniReaderTest, ANullHandleGivesZeroAndReportsNothing)
{
    size_t stringsBefore = countHostStrings();
    double real = -1.0;
    int integer = -1;
    const char* text = nullptr;
    bool reported = endsWithReport([&] {
        real = KV_getDoubleFromINI(nullptr, "k", "");
        integer = KV_getIntFromINI(nullptr, "k", "s");
        text = KV_getStringFromINI(nullptr, "k", "s");
        KV_destroyINI(nullptr);
    });
    EXPECT_FALSE(reported) << lastHostReport();
    EXPECT_EQ(real, 0.0);
    EXPECT_EQ(integer, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(countHostStrings(), stringsBefore);
}

TEST_F(IniReaderTest, EveryStringReadIsFreshHostStorage)
{
    void* handle = load("[pump]\nname = \"Main pump\" ; c\nmode = \"PI \"\"fast\"\"\"\nempty =\n");
    size_t stringsBefore = countHostStrings();
    const char* first = nullptr;
    const char* second = nullptr;
    const char* empty = nullptr;
    bool reported = endsWithReport([&] {
        first = KV_getStringFromINI(handle, "name", "pump");
        second = KV_getStringFromINI(handle, "name", "pump");
        empty = KV_getStringFromINI(handle, "empty", "pump");
    });
    ASSERT_FALSE(reported) << lastHostReport();
    EXPECT_EQ(countHostStrings(), stringsBefore + 3);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "Main pump");
    EXPECT_STREQ(second, "Main pump");
    EXPECT_STREQ(empty, "");
    // the caller owns the storage: writing to it leaves the stored value as it was
    const_cast<char*>(first)[0] = 'X';
    EXPECT_EQ(getString(handle, "name", "pump"), "Main pump");
    EXPECT_EQ(getString(handle, "mode", "pump"), "PI \"fast\"");
}

// Switches the process to a locale with a decimal comma, and back to "C" at the end.
class IniReaderLocaleTest : public IniReaderTest {
protected:
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        IniReaderTest::TearDown();
    }
};

TEST_F(IniReaderLocaleTest, NumbersIgnoreTheProcessLocale)
{
    void* madeBefore = load("dot = 1.5\ncomma = 1,5\nbig = 1500\n");
    std::string madeBeforePath = path;
    // run.sh generates this locale; without it the test proves nothing, so it fails
    ASSERT_NE(std::setlocale(LC_ALL, DECIMAL_COMMA_LOCALE), nullptr)
        << "locale " << DECIMAL_COMMA_LOCALE << " missing";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    void* madeAfter = load("dot = 1.5\ncomma = 1,5\nbig = 1500\n");
    std::string madeAfterPath = path;

    for (void* handle : {madeBefore, madeAfter}) {
        SCOPED_TRACE(handle == madeBefore ? "handle made before the switch" : "made after");
        const std::string& file = handle == madeBefore ? madeBeforePath : madeAfterPath;
        EXPECT_EQ(getDouble(handle, "dot", ""), 1.5);
        EXPECT_EQ(getInt(handle, "big", ""), 1500);
        expectReport([&] { KV_getDoubleFromINI(handle, "comma", ""); }, doubleError("1,5", file));
    }
}

TEST_F(IniReaderTest, EveryAllocationFailureDuringCreateIsReportedAndLeavesNothing)
{
    std::string manySections;
    for (int s = 0; s < 12; ++s) {
        manySections += "[s" + std::to_string(s) + "]\n";
        for (int k = 0; k < 12; ++k) {
            manySections += "k" + std::to_string(k) + " = v" + std::to_string(s) + "\n";
        }
    }
    struct Row {
        const char* id;
        std::string text;
        const char* key;  // read from the completed handle; none reads nothing
        const char* section;
        std::string expected;
    };
    const Row rows[] = {
        {"an empty file", "", nullptr, nullptr, ""},
        {"entries around repeated headers",
         "a = 1\n[s]\nb = 2\n[t]\nc = 3\n[s]\nd = \"4\"\n[]\ne = 5\n", "d", "s", "4"},
        // two names given in two places each: joining them outgrows the first room for entries
        {"two repeated names joined",
         "[a]\nx = 1\n[b]\nx = 2\n[a]\ny = 3\n"
         "[c]\nk1 = 1\nk2 = 2\nk3 = 3\n[d]\nx = 4\n[c]\nk4 = 4\nk5 = 5\nk6 = 6\n",
         "k6", "c", "6"},
        {"many sections and keys", manySections, "k11", "s11", "v11"},
        {"duplicate keys", "k = 1\nk = 2\nk = 3\nk = 4\nk = 5\n", "k", "", "5"},
        {"lines longer than the first buffer and than a read of the file",
         "k = " + repeat('v', 600) + "\nl = " + repeat('w', INI_READ_CHUNK_SIZE + 800) + "\n[" +
             repeat('s', 700) + "]\nm = 1\n",
         "l", "", repeat('w', INI_READ_CHUNK_SIZE + 800)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        writeFile(row.text);
        const char* file = path.c_str();
        expectAllocationFailuresReported([file] { return KV_createINI(file); },
                                         [&](void* handle) {
                                             if (row.key != nullptr) {
                                                 EXPECT_EQ(getString(handle, row.key, row.section),
                                                           row.expected);
                                             }
                                             KV_destroyINI(handle);
                                         });
    }
}

}  // namespace
