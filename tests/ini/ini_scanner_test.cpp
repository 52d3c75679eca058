// The INI line scanner, file by file: each row's text is written to a file, scanned, and the
// handler calls are compared with the expected transcript, one "[section] key=value" a call.
#include "ini_scanner.h"

#include "fault_injection.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

using namespace std::string_literals;

namespace {

// State that recordEntry and recordLine share through their void pointer, so one scan can be
// judged on its entries and its observed lines. The tests fill the first three fields by position,
// as in {"", 2, 0}, and leave lines to its own initializer; a new field put before calls would
// shift those values.
struct Transcript {
    std::string text;   // one "[section] key=value\n" for each handler call
    int callsToStopAt;  // the handler returns 0 on this call; 0 never stops
    int calls;
    std::string lines{};  // one "number kind text" for each line an observer is told of
};

// Appends one transcript line for each entry and decides whether the scan goes on. A length check
// fails if a string holds a NUL before its stated length, because strlen stops there.
int recordEntry(const IniEntryText* entry, void* userData)
{
    auto* transcript = static_cast<Transcript*>(userData);
    // the lengths must agree with the strings, since the store copies by them
    EXPECT_EQ(entry->sectionLength, std::strlen(entry->section));
    EXPECT_EQ(entry->keyLength, std::strlen(entry->key));
    EXPECT_EQ(entry->valueLength, std::strlen(entry->value));
    // The s suffix makes the first operand a std::string; without it this would add two char
    // pointers, which does not compile.
    transcript->text += "["s + entry->section + "] " + entry->key + "=" + entry->value + "\n";
    ++transcript->calls;
    // The count was raised just above, so it is at least 1 here and a callsToStopAt of 0 never
    // matches. With 2, the second entry is still recorded and only then does the scan get its 0.
    return transcript->calls == transcript->callsToStopAt ? 0 : 1;
}

std::string repeat(char character, size_t count)
{
    // The parentheses pick the constructor taking a count and a character; braces would pick the
    // one taking a list of characters.
    return std::string(count, character);
}

// Rows place a byte at the end of a read by filling up with line feeds, which give no calls. After
// CHUNK - 2 feeds, "k=v\n" is split behind "k="; after CHUNK - 4 feeds its line feed is the last
// byte of the read; after CHUNK - 3 feeds a file ending in "k=v" is exactly CHUNK bytes long. The
// rows follow the constant when it changes.
constexpr size_t CHUNK = INI_READ_CHUNK_SIZE;

// One file and what its scan must hand on. Rows that leave out the last field get 0 and so are
// scanned to their end.
struct ScannerRow {
    const char* id;
    // A std::string rather than a char pointer, because it carries its length and so can hold NUL
    // bytes in the middle of the file.
    std::string text;        // the whole file
    std::string transcript;  // the expected handler calls
    int callsToStopAt = 0;
};

// A text with a NUL in it needs the s suffix: a plain literal would be turned into a string that
// ends at its first NUL, and the row would then test a shorter file. A hex escape takes in every
// hex digit after it, so the character following one must not be 0 to 9 or a to f: "\x7fk" is two
// bytes, but "\x7fa" would be read as one escape too large for a char.
const ScannerRow SCANNER_ROWS[] = {
    // separators and the unnamed section
    {"an entry before any header", "a=1\n", "[] a=1\n"},
    {"colon as separator", "c: 3\n", "[] c=3\n"},
    {"an equals sign wins over an earlier colon", "a:b=c\n", "[] a:b=c\n"},
    {"a colon after the equals sign is value", "a=b:c\n", "[] a=b:c\n"},
    {"an equals sign in the value", "k=a=b\n", "[] k=a=b\n"},
    {"no final line feed", "k=v", "[] k=v\n"},
    {"CR LF line ends", "b = 2 ; note\r\n[s]\r\nk=v\r\n", "[] b=2\n[s] k=v\n"},
    {"a lone carriage return ends no line", "a=1\rb=2\r\n", "[] a=1\rb=2\n"},

    // keys
    {"key blanks: inner kept, outer trimmed", "  a b \t= \t x y \t\n", "[] a b=x y\n"},
    {"control characters are blanks", "\x01k\x1f=\x1fv\x01\n", "[] k=v\n"},
    {"0x7F and high bytes are text", "\x7fk=v\xff\n", "[] \x7fk=v\xff\n"},
    {"empty keys", "=v\n  = w\n", "[] =v\n[] =w\n"},
    {"a key is not unquoted", "\"k\"=v\n", "[] \"k\"=v\n"},
    {"comment marks and brackets inside a key", "k;#[]=1\n", "[] k;#[]=1\n"},
    {"duplicate keys give two calls", "k=1\nk=2\n", "[] k=1\n[] k=2\n"},

    // comments
    {"an inline comment after a semicolon", "x=b ; c\n", "[] x=b\n"},
    {"an inline comment after a hash", "x=b#c\n", "[] x=b\n"},
    {"lines that give no call", "no separator\n; x=1\n  # y=2\n\n   \n\t\r\n[abc\n", ""},

    // quoting
    {"a semicolon inside quotes is text", "x = \"a;b\" ; note\n", "[] x=a;b\n"},
    {"a doubled quote in a quoted value", "x=\"a\"\"b\"\n", "[] x=a\"b\n"},
    {"a backslash quote in a quoted value", "x=\"a\\\"b\"\n", "[] x=a\"b\n"},
    {"an escaped quote inside quotes hides a semicolon", "x=\"a\\\";b\";c\n", "[] x=a\";b\n"},
    {"a backslash quote outside quotes opens nothing", "x=a\\\"b;c\n", "[] x=a\\\"b\n"},
    {"other backslashes stay", "x=\"a\\nb\\\\\"\n", "[] x=a\\nb\\\\\n"},
    {"a doubled quote in an unquoted value stays", "x=a\"\"b\n", "[] x=a\"\"b\n"},
    {"a value not wholly quoted stays", "x=\"abc\" x\n", "[] x=\"abc\" x\n"},
    {"an open quote hides the comment", "x=\"a;b\n", "[] x=\"a;b\n"},
    {"blanks inside quotes are kept", "x=\" 12\"\ny=\"12 \"\n", "[] x= 12\n[] y=12 \n"},
    {"empty values", "a=\"\"\nb=\"\nc =\nd=  ;\n", "[] a=\n[] b=\n[] c=\n[] d=\n"},

    // headers
    {"a header keeps its blanks; the rest of its line is ignored", "  [ sec ] rest\nk=v\n",
     "[ sec ] k=v\n"},
    {"the first closing bracket ends the name", "[a]b]\nk=v\n", "[a] k=v\n"},
    {"the header test comes before the separator test", "[a=b]\nk=v\n", "[a=b] k=v\n"},
    {"quotes and comment marks in a name are text", "[\"q\";#]\nk=v\n", "[\"q\";#] k=v\n"},
    {"an empty header returns to the unnamed section", "[s]\na=1\n[]\nb=2\n", "[s] a=1\n[] b=2\n"},
    {"a header without a closing bracket changes nothing", "[s]\n[abc\nk=v\n", "[s] k=v\n"},
    {"an opening bracket with a separator is an entry", "[abc=1\n", "[] [abc=1\n"},
    {"a repeated header names its section again", "[s]\na=1\n[t]\nb=2\n[s]\nc=3\n",
     "[s] a=1\n[t] b=2\n[s] c=3\n"},
    {"a bracket after the first byte makes no header", "k=[a]\n", "[] k=[a]\n"},

    // byte-order mark
    {"a byte-order mark before a header", "\xEF\xBB\xBF[s]\nk=v\n", "[s] k=v\n"},
    {"a byte-order mark before a key", "\xEF\xBB\xBFk=v\n", "[] k=v\n"},
    {"a byte-order mark later in the file is text", "k=v\n\xEF\xBB\xBF[s]\nj=w\n",
     "[] k=v\n[] j=w\n"},

    // NUL bytes end the text of their line only
    {"a NUL inside a value", "k=v\0junk=1\nj=w\n"s, "[] k=v\n[] j=w\n"},
    {"a NUL before the closing bracket", "[s\0]\nk=v\n"s, "[] k=v\n"},
    {"a NUL first on a line", "\0k=v\nj=w\n"s, "[] j=w\n"},

    // lines of any length are never cut
    {"a value of 507 bytes, the last that fits the first buffer", "k=" + repeat('v', 507) + "\n",
     "[] k=" + repeat('v', 507) + "\n"},
    {"a value of 508 bytes", "k=" + repeat('v', 508) + "\n", "[] k=" + repeat('v', 508) + "\n"},
    {"a value of 600 bytes", "k=" + repeat('v', 600) + "\nj=w\n",
     "[] k=" + repeat('v', 600) + "\n[] j=w\n"},
    {"a header of 509 bytes", "[" + repeat('s', 509) + "]\nk=v\n",
     "[" + repeat('s', 509) + "] k=v\n"},
    {"a long line under a long section name",
     "[" + repeat('s', 600) + "]\n" + repeat('k', 600) + "=" + repeat('v', 3000) + "\na=1\n",
     "[" + repeat('s', 600) + "] " + repeat('k', 600) + "=" + repeat('v', 3000) + "\n[" +
         repeat('s', 600) + "] a=1\n"},
    {"a value longer than two reads of the file", "k=" + repeat('v', 2 * CHUNK + 100) + "\n",
     "[] k=" + repeat('v', 2 * CHUNK + 100) + "\n"},

    // a file is read a chunk at a time: lines across the end of a read are taken whole
    {"a line across the end of the first read", repeat('\n', CHUNK - 2) + "k=v\n", "[] k=v\n"},
    {"a header across the end of the first read", repeat('\n', CHUNK - 2) + "[sec]\nk=v\n",
     "[sec] k=v\n"},
    {"CR LF split between two reads", repeat('\n', CHUNK - 4) + "k=v\r\nj=w\n", "[] k=v\n[] j=w\n"},
    {"a line feed as the last byte of a read", repeat('\n', CHUNK - 4) + "k=v\nj=w\n",
     "[] k=v\n[] j=w\n"},
    {"no final line feed, the file ending with a read", repeat('\n', CHUNK - 3) + "k=v",
     "[] k=v\n"},
    {"a NUL before the end of a read, in a line across it",
     repeat('\n', CHUNK - 4) + "k=v\0x=1\nj=w\n"s, "[] k=v\n[] j=w\n"},
    {"a NUL after the end of a read, in a line across it",
     repeat('\n', CHUNK - 2) + "k=v\0x=1\nj=w\n"s, "[] k=v\n[] j=w\n"},
    {"a comment mark after the end of a read, in a line across it",
     repeat('\n', CHUNK - 4) + "k=v ; c\nj=\"w\"#c\n", "[] k=v\n[] j=w\n"},

    // comment marks, quotes and NULs on some lines leave the lines after them alone
    {"NULs on several lines", "a=1\0x\nb=2\nc=3\0y\0z\nd=4\n"s, "[] a=1\n[] b=2\n[] c=3\n[] d=4\n"},
    {"comment marks and quotes on some lines", "a=1;c\nb=2\nc=\"3\"\nd=4#c\ne=5\nf=\"x;y\" \ng=6\n",
     "[] a=1\n[] b=2\n[] c=3\n[] d=4\n[] e=5\n[] f=x;y\n[] g=6\n"},
    {"comment marks in the key and in the value", "k#=v;c\nj;=\"w\"\n", "[] k#=v\n[] j;=w\n"},

    // the handler stops the scan
    {"a handler returning 0 stops reading", "a=1\nb=2\n[s]\nc=3\n", "[] a=1\n[] b=2\n", 2},
    {"stopping at the first entry", "a=1\nb=2\n", "[] a=1\n", 1},

    {"an empty file", "", ""},
    {"comments only", "; one\n# two\n", ""},
};

// Runs each row with a fresh transcript. The result must be INI_PARSE_DONE even for the rows whose
// handler returns 0, so a stop asked for by the handler does not count as a failure; only the
// shorter transcript shows it.
TEST(ParseIniFile, HandsOnEveryEntryAsTheLineRulesSay)
{
    for (const ScannerRow& row : SCANNER_ROWS) {
        // Names the row in any failure message of this pass, including those from the checks
        // inside recordEntry.
        SCOPED_TRACE(row.id);
        std::string path = writeTestFile("scanner.ini", row.text);
        Transcript transcript{"", row.callsToStopAt, 0};
        EXPECT_EQ(parseIniFile(path.c_str(), recordEntry, &transcript), INI_PARSE_DONE);
        EXPECT_EQ(transcript.text, row.transcript);
    }
}

// Arms the first allocation to fail and expects that the failure is never reached. The text is
// 5031 bytes long, so it lies within one read only while INI_READ_CHUNK_SIZE is at least that.
TEST(ParseIniFile, LinesWithinOneReadOfTheFileAllocateNothing)
{
    // Taken before text and path exist, while both are still alive at the last check. The two
    // counts can only agree if the memory of std::string is not counted, and recordEntry likewise
    // lengthens its transcript while the failure is armed.
    long before = outstandingAllocations();
    std::string text = "[section]\nkey = \"value\" ; c\nk=" + repeat('v', 5000) + "\n";
    std::string path = writeTestFile("short-lines.ini", text);
    Transcript transcript{"", 0, 0};
    failAllocation(1);
    EXPECT_EQ(parseIniFile(path.c_str(), recordEntry, &transcript), INI_PARSE_DONE);
    EXPECT_FALSE(allocationFailureInjected());
    failAllocation(0);
    EXPECT_EQ(transcript.calls, 2);
    EXPECT_EQ(outstandingAllocations(), before);
}

// First scans the file undisturbed for a reference, then repeats the scan with allocation 1, 2, 3
// and so on failing. Each failed scan must report the lack of memory, release what it had taken
// and have handed on only whole entries.
TEST(ParseIniFile, ABufferThatCannotGrowEndsTheScan)
{
    // a section name longer than the first buffer, then two lines across ends of reads
    std::string path = writeTestFile(
        "long-lines.ini", "a=1\n[" + repeat('s', 700) + "]\nk=" + repeat('v', CHUNK + 800) +
                              "\nl=" + repeat('w', 3 * CHUNK) + "\nb=2\n");
    Transcript whole{"", 0, 0};
    ASSERT_EQ(parseIniFile(path.c_str(), recordEntry, &whole), INI_PARSE_DONE);
    // The four calls are a, k, l and b. The loop below compares with this run, so the test stops
    // here if the reference itself is wrong.
    ASSERT_EQ(whole.calls, 4);
    long before = outstandingAllocations();
    // each growth fails in turn: the scan ends with the entries of the lines before it
    std::set<int> callsBeforeFailure;
    // The loop has no bound of its own: it ends with the first n greater than the number of
    // allocations a full scan makes, since then nothing is left to fail.
    for (long n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "failing allocation " << n);
        Transcript transcript{"", 0, 0};
        failAllocation(n);
        IniParseResult result = parseIniFile(path.c_str(), recordEntry, &transcript);
        // The outcome is kept and the failure disarmed before any check runs, so that an armed
        // failure cannot hit code outside the scan.
        bool injected = allocationFailureInjected();
        failAllocation(0);
        EXPECT_EQ(outstandingAllocations(), before);
        // Nothing failed in this pass, so it must equal the undisturbed scan; this also shows that
        // the earlier failures left nothing behind that changes a later scan.
        if (!injected) {
            EXPECT_EQ(result, INI_PARSE_DONE);
            EXPECT_EQ(transcript.text, whole.text);
            break;
        }
        EXPECT_EQ(result, INI_PARSE_NO_MEMORY);
        // The transcript must be a prefix of the full one. A transcript longer than the full one
        // fails too, because substr then returns only what there is.
        EXPECT_EQ(transcript.text, whole.text.substr(0, transcript.text.size()));
        // A set, because several failing allocations can end the scan after the same entry. A 3
        // would mean that the short line of b needed memory after l had been handed on.
        callsBeforeFailure.insert(transcript.calls);
    }
    // the name and the line of k fail after a, the line of l after k
    EXPECT_EQ(callsBeforeFailure, (std::set<int>{1, 2}));
}

