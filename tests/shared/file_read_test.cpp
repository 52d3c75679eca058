// Parameter files are opened by UTF-8 names and read in binary mode on every platform: every
// byte arrives as written (CR LF stays two bytes, 0x1A ends nothing, which a Windows text-mode
// read would do), names with non-ASCII letters open, and both readers read such files alike.
// Opening never waits, and every file is read to its end whatever size it claims: named pipes,
// devices, files under /proc, sparse files and directories each answer at once.
#include "file_read.h"

#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include "allocation.h"
#include "fault_injection.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#if defined(__linux__)
#include <sys/prctl.h>
#include <unistd.h>
#endif
#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// A folder whose name holds Latin, Greek and CJK letters, as UTF-8.
constexpr char NON_ASCII_FOLDER[] =
    "\xc3\x9c"
    "bersicht-\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1"
    "-\xe6\x97\xa5\xe6\x9c\xac";

// The JSON reader's limit on a file.
constexpr size_t JSON_LIMIT = INT32_MAX;

// A chunked reading that has gone this far without an end is taken to have none.
constexpr size_t ENDLESS = size_t{1} << 20;

std::string describeFailure(FileOutcome outcome)
{
    return outcome == FILE_OUT_OF_MEMORY ? "(out of memory)" : "(cannot read)";
}

// Everything the chunked reading gives for the file at path: its bytes, their first four and
// "..." when it goes on past ENDLESS, or the failure.
std::string readInChunks(const std::string& path)
{
    OpenedFile file;
    FileOutcome outcome = openParameterFile(path.c_str(), &file);
    if (outcome != FILE_OK) {
        return describeFailure(outcome);
    }
    std::string bytes;
    char chunk[4096];
    size_t count = 0;
    while (bytes.size() < ENDLESS &&
           (outcome = readFileChunk(&file, chunk, sizeof chunk, &count)) == FILE_OK && count > 0) {
        bytes.append(chunk, count);
    }
    closeParameterFile(&file);
    if (outcome != FILE_OK) {
        return describeFailure(outcome);
    }
    return bytes.size() < ENDLESS ? bytes : bytes.substr(0, 4) + "...";
}

// The text the whole-file reading gives for the file at path, as far as its first NUL, or the
// failure.
std::string readWhole(const std::string& path, size_t limit = JSON_LIMIT)
{
    char* text = nullptr;
    size_t length = 0;
    FileOutcome outcome = readWholeParameterFile(path.c_str(), limit, &text, &length);
    if (outcome != FILE_OK) {
        EXPECT_EQ(text, nullptr) << "a failed reading handed out text";
        return describeFailure(outcome);
    }
    EXPECT_EQ(text[length], '\0') << "the text is not terminated after its length";
    std::string_view held(text, length);
    std::string read(held.substr(0, held.find('\0')));
    releaseMemory(text);
    return read;
}

TEST(ReadParameterFile, HandsOnEveryByteAsWritten)
{
    static const struct {
        const char* id;
        std::string_view bytes;
    } rows[] = {
        {"CR LF line ends", "a = 1\r\nb = 2\r\n"sv},
        {"a lone CR", "a\rb"sv},
        {"0x1A in the middle", "a = 1\n\x1a\nb = 2\n"sv},
        {"0x1A first",
         "\x1a"
         "a = 1\n"sv},
        {"high bytes",
         "a\x80"
         "b\xff\xfe\n"sv},
        {"0x1A before CR LF", "k = v\x1a\r\n"sv},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("bytes.txt", row.bytes);
        EXPECT_EQ(readInChunks(path), row.bytes);
        EXPECT_EQ(readWhole(path), row.bytes);
    }
}

TEST(ReadParameterFile, OpensUtf8NamesWithNonAsciiLetters)
{
    std::string folder = makeTestFolder(NON_ASCII_FOLDER);
    std::string named =
        writeTestFile(std::string(NON_ASCII_FOLDER) + "/w\xc3\xa4rme.ini", "k = 1\n");
    EXPECT_EQ(named.substr(0, folder.size()), folder);
    EXPECT_EQ(readInChunks(named), "k = 1\n");
    EXPECT_EQ(readWhole(named), "k = 1\n");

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
        EXPECT_EQ(readInChunks(testFilePath(row.name)), "(cannot read)");
    }
}

