// Parameter files are opened by UTF-8 names and read in binary mode on every platform: every
// byte arrives as written (CR LF stays two bytes, 0x1A ends nothing, which a Windows text-mode
// read would do), names with non-ASCII letters open, and both readers read such files alike.
#include "file_open.h"

#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include "expected_reports.h"
#include "fault_injection.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// A folder whose name holds Latin, Greek and CJK letters, as UTF-8.
constexpr char NON_ASCII_FOLDER[] = "\xc3\x9c" "bersicht-\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1"
                                    "-\xe6\x97\xa5\xe6\x9c\xac";

// Everything openFileForReading gives for the file at path, or "(not opened)".
std::string readThroughOpen(const std::string& path)
{
    FILE* file = openFileForReading(path.c_str());
    if (file == nullptr) {
        return "(not opened)";
    }
    std::string bytes;
    char chunk[256];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, count);
    }
    std::fclose(file);
    return bytes;
}

TEST(OpenFileForReading, HandsOnEveryByteAsWritten)
{
    static const struct {
        const char* id;
        std::string_view bytes;
    } rows[] = {
        {"CR LF line ends", "a = 1\r\nb = 2\r\n"sv},
        {"a lone CR", "a\rb"sv},
        {"0x1A in the middle", "a = 1\n\x1a\nb = 2\n"sv},
        {"0x1A first", "\x1a" "a = 1\n"sv},
        {"NUL and high bytes", "a\0b\xff\xfe\n"sv},
        {"0x1A before CR LF", "k = v\x1a\r\n"sv},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("bytes.txt", row.bytes);
        EXPECT_EQ(readThroughOpen(path), row.bytes);
    }
}

TEST(OpenFileForReading, OpensUtf8NamesWithNonAsciiLetters)
{
    std::string folder = makeTestFolder(NON_ASCII_FOLDER);
    std::string named = writeTestFile(std::string(NON_ASCII_FOLDER) + "/w\xc3\xa4rme.ini",
                                      "k = 1\n");
    EXPECT_EQ(named.substr(0, folder.size()), folder);
    EXPECT_EQ(readThroughOpen(named), "k = 1\n");

    static const struct {
        const char* id;
        std::string name;
    } missing[] = {
        {"a missing file in the folder", std::string(NON_ASCII_FOLDER) + "/k\xc3\xa4lte.ini"},
        // no file can have a name that is not UTF-8
        {"a name that is not UTF-8", "w\xe4rme.ini"},
        {"a cut sequence", "w\xc3.ini"},
    };
    for (const auto& row : missing) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(readThroughOpen(testFilePath(row.name)), "(not opened)");
    }
}

// Every test ends with no handle, text or locale object left and no host string.
class FileBytesTest : public testing::Test {
protected:
    void SetUp() override { allocationsBefore = outstandingAllocations(); }
    void TearDown() override
    {
        releaseHostStrings();
        EXPECT_EQ(outstandingAllocations(), allocationsBefore);
    }

    long allocationsBefore = 0;
};

// The value of key in section of the INI file at path, or the report create or get made.
std::string iniValue(const std::string& path, const char* key, const char* section)
{
    void* handle = nullptr;
    const char* value = nullptr;
    bool reported = endsWithReport([&] {
        handle = KV_createINI(path.c_str());
        value = KV_getStringFromINI(handle, key, section);
    });
    std::string result = reported ? std::string(lastHostReport()) : std::string(value);
    KV_destroyINI(handle);
    return result;
}

// The same for an element of a JSON file.
std::string jsonValue(const std::string& path, const char* element)
{
    void* handle = nullptr;
    const char* value = nullptr;
    bool reported = endsWithReport([&] {
        handle = KV_createJSON(path.c_str());
        value = KV_getStringFromJSON(handle, element);
    });
    std::string result = reported ? std::string(lastHostReport()) : std::string(value);
    KV_destroyJSON(handle);
    return result;
}

TEST_F(FileBytesTest, TheIniReaderReadsCrLfFilesAndBytesPast0x1A)
{
    static const struct {
        const char* id;
        std::string_view text;
        const char* key;
        const char* section;
        const char* value;
    } rows[] = {
        {"CR LF: a value", "[pump]\r\nspeed = 1450.5\r\nname = \"Main pump\"\r\n"sv, "speed",
         "pump", "1450.5"},
        {"CR LF: a quoted value", "[pump]\r\nspeed = 1450.5\r\nname = \"Main pump\"\r\n"sv,
         "name", "pump", "Main pump"},
        {"CR LF: an inline comment", "[s]\r\nk = v ; note\r\n"sv, "k", "s", "v"},
        {"CR LF: the last line without a line end", "[s]\r\nk = v"sv, "k", "s", "v"},
        // a text-mode read on Windows would end the file at the 0x1A byte
        {"the line after a 0x1A line", "a = 1\r\n\x1a\r\n[s]\r\nb = 2\r\n"sv, "b", "s", "2"},
        {"0x1A inside a value", "k = a\x1a" "b\nafter = 3\n"sv, "k", "", "a\x1a" "b"},
        {"0x1A is a blank around a key", "\x1a" "k\x1a = 4\n"sv, "k", "", "4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("bytes.ini", row.text);
        EXPECT_EQ(iniValue(path, row.key, row.section), row.value);
    }
}

TEST_F(FileBytesTest, TheJsonReaderReadsCrLfFilesAndBytesPast0x1A)
{
    static const struct {
        const char* id;
        std::string_view text;
        const char* element;
        const char* value;
    } rows[] = {
        {"CR LF: a nested value", "{\r\n\"pump\": {\r\n\"speed\": 1450.5\r\n}\r\n}\r\n"sv,
         "pump.speed", "1450.5"},
        {"CR LF: a comment to the line end", "{\r\n\"a\": \"1\" # one\r\n}\r\n"sv, "a", "1"},
        {"0x1A inside a quoted value", "{\n\"a\": \"x\x1ay\",\n\"b\": \"2\"\n}\n"sv, "a",
         "x\x1ay"},
        // a text-mode read on Windows would end the file at the 0x1A byte
        {"a pair after the 0x1A", "{\n\"a\": \"x\x1ay\",\n\"b\": \"2\"\n}\n"sv, "b", "2"},
        {"a pair after a comment holding 0x1A",
         "{\r\n\"a\": \"1\", # \x1a\r\n\"b\": \"2\"\r\n}\r\n"sv, "b", "2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("bytes.json", row.text);
        EXPECT_EQ(jsonValue(path, row.element), row.value);
    }
}

TEST_F(FileBytesTest, BothReadersOpenFilesInANonAsciiFolder)
{
    makeTestFolder(NON_ASCII_FOLDER);
    std::string folder = std::string(NON_ASCII_FOLDER) + "/";
    std::string ini = writeTestFile(folder + "par\xc3\xa4meter.ini", "[pump]\nspeed = 1450.5\n");
    std::string json = writeTestFile(folder + "par\xc3\xa4meter.json", "{\"gain\": \"2.5\"}\n");
    EXPECT_EQ(iniValue(ini, "speed", "pump"), "1450.5");
    EXPECT_EQ(jsonValue(json, "gain"), "2.5");
    // the messages name the file by the UTF-8 path as given
    EXPECT_EQ(iniValue(ini, "speed", "fan"), sectionError("fan", ini));
    EXPECT_EQ(jsonValue(json, "loss"), elementError("loss", json));
    std::string missing = testFilePath(folder + "fehlt-\xc3\xa4.json");
    EXPECT_EQ(jsonValue(missing, "gain"), cannotRead(missing));
}

}  // namespace