// The folder is a case of its own because on POSIX systems a directory can often be opened for
// reading, and only the read fails. create_directories accepts a folder left by an earlier run.
TEST(ParseIniFile, APathThatCannotBeReadCallsNothing)
{
    std::string missing = testFilePath("no-such-file.ini");
    std::string folder = testFilePath("a-folder.ini");
    std::filesystem::create_directories(folder);
    for (const std::string& path : {missing, folder}) {
        SCOPED_TRACE(path);
        Transcript transcript{"", 0, 0};
        EXPECT_EQ(parseIniFile(path.c_str(), recordEntry, &transcript), INI_PARSE_UNREADABLE);
        EXPECT_EQ(transcript.calls, 0);
    }
}

TEST(ParseIniFile, LinesUpToTheLimitAreReadAndTheBytesAfterTheirNulTakeNoMemory)
{
    // A signed 64-bit type, so that sums such as LONGEST + 6 cannot overflow a 32-bit int.
    constexpr auto LONGEST = static_cast<long long>(INI_LINE_LIMIT);
    static const struct {
        const char* id;
        // The size covers the whole file, so the first line has size less the tail's length. With
        // the tail "\nj=w\n" of 5 bytes, LONGEST + 6 gives a first line of LONGEST + 1 bytes, too
        // long even before its line feed, while LONGEST + 1 gives one of LONGEST - 4 bytes, and
        // there only the file as a whole is too long.
        long long size;         // bytes of the file: head, then NULs, then tail
        std::string_view tail;  // the end of the file
        IniParseResult result;
        std::string transcript;
    } rows[] = {
        {"the longest file: a long line, then another", LONGEST, "\nj=w\n", INI_PARSE_DONE,
         "[] k=v\n[] j=w\n"},
        // a file that is too long ends the scan before the entry it cuts off
        {"a file one byte longer, its lines short enough", LONGEST + 1, "\nj=w\n",
         INI_PARSE_UNREADABLE, ""},
        {"a line one byte longer than a file may be", LONGEST + 6, "\nj=w\n", INI_PARSE_UNREADABLE,
         ""},
        {"the longest line last, without a line feed", LONGEST, "", INI_PARSE_DONE, "[] k=v\n"},
        {"a last line one byte longer", LONGEST + 1, "", INI_PARSE_UNREADABLE, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // the NULs are holes: the file costs no disk space, and the scanner passes them unread
        std::string path = makeSparseFile("long-line.ini", row.size, "k=v", row.tail);
        // Skipping returns from the whole test, not just from this row. It has to come before
        // failAllocation(1), or the armed failure would stay on for the tests that follow.
        if (path.empty()) {
            GTEST_SKIP() << "no sparse files on this system";
        }
        Transcript transcript{"", 0, 0};
        // With the first allocation set to fail, a scanner that kept the NULs in a growing buffer
        // would be caught at its first growth, whatever the result it returns.
        failAllocation(1);
        EXPECT_EQ(parseIniFile(path.c_str(), recordEntry, &transcript), row.result);
        EXPECT_FALSE(allocationFailureInjected()) << "the line's NULs were stored";
        failAllocation(0);
        EXPECT_EQ(transcript.text, row.transcript);
    }
}

// The device yields zero bytes without end and no line feed, so neither an end of line nor an end
// of file can stop the scan; the limit on the length must do so.
TEST(ParseIniFile, AnEndlessLineOfNulsIsUnreadableAndTakesNoMemory)
{
#if defined(_WIN32)
    GTEST_SKIP() << "no /dev/zero";
#else
    Transcript transcript{"", 0, 0};
    failAllocation(1);
    EXPECT_EQ(parseIniFile("/dev/zero", recordEntry, &transcript), INI_PARSE_UNREADABLE);
    EXPECT_FALSE(allocationFailureInjected()) << "the line's NULs were stored";
    failAllocation(0);
    EXPECT_EQ(transcript.calls, 0);
#endif
}

// The text is 4 + 4 + 4 = 12 bytes, so a limit of 12 just admits it. At 11 only the final line
// feed is over, and the file is still refused although the entry b=2 is complete; at 8 the whole
// last line is over.
TEST(ParseIniFile, AFileOrSourceLongerThanTheLimitIsUnreadable)
{
    // the shipped limit is 2^31 - 1 bytes; a small one shows the rule on small sources
    static const struct {
        const char* id;
        const char* path;  // a device, or "" for the file of text
        uint64_t limit;
        IniParseResult result;
    } rows[] = {
        {"a file of the limit's bytes", "", 12, INI_PARSE_DONE},
        {"a file one byte longer", "", 11, INI_PARSE_UNREADABLE},
        {"a file longer by a line", "", 8, INI_PARSE_UNREADABLE},
#if !defined(_WIN32)
        // endless sources: without the limit they ran until memory was gone
        {"endless random lines", "/dev/urandom", 1 << 20, INI_PARSE_UNREADABLE},
        {"an endless line of NULs", "/dev/zero", 1 << 20, INI_PARSE_UNREADABLE},
#endif
    };
    // Holds the path of the written file, not its contents; rows with an empty path use it.
    std::string text = writeTestFile("limited.ini", "a=1\n[s]\nb=2\n");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string path = row.path[0] != '\0' ? row.path : text;
        Transcript transcript{"", 0, 0};
        EXPECT_EQ(parseIniFileWithin(path.c_str(), row.limit, recordEntry, nullptr, &transcript),
                  row.result);
        // The entries are compared only after a full scan. Random bytes may form entries before
        // the limit is met, so nothing can be expected of those; the length checks in recordEntry
        // still apply to them.
        if (row.result == INI_PARSE_DONE) {
            EXPECT_EQ(transcript.text, "[] a=1\n[s] b=2\n");
        }
    }
}