// Makers of the files that need more than plain content. Each gives the path of its file, or
// "" where the system has no such file (then the row is skipped).
std::string namedPipeWithoutWriter(std::string_view /*content*/)
{
    return makeNamedPipe("pipe-without-writer");
}

std::string endlessNuls(std::string_view /*content*/)
{
#if defined(_WIN32)
    return "";
#else
    return "/dev/zero";
#endif
}

// A file under /proc that claims 0 bytes and holds content: this thread's name and a line feed.
// The name is restored by a ThreadNameKept.
std::string fileClaimingNoSize(std::string_view content)
{
#if defined(__linux__)
    const char* path = "/proc/thread-self/comm";
    if (access(path, R_OK) != 0) {
        return "";
    }
    std::string name(content);
    EXPECT_LT(name.size(), 16u) << "a thread name has at most 15 bytes";
    EXPECT_EQ(prctl(PR_SET_NAME, name.c_str(), 0, 0, 0), 0);
    return path;
#else
    (void)content;
    return "";
#endif
}

// Keeps this thread's name while it lives.
struct ThreadNameKept {
#if defined(__linux__)
    char name[16] = {};
    ThreadNameKept()
    {
        prctl(PR_GET_NAME, name, 0, 0, 0);
    }
    ~ThreadNameKept()
    {
        prctl(PR_SET_NAME, name, 0, 0, 0);
    }
#endif
};

std::string sparseFileOver2GiB(std::string_view /*content*/)
{
    return makeSparseFile("sparse.bin", (1LL << 31) + 10);
}

std::string directory(std::string_view /*content*/)
{
    return makeTestFolder("a-folder");
}

std::string missingFile(std::string_view /*content*/)
{
    return testFilePath("missing.bin");
}

std::string plainFile(std::string_view content)
{
    return writeTestFile("plain.bin", content);
}

using FileMaker = std::string (*)(std::string_view content);

TEST(ReadParameterFile, EveryKindOfFileAnswersAtOnce)
{
    static const struct {
        const char* id;
        FileMaker make;
        std::string_view content;
        std::string inChunks;  // what readInChunks gives
        std::string whole;     // what readWhole gives with the JSON limit
    } rows[] = {
        // the open waited for a writer
        {"a named pipe without a writer", namedPipeWithoutWriter, "", "", ""},
        // the whole reading ends at the first NUL
        {"an endless device of NULs", endlessNuls, "", "\0\0\0\0..."s, ""},
        // the size was taken as the content's
        {"a file that claims 0 bytes and holds text", fileClaimingNoSize, "k = 7", "k = 7\n",
         "k = 7\n"},
        // refused by its size, before a byte is read
        {"a sparse file of 2^31 + 10 bytes", sparseFileOver2GiB, "", "\0\0\0\0..."s,
         "(cannot read)"},
        {"a directory", directory, "", "(cannot read)", "(cannot read)"},
        {"a missing file", missingFile, "", "(cannot read)", "(cannot read)"},
        {"a small file", plainFile, "k = 1\r\n", "k = 1\r\n", "k = 1\r\n"},
        {"a NUL in the middle", plainFile, "a = 1\0b = 2\n"sv, "a = 1\0b = 2\n"s, "a = 1"},
    };
    [[maybe_unused]] ThreadNameKept name;  // the row of /proc names this thread
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = row.make(row.content);
        if (path.empty()) {
            std::printf("[ SKIPPED  ] %s: this system has no such file\n", row.id);
            continue;
        }
        EXPECT_EQ(readInChunks(path), row.inChunks);
        EXPECT_EQ(readWhole(path), row.whole);
    }
}

#if !defined(_WIN32)