// Records the line as it is given, with its own line end, and adds none. Records therefore stay on
// separate lines only through the file's line feeds, and a last line without one ends the record
// without one.
void recordLine(int64_t lineNumber, IniLineKind kind, const char* line, void* userData)
{
    // Indexed by the value of kind, so the names must stay in the order of the IniLineKind values,
    // and a new kind needs a name here.
    static const char* const KIND_NAMES[] = {"skipped", "header", "entry", "ignored"};
    auto* transcript = static_cast<Transcript*>(userData);
    transcript->lines += std::to_string(lineNumber) + " " + KIND_NAMES[kind] + " " + line;
}

TEST(ParseIniFileObserved, TellsTheKindOfEveryLineBeforeItIsHandled)
{
    std::string path = writeTestFile("observed.ini",
                                     "; c\n[s]\r\n  k = v\nno separator\n\n"
                                     "[abc\n[abc=1\n[a]b]\nlast: 1");
    Transcript transcript{"", 0, 0};
    EXPECT_EQ(parseIniFileObserved(path.c_str(), recordEntry, recordLine, &transcript),
              INI_PARSE_DONE);
    EXPECT_EQ(transcript.lines,
              "1 skipped ; c\n"
              "2 header [s]\r\n"
              "3 entry   k = v\n"
              "4 ignored no separator\n"
              "5 skipped \n"
              "6 ignored [abc\n"
              "7 entry [abc=1\n"
              "8 header [a]b]\n"
              "9 entry last: 1");
    EXPECT_EQ(transcript.text, "[s] k=v\n[s] [abc=1\n[a] last=1\n");
}