// A named pipe holding bytes from a writer that keeps it open: a reader gets the bytes, and then
// EAGAIN, which ends the file.
struct FilledPipe {
    std::string path = makeNamedPipe("filled-pipe");
    int writer = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);

    explicit FilledPipe(std::string_view bytes)
    {
        EXPECT_GE(writer, 0) << "cannot open the pipe to write";
        // the pipe holds 64 KiB, more than any row writes
        while (writer >= 0 && !bytes.empty()) {
            ssize_t written = write(writer, bytes.data(), bytes.size());
            if (written <= 0) {
                ADD_FAILURE() << "cannot fill the pipe";
                break;
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
    }
    ~FilledPipe()
    {
        if (writer >= 0) {
            close(writer);
        }
        unlink(path.c_str());
    }
};

#endif

TEST(ReadWholeParameterFile, RefusesAFileOnceItPassesTheLimit)
{
    static const struct {
        const char* id;
        bool pipe;  // read from a pipe that claims no size, else from a regular file
        std::string bytes;
        size_t limit;
        std::string whole;  // what readWhole gives
    } rows[] = {
        {"a regular file of the limit", false, "abc", 3, "abc"},
        {"a regular file past the limit", false, "abcd", 3, "(cannot read)"},
        {"an empty regular file with limit 0", false, "", 0, ""},
        {"a pipe's text that grows the room several times", true, std::string(50000, 'x'),
         JSON_LIMIT, std::string(50000, 'x')},
        {"a pipe of the limit", true, std::string(10000, 'x'), 10000, std::string(10000, 'x')},
        {"a pipe one byte past the limit", true, std::string(10001, 'x'), 10000, "(cannot read)"},
        {"a limit below the first room", true, std::string(200, 'x'), 100, "(cannot read)"},
        // the text ends at the NUL, within the limit
        {"a pipe with a NUL right after the limit", true, std::string(10000, 'x') + "\0yy"s, 10000,
         std::string(10000, 'x')},
        {"a NUL ends the reading before the limit", true, "ab\0"s + std::string(20000, 'x'), 10000,
         "ab"},
        {"an empty pipe with a writer", true, "", 100, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        if (!row.pipe) {
            EXPECT_EQ(readWhole(writeTestFile("limited.bin", row.bytes), row.limit), row.whole);
            continue;
        }
#if defined(_WIN32)
        std::printf("[ SKIPPED  ] %s: no named pipes\n", row.id);
#else
        FilledPipe pipe(row.bytes);
        EXPECT_EQ(readWhole(pipe.path, row.limit), row.whole);
#endif
    }
}

TEST(OpenParameterFile, TellsWantOfMemoryFromOtherFailures)
{
    std::string path = writeTestFile("opened.txt", "k = 1\n");
    static const struct {
        const char* id;
        int error;  // the error number of the failing open
        FileOutcome outcome;
    } rows[] = {
        {"the system has no memory for the open file", ENOMEM, FILE_OUT_OF_MEMORY},
        {"too many open files", EMFILE, FILE_CANNOT_READ},
        {"not permitted", EACCES, FILE_CANNOT_READ},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        OpenedFile file;
        failNextOpen(row.error);
        EXPECT_EQ(openParameterFile(path.c_str(), &file), row.outcome);
        failNextOpen(row.error);
        EXPECT_EQ(readWhole(path), describeFailure(row.outcome));
    }
    failNextOpen(0);
    EXPECT_EQ(readWhole(path), "k = 1\n");
}

// A file holding content by a path of more than MAX_PATH characters, which Windows converts in
// heap storage; its name ends with suffix.
std::string longPath(std::string_view suffix, std::string_view content = "k = 1\n")
{
    std::string folder = std::string(100, 'd') + "/" + std::string(100, 'e');
    makeTestFolder(folder);
    return writeTestFile(folder + "/" + std::string(100, 'f') + std::string(suffix), content);
}

TEST(ReadWholeParameterFile, EveryAllocationFailureIsOutOfMemoryAndLeavesNothing)
{
    static const struct {
        const char* id;
        bool pipe;  // the bytes come through a pipe that claims no size
        std::string bytes;
        bool longName;  // the file has a path of more than MAX_PATH characters
    } rows[] = {
        {"a small file", false, "k = 1\n", false},
        {"an empty file", false, "", false},
        {"a pipe whose text grows the room several times", true, std::string(50000, 'x'), false},
        {"a file by a long name", false, "k = 1\n", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
#if defined(_WIN32)
        if (row.pipe) {
            std::printf("[ SKIPPED  ] %s: no named pipes\n", row.id);
            continue;
        }
#endif
        std::string path = row.longName ? longPath(".txt") : writeTestFile("whole.txt", row.bytes);
        // the text's room, grown at least twice for the pipe; on Windows a long name's UTF-16
        // form too
        long fewestAllocations = row.pipe ? 3 : 1;
#if defined(_WIN32)
        fewestAllocations += row.longName ? 1 : 0;
#endif
        long before = outstandingAllocations();
        for (long n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "failing allocation " << n);
#if !defined(_WIN32)
            // a fresh pipe for each run: a failed run leaves bytes in it
            FilledPipe pipe(row.pipe ? row.bytes : "");
            if (row.pipe) {
                path = pipe.path;
            }
#endif
            failAllocation(n);
            std::string whole = readWhole(path);
            bool injected = allocationFailureInjected();
            failAllocation(0);
            ASSERT_EQ(outstandingAllocations(), before) << "a failure path leaked";
            if (!injected) {
                EXPECT_EQ(whole, row.longName ? "k = 1\n" : row.bytes);
                EXPECT_GT(n, fewestAllocations) << "fewer allocations than expected";
                break;
            }
            EXPECT_EQ(whole, "(out of memory)");
        }
    }
}

TEST(OpenParameterFile, AllocatesNothingForANameOfUsualLength)
{
    std::string path = writeTestFile("usual-name.txt", "k = 1\n");
    OpenedFile file;
    failAllocation(1);
    FileOutcome outcome = openParameterFile(path.c_str(), &file);
    EXPECT_FALSE(allocationFailureInjected());
    failAllocation(0);
    ASSERT_EQ(outcome, FILE_OK);
    closeParameterFile(&file);
}

// Every test ends with no handle or text left and no host string.
class FileBytesTest : public testing::Test {
protected:
    void SetUp() override
    {
        allocationsBefore = outstandingAllocations();
    }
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
        {"CR LF: a quoted value", "[pump]\r\nspeed = 1450.5\r\nname = \"Main pump\"\r\n"sv, "name",
         "pump", "Main pump"},
        {"CR LF: an inline comment", "[s]\r\nk = v ; note\r\n"sv, "k", "s", "v"},
        {"CR LF: the last line without a line end", "[s]\r\nk = v"sv, "k", "s", "v"},
        // a text-mode read on Windows would end the file at the 0x1A byte
        {"the line after a 0x1A line", "a = 1\r\n\x1a\r\n[s]\r\nb = 2\r\n"sv, "b", "s", "2"},
        {"0x1A inside a value",
         "k = a\x1a"
         "b\nafter = 3\n"sv,
         "k", "",
         "a\x1a"
         "b"},
        {"0x1A is a blank around a key",
         "\x1a"
         "k\x1a = 4\n"sv,
         "k", "", "4"},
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
        {"0x1A inside a quoted value", "{\n\"a\": \"x\x1ay\",\n\"b\": \"2\"\n}\n"sv, "a", "x\x1ay"},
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
    EXPECT_EQ(iniValue(ini, "speed", "fan"),
              "Error when reading section \"fan\" from file \"" + ini + "\"\n");
    EXPECT_EQ(jsonValue(json, "loss"),
              "Error when reading element \"loss\" from file \"" + json + "\"\n");
    std::string missing = testFilePath(folder + "fehlt-\xc3\xa4.json");
    EXPECT_EQ(jsonValue(missing, "gain"), "Error: Cannot read \"" + missing + "\"\n");
}

// pattern with each "%s" replaced by path.
std::string withPath(std::string pattern, const std::string& path)
{
    for (size_t at = pattern.find("%s"); at != std::string::npos; at = pattern.find("%s", at)) {
        pattern.replace(at, 2, path);
        at += path.size();
    }
    return pattern;
}

TEST_F(FileBytesTest, TheIniReaderAnswersEveryKindOfFileAtOnce)
{
    static const struct {
        const char* id;
        FileMaker make;
        std::string_view content;
        const char* expected;  // the value of k, or the report; %s stands for the path
    } rows[] = {
        {"a named pipe without a writer", namedPipeWithoutWriter, "",
         "Error when reading empty section from file \"%s\"\n"},
        // one line of NULs without end, past the longest line
        {"an endless device of NULs", endlessNuls, "", "Error: Cannot read \"%s\"\n"},
        {"a file that claims 0 bytes and holds text", fileClaimingNoSize, "k = 7", "7"},
        // a line of 2^31 + 10 NULs
        {"a sparse file of 2^31 + 10 bytes", sparseFileOver2GiB, "", "Error: Cannot read \"%s\"\n"},
        {"a directory", directory, "", "Error: Cannot read \"%s\"\n"},
        {"a missing file", missingFile, "", "Error: Cannot read \"%s\"\n"},
        {"a small file", plainFile, "k = 1\r\n", "1"},
        {"a NUL in the middle", plainFile, "k = 1\0x = 2\n"sv, "1"},
    };
    [[maybe_unused]] ThreadNameKept name;  // the row of /proc names this thread
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = row.make(row.content);
        if (path.empty()) {
            std::printf("[ SKIPPED  ] %s: this system has no such file\n", row.id);
            continue;
        }
        EXPECT_EQ(iniValue(path, "k", ""), withPath(row.expected, path));
    }
}

TEST_F(FileBytesTest, TheJsonReaderAnswersEveryKindOfFileAtOnce)
{
    static const struct {
        const char* id;
        FileMaker make;
        std::string_view content;
        const char* expected;  // the value of k, or the report; %s stands for the path
    } rows[] = {
        // the open waited for a writer
        {"a named pipe without a writer", namedPipeWithoutWriter, "", "Cannot parse file \"%s\"\n"},
        // the text ends at the first NUL: the empty text
        {"an endless device of NULs", endlessNuls, "", "Cannot parse file \"%s\"\n"},
        // the size was taken as the content's
        {"a file that claims 0 bytes and holds text", fileClaimingNoSize, "{\"k\": \"7\"}", "7"},
        {"a sparse file of 2^31 + 10 bytes", sparseFileOver2GiB, "", "Error: Cannot read \"%s\"\n"},
        {"a directory", directory, "", "Error: Cannot read \"%s\"\n"},
        {"a missing file", missingFile, "", "Error: Cannot read \"%s\"\n"},
        {"a small file", plainFile, "{\"k\": \"1\"}\r\n", "1"},
        // without the NUL the second object would replace the first
        {"a NUL in the middle", plainFile, "{\"k\": \"1\"}\n\0{\"k\": \"2\"}\n"sv, "1"},
    };
    [[maybe_unused]] ThreadNameKept name;  // the row of /proc names this thread
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = row.make(row.content);
        if (path.empty()) {
            std::printf("[ SKIPPED  ] %s: this system has no such file\n", row.id);
            continue;
        }
        EXPECT_EQ(jsonValue(path, "k"), withPath(row.expected, path));
    }
}