TEST(ParseIniFileObserved, TellsLinesAcrossReadsAsRead)
{
    // k's line ends a read, [s]'s line feed comes in the next one, and j's line ends the file
    std::string text = repeat('\n', CHUNK - 4) + "k=v\n" + repeat(' ', CHUNK - 4) + "[s]\r\nj=w";
    std::string path = writeTestFile("observed-reads.ini", text);
    Transcript transcript{"", 0, 0};
    EXPECT_EQ(parseIniFileObserved(path.c_str(), recordEntry, recordLine, &transcript),
              INI_PARSE_DONE);
    auto line = [](size_t number) { return std::to_string(number) + " "; };
    // Each leading feed is a line of its own, so the blank lines are numbered 1 to CHUNK - 4 and
    // k's line is CHUNK - 3. Only the last blank line and the three after it are compared.
    std::string tail = line(CHUNK - 4) + "skipped \n" + line(CHUNK - 3) + "entry k=v\n" +
                       line(CHUNK - 2) + "header " + repeat(' ', CHUNK - 4) + "[s]\r\n" +
                       line(CHUNK - 1) + "entry j=w";
    // Guards the subtraction below: with a shorter record it would wrap around to a huge position,
    // and substr would throw.
    ASSERT_GE(transcript.lines.size(), tail.size());
    EXPECT_EQ(transcript.lines.substr(transcript.lines.size() - tail.size()), tail);
    EXPECT_EQ(transcript.text, "[] k=v\n[s] j=w\n");
}

// The bound on the copy never acts on a file, whose buffer always has room for the value.
TEST(CopyValue, WritesAtMostSizeLessOneBytes)
{
    struct Row {
        const char* id;
        const char* source;
        // The room for the copy with its terminator, so at most size - 1 bytes of text: "abcdef"
        // with 4 gives "abc" and the result 3. It must not exceed the 16 bytes of dest. In unquote
        // mode a pair such as \"\" takes one byte of that room, so a\"\"bc with 3 gives a\".
        size_t size;
        CopyMode mode;
        const char* expected;
    };
    static const Row ROWS[] = {
        {"room for the terminator only", "abc", 1, COPY_PLAIN, ""},
        {"cut plain", "abcdef", 4, COPY_PLAIN, "abc"},
        {"exactly fits", "abc", 4, COPY_PLAIN, "abc"},
        {"plain keeps escapes", "a\"\"b\\\"c", 16, COPY_PLAIN, "a\"\"b\\\"c"},
        {"unquote undoes both escapes", "a\"\"b\\\"c", 16, COPY_UNQUOTE, "a\"b\"c"},
        {"unquote counts the written bytes", "a\"\"bc", 3, COPY_UNQUOTE, "a\""},
        {"unquote keeps a lone quote and backslash", "a\"b\\c", 16, COPY_UNQUOTE, "a\"b\\c"},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.id);
        char dest[16];
        // No source holds an x, so any byte written past the bound shows up. The filling also
        // leaves no stray NUL, so the string comparison depends on copyValue writing the
        // terminator itself.
        std::memset(dest, 'x', sizeof dest);
        EXPECT_EQ(copyValue(dest, row.source, std::strlen(row.source), row.size, row.mode),
                  std::strlen(row.expected));
        EXPECT_STREQ(dest, row.expected);
        // nothing written past the bound
        for (size_t i = row.size; i < sizeof dest; ++i) {
            ASSERT_EQ(dest[i], 'x') << "byte " << i;
        }
    }
}

}  // namespace