TEST_F(FileBytesTest, AnOpenWithoutMemoryIsReportedAsSuch)
{
    std::string path = writeTestFile("opened.ini", "k = 1\n");
    static const struct {
        const char* id;
        int error;  // the error number of the failing open
        const char* expected;
    } rows[] = {
        {"the system has no memory for the open file", ENOMEM, "Memory allocation error\n"},
        {"too many open files", EMFILE, "Error: Cannot read \"%s\"\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        failNextOpen(row.error);
        EXPECT_EQ(iniValue(path, "k", ""), withPath(row.expected, path));
        failNextOpen(row.error);
        EXPECT_EQ(jsonValue(path, "k"), withPath(row.expected, path));
    }
    failNextOpen(0);
}

TEST_F(FileBytesTest, BothReadersReadAFileByALongName)
{
    // on Windows the name is converted in heap storage, which may fail too
    std::string ini = longPath(".ini");
    const char* file = ini.c_str();
    expectAllocationFailuresReported(
        [file] { return KV_createINI(file); },
        [](void* handle) {
            EXPECT_EQ(std::string(KV_getStringFromINI(handle, "k", "")), "1");
            KV_destroyINI(handle);
        });
    std::string json = longPath(".json", "{\"k\": \"1\"}\n");
    file = json.c_str();
    expectAllocationFailuresReported([file] { return KV_createJSON(file); },
                                     [](void* handle) {
                                         EXPECT_EQ(std::string(KV_getStringFromJSON(handle, "k")),
                                                   "1");
                                         KV_destroyJSON(handle);
                                     });
}

}  // namespace
