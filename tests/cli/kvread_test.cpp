// kvread run as a modeller runs it, from the folder that holds the file: each case writes its
// file, runs the tool and compares the whole standard output, standard error and exit code.
#include "report_texts.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The result of one process, gathered by runTool. Two exit codes stem from the child's own set-up
// and not from the tool: 126 when the files, the folder, the limit or the environment could not be
// prepared, and 127 when the program could not be started. No case expects either of them, so both
// show as a failed comparison.
struct ToolRun {
    std::string out;  // standard output
    std::string err;  // standard error
    int exitCode;     // -1 when the tool did not exit normally
};

// Binary mode keeps carriage returns and other control bytes as the tool wrote them, so the
// comparisons are byte for byte. A file that cannot be opened yields no characters and thus an
// empty string, not an error.
std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How a run differs from a plain start of kvread.
struct RunSetting {
    const char* program = KVREAD_PATH;    // the tool, or a test build of it
    const char* input = nullptr;          // a file of the folder that is standard input, or none
    rlim_t addressSpace = RLIM_INFINITY;  // the most bytes of address space it may take
    long failingNew = 0;                  // the allocation of operator new that fails; 0: none
};

// Runs kvread with the arguments, split at blanks, in folder.
ToolRun runTool(const std::string& folder, const std::string& arguments,
                const RunSetting& setting = {})
{
    // Splitting at white space leaves no way to quote: an argument of a case can neither hold a
    // blank nor be empty. "get p.ini speed pump" gives four words, and an empty text gives none,
    // which is the case of a tool started without arguments.
    std::vector<std::string> words;
    std::istringstream splitter(arguments);
    for (std::string word; splitter >> word;) {
        words.push_back(word);
    }
    // argv borrows the characters of words, so it is filled only after words has its final size: a
    // later push_back could move the strings and leave the pointers dangling. The const_cast is
    // needed because execv takes pointers to non-const characters; the program's name is not
    // written to here.
    std::vector<char*> argv{const_cast<char*>(setting.program)};
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // execv is given no count and finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    // The same two files serve each run, whatever its folder. O_TRUNC in the child empties them
    // and the results are read before this function returns, so runs that share them must follow
    // one another.
    std::string outPath = testFilePath("kvread.out");
    std::string errPath = testFilePath("kvread.err");
    // Handed to the child in each run, "0" included, so a KVREAD_FAIL_NEW inherited from the
    // environment of the tests has no effect on the tool.
    std::string failing = std::to_string(setting.failingNew);
    // The soft and the hard limit are equal, so an ordinary process cannot raise its own limit
    // again. The structure is filled in for an unlimited run too, but the child then leaves it
    // unused.
    rlimit limit{setting.addressSpace, setting.addressSpace};
    // Two processes go on from here. In the new one child is 0, and it leaves through execv or
    // _exit, so it does not reach the code after the block. In the test process child is the new
    // process's id, or -1 when the fork failed.
    pid_t child = fork();
    if (child == 0) {
        // Both files are opened before the chdir in the condition below, so a relative path would
        // still be seen from the working directory of the tests. The || operands run from left to
        // right and stop at the first failure: the folder changes only once both files are open,
        // and the standard streams are replaced after that.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(folder.c_str()) != 0 || dup2(out, STDOUT_FILENO) < 0 ||
            dup2(err, STDERR_FILENO) < 0) {
            // _exit leaves at once, without exit handlers and without flushing the stdio buffers
            // that the child copied from the test process. A plain exit could print buffered test
            // output a second time.
            _exit(126);
        }
        // Comes after the chdir, so input is a name within the case's folder. Without an input the
        // tool gets /dev/null and meets the end of the file at once, where a terminal would make
        // it wait.
        int in = open(setting.input != nullptr ? setting.input : "/dev/null", O_RDONLY);
        // The address limit and the environment variable survive execv and so apply to the tool
        // itself. setrlimit is called only for a run that asks for a limit, and the 1 given to
        // setenv replaces a value that is already there.
        if (in < 0 || dup2(in, STDIN_FILENO) < 0 ||
            (setting.addressSpace != RLIM_INFINITY && setrlimit(RLIMIT_AS, &limit) != 0) ||
            setenv("KVREAD_FAIL_NEW", failing.c_str(), 1) != 0) {
            _exit(126);
        }
        // Returns only when it fails, so the _exit after it marks a program that did not start.
        // The path is resolved after the chdir: a relative one would be looked for in the case's
        // folder.
        execv(setting.program, argv.data());
        _exit(127);
    }
    int status = 0;
    // A failed fork is caught before waitpid is called, which would take -1 to mean any child. The
    // text in parentheses goes where the tool's standard error would be, so it shows up in the
    // failed comparison.
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return {"", "(the tool could not be run)", -1};
    }
    // Death by a signal, as after an abort or a segmentation fault, becomes -1. The cases expect
    // 0, 1 or 2, so a crash fails its case even when the output before it matches.
    int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child has ended by now, so both files hold all that it wrote.
    return {readWholeFile(outPath), readWholeFile(errPath), exitCode};
}

// One row of a test's table. The two outputs and the exit code are compared whole, not searched,
// so a changed word, a lost line feed or one warning too many fails the case. The longer texts are
// std::string because many rows join them from helpers such as parserError or cutWarning.
struct ToolCase {
    const char* id;
    const char* fileName;   // the file the case writes into its folder, or none
    std::string fileText;   // its bytes
    std::string arguments;  // split at blanks
    std::string out;        // the whole standard output
    std::string err;        // the whole standard error
    int exitCode;
};

// Shared by expectRun and expectAllocationFailuresReported and not set back between tests, so each
// number is used once in a process. A case that runs twice, with LF and with CR LF line ends, gets
// two folders, and no run meets a file that an earlier one left.
int casesRun = 0;  // each case gets a fresh folder of its own

// Runs the case with the file holding text.
void expectRun(const ToolCase& row, const std::string& text, RunSetting setting = {})
{
    std::string folderName = "case-" + std::to_string(++casesRun);
    std::filesystem::create_directories(testFilePath(folderName));
    // Without a name the folder stays empty and text is ignored. That is how the cases of a
    // missing file, such as gone.json, are set up.
    if (row.fileName != nullptr) {
        writeTestFile(folderName + "/" + row.fileName, text);
    }
    ToolRun run = runTool(testFilePath(folderName), row.arguments, setting);
    // EXPECT and not ASSERT, so that one run reports all its differences: a wrong exit code is
    // easier to understand beside the message that was printed.
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.exitCode, row.exitCode);
}

// Taking the array by reference lets the compiler deduce the number of rows, so a case is added to
// a table without a count to keep in step. An array passed as a pointer would have lost its
// length.
template <size_t count>
void expectRuns(const ToolCase (&cases)[count])
{
    for (const ToolCase& row : cases) {
        // Puts the case's id beside each failure in the loop body. Without it a failure would name
        // only the line in expectRun, which is the same for all cases.
        SCOPED_TRACE(row.id);
        expectRun(row, row.fileText);
    }
}

// One member a line, no arrays and no escapes, so standard JSON and the dialect both read it and
// cases of either form can share it. "stages" is a string: get --integer converts its text, and
// has - or dump see it as 3 without the quotes.
const char PUMP_JSON[] = R"({
  "pump": {
    "speed": 1450.5,
    "name": "Main pump",
    "stages": "3"
  }
})";

// The semicolon in title stands inside quotes and so starts no comment. title itself stands before
// the first header and is found without a SECTION, while speed and stages need "pump" as theirs.
const char PUMP_INI[] = R"(title = "Rig; bench 2"
[pump]
speed = 1450.5
stages = 3
)";

// "gain": on one line, "2" on the next: what check says the dialect reads.
const std::string VALUE_ON_NEXT_LINE =
    "warning: \"gain\" reads as empty (0 as a number): the dialect takes a value only on its "
    "colon's line, and reads the \"2\" on the next line as a name of its own, 2\n";

// The warning for a string in an array that the dialect reads as a name.
std::string stringElementWarning(const char* file, int line, const std::string& string,
                                 const std::string& array, const std::string& path)
{
    // array arrives with its article, as the array "l" in quotes or as the words "the top-level
    // array", because an array without a path has no name to quote. The string is put in quotes
    // here; path is written as it comes.
    return std::string(file) + ":" + std::to_string(line) + ": warning: the string \"" + string +
           "\" in " + array + " is read as a name, " + path + ", with an empty value\n";
}

// The warning for an array in the dialect, which the array getters cannot read.
std::string dialectArrayWarning(const char* file, int line, const std::string& path)
{
    // The top-level array has an empty path, which would print as a bare pair of quotes; words
    // take its place. Any other path is quoted, unlike in dialectWarning, which writes it plainly.
    std::string subject = path.empty() ? std::string("the top-level value") : "\"" + path + "\"";
    return std::string(file) + ":" + std::to_string(line) + ": warning: " + subject +
           " is an array, which the dialect does not keep: the array getters report an error "
           "for it (read as standard JSON, it is an array)\n";
}

// The tail of each command-line error, compared to the byte with its line breaks and indentation.
// A change to the usage that the tool prints must be made here as well, or the cases of the
// command-line tests fail together.
const char USAGE[] =
    "usage: kvread get FILE NAME [SECTION] [--real | --integer | --string | --boolean]\n"
    "                  [--array | --matrix] [--json | --dialect | --ini]\n"
    "       kvread has FILE NAME [SECTION] [--json | --dialect | --ini]\n"
    "       kvread dump FILE [--json | --dialect | --ini]\n"
    "       kvread check FILE [--json | --dialect | --ini] [--strict] [--compare-dialect]\n"
    "       kvread table FILE PATH|SECTION [--time] [--smoothness N] [--extrapolation N]\n"
    "                    [--at U ...] [--events FROM TO] [--json | --dialect | --ini]\n"
    "       kvread FILE NAME [SECTION] [...]   the same as get\n"
    "       kvread --help | --version\n"
    "kvread --help tells more.\n";

// Each row asks for one value and expects either that value with a line feed and exit code 0, or
// an empty standard output, the library's message on standard error and exit code 1. The form
// follows from the name: .json is read as JSON, and p.txt needs --json, since a name without that
// ending is otherwise read as INI, as setup.cfg and fonts.conf are further down.
TEST(KvreadTest, GetReadsOneValueAsAModelDoes)
{
    // The speed 1450.5 asked for as an integer is an error and is not rounded; the message quotes
    // the text that did not convert. The missing section brings a hint after the library's
    // message, because the file has the key speed under another header. A missing file brings the
    // message alone.
    static const ToolCase cases[] = {
        {"JSON text", "p.json", PUMP_JSON, "get p.json pump.name", "Main pump\n", "", 0},
        {"JSON real", "p.json", PUMP_JSON, "get p.json pump.speed --real", "1450.5\n", "", 0},
        {"JSON integer", "p.json", PUMP_JSON, "get p.json pump.stages --integer", "3\n", "", 0},
        {"INI text before the first header", "p.ini", PUMP_INI, "get p.ini title", "Rig; bench 2\n",
         "", 0},
        {"INI real", "p.ini", PUMP_INI, "get p.ini speed pump --real", "1450.5\n", "", 0},
        {"INI integer", "p.ini", PUMP_INI, "get p.ini stages pump --integer", "3\n", "", 0},
        {"the form without get", "p.ini", PUMP_INI, "p.ini speed pump --real", "1450.5\n", "", 0},
        {"--json for a name without .json", "p.txt", PUMP_JSON, "get p.txt pump.name --json",
         "Main pump\n", "", 0},
        {"JSON path that names an object", "p.json", PUMP_JSON, "get p.json pump", "",
         elementError("pump", "p.json"), 1},
        {"JSON text that is no integer", "p.json", PUMP_JSON, "get p.json pump.speed --integer", "",
         intError("1450.5", "p.json"), 1},
        {"INI section that is not there", "p.ini", PUMP_INI, "get p.ini speed motor", "",
         sectionError("motor", "p.ini") + "hint: the file has \"speed\" in [pump]\n", 1},
        {"INI text that is no real", "p.ini", PUMP_INI, "get p.ini title --real", "",
         doubleError("Rig; bench 2", "p.ini"), 1},
        {"missing file", nullptr, "", "get gone.json a", "", cannotRead("gone.json"), 1},
    };
    expectRuns(cases);
}

// Arrays, tables and booleans as a JSON tool writes them.
const char TABLE_JSON[] = R"({
  "pump": {
    "curve": [[0, 1.2], [10, 3.5], [20, 5.25]],
    "speeds": [1450.5, -0.25, 3],
    "stages": [1, 2, 3000000000],
    "flags": [true, false, "true", "false"],
    "names": ["a", "b c", ""],
    "none": [],
    "ragged": [[1, 2], [3]],
    "mixed": [1, [2]],
    "on": true,
    "off": "false",
    "yes": "yes",
    "spaced": "true ",
    "nothing": null
  }
})";

// INI lists: commas, or blanks where the value has no comma.
const char LIST_INI[] = R"(title = rig
[pump]
speeds = 1450.5, 0.25 ,3
stages = 1 2  3
flags = yes, Off,TRUE , 0
names = a b, c
none =
on = On
bad = yes!
spaced = "True "
)";

// An array prints one element a line, a matrix one row a line with a blank between the numbers,
// and an empty one nothing at all, with exit code 0. Output begins only after the whole array has
// converted: in curve read as integers the first element, 0, is fine and 1.2 is not, and yet
// standard output is empty.
TEST(KvreadTest, GetReadsBooleansArraysAndTablesAsAModelDoes)
{
    // 3000000000 is above 2147483647 and prints as that limit, without a message. A JSON boolean
    // must be exactly true or false, bare or in quotes, so "yes" and "true " fail; INI also takes
    // yes, Off, TRUE and 0 in any letter case, but quotes keep the trailing blank of "True ". The
    // first row of ragged sets the length 2, so its row at index 1 is reported with 1 element
    // where 2 were expected.
    static const ToolCase cases[] = {
        {"a boolean word", "t.json", TABLE_JSON, "get t.json pump.on --boolean", "true\n", "", 0},
        {"a string that holds a boolean word", "t.json", TABLE_JSON,
         "get t.json pump.off --boolean", "false\n", "", 0},
        {"a word that is no boolean", "t.json", TABLE_JSON, "get t.json pump.yes --boolean", "",
         booleanError("yes", "t.json"), 1},
        {"a boolean word with a trailing blank", "t.json", TABLE_JSON,
         "get t.json pump.spaced --boolean", "", booleanError("true ", "t.json"), 1},
        {"null is no boolean", "t.json", TABLE_JSON, "get t.json pump.nothing --boolean", "",
         booleanError("null", "t.json"), 1},
        {"reals, printed as get --real prints one", "t.json", TABLE_JSON,
         "get t.json pump.speeds --array --real", "1450.5\n-0.25\n3\n", "", 0},
        {"integers, the large one at the limit", "t.json", TABLE_JSON,
         "get t.json pump.stages --array --integer", "1\n2\n2147483647\n", "", 0},
        {"booleans, words and strings", "t.json", TABLE_JSON,
         "get t.json pump.flags --array --boolean", "true\nfalse\ntrue\nfalse\n", "", 0},
        {"strings, the text the default", "t.json", TABLE_JSON, "get t.json pump.names --array",
         "a\nb c\n\n", "", 0},
        {"an empty array prints nothing", "t.json", TABLE_JSON,
         "get t.json pump.none --array --real", "", "", 0},
        {"a row of a table", "t.json", TABLE_JSON, "get t.json pump.curve[1] --array --real",
         "10\n3.5\n", "", 0},
        {"an element that does not convert", "t.json", TABLE_JSON,
         "get t.json pump.speeds --array --integer", "",
         intError("1450.5", "t.json", "pump.speeds[0]"), 1},
        {"an element that is an array", "t.json", TABLE_JSON,
         "get t.json pump.curve --array --real", "", elementError("pump.curve[0]", "t.json"), 1},
        {"a value that is no array", "t.json", TABLE_JSON, "get t.json pump.on --array", "",
         arrayError("pump.on", "t.json"), 1},
        {"an array that is not there", "t.json", TABLE_JSON, "get t.json pump.gone --array --real",
         "",
         elementError("pump.gone", "t.json") +
             "hint: the file has pump.none, which differs by one character\n",
         1},
        {"a table, one row a line", "t.json", TABLE_JSON, "get t.json pump.curve --matrix",
         "0 1.2\n10 3.5\n20 5.25\n", "", 0},
        {"a table of integers whose elements are reals", "t.json", TABLE_JSON,
         "get t.json pump.curve --matrix --integer", "",
         intError("1.2", "t.json", "pump.curve[0][1]"), 1},
        {"a ragged table", "t.json", TABLE_JSON, "get t.json pump.ragged --matrix --integer", "",
         arrayLengthError("pump.ragged[1]", "t.json", 1, 2), 1},
        {"a table whose row is no array", "t.json", TABLE_JSON, "get t.json pump.mixed --matrix",
         "", arrayError("pump.mixed[0]", "t.json"), 1},
        {"an empty table prints nothing", "t.json", TABLE_JSON, "get t.json pump.none --matrix", "",
         "", 0},
        {"an array in the dialect, which keeps no elements", "d.json",
         "{\n  \"speeds\": [\n    \"1\",\n    \"2\"\n  ],\n  \"on\": \"true\"\n}\n",
         "get d.json speeds --array --real --dialect", "", arrayError("speeds", "d.json"), 1},
        {"a boolean in the dialect", "d.json", "{\n  \"on\": true\n}\n",
         "get d.json on --boolean --dialect", "true\n", "", 0},
        {"an INI boolean in any case", "l.ini", LIST_INI, "get l.ini on pump --boolean", "true\n",
         "", 0},
        {"an INI word that is no boolean", "l.ini", LIST_INI, "get l.ini bad pump --boolean", "",
         booleanError("yes!", "l.ini"), 1},
        {"an INI boolean with a trailing blank inside quotes", "l.ini", LIST_INI,
         "get l.ini spaced pump --boolean", "", booleanError("True ", "l.ini"), 1},
        {"an INI list separated by commas", "l.ini", LIST_INI,
         "get l.ini speeds pump --array --real", "1450.5\n0.25\n3\n", "", 0},
        {"an INI list separated by blanks", "l.ini", LIST_INI,
         "get l.ini stages pump --array --integer", "1\n2\n3\n", "", 0},
        {"INI booleans in a list", "l.ini", LIST_INI, "get l.ini flags pump --array --boolean",
         "true\nfalse\ntrue\nfalse\n", "", 0},
        // with a comma in the value the blanks stay inside an element
        {"INI strings in a list", "l.ini", LIST_INI, "get l.ini names pump --array", "a b\nc\n", "",
         0},
        {"an empty INI value is a list of none", "l.ini", LIST_INI,
         "get l.ini none pump --array --real", "", "", 0},
        {"an INI element that does not convert", "l.ini", LIST_INI,
         "get l.ini speeds pump --array --integer", "", intError("1450.5", "l.ini", "speeds[0]"),
         1},
        {"an INI list in a section that is not there", "l.ini", LIST_INI,
         "get l.ini speeds motor --array --real", "",
         sectionError("motor", "l.ini") + "hint: the file has \"speeds\" in [pump]\n", 1},
        {"an INI list that is not there", "l.ini", LIST_INI, "get l.ini gone pump --array", "",
         keyError("gone", "l.ini") +
             "hint: the file has \"none\" in [pump], which differs by one character\n",
         1},
    };
    expectRuns(cases);
}

// Small numbers, so that each result can be checked by hand. rows and columns hold the same first
// curve in the two layouts, an array of rows and an object of columns. steps repeats the abscissa
// 1, which is a jump from 0 to 5 for a time table and an error for a 1-D one; ragged lacks the
// second element of its second row.
const char CURVE_JSON[] = R"({
  "rows": [[0, 1, 10], [1, 3, 20], [2, 4, 40]],
  "columns": {"flow": [0, 1, 2], "head": [1, 3, 4]},
  "steps": [[0, 0], [1, 0], [1, 5], [2, 5]],
  "ragged": [[0, 1], [1]]
})";

// The curve and the jump once more as INI sections: each key is a column, and the first key of a
// section is the abscissa. The value 1 stands twice in t, where y goes from 0 to 5.
const char CURVE_INI[] =
    "[curve]\nflow = 0, 1, 2\nhead = 1, 3, 4\n"
    "[steps]\nt = 0, 1, 1, 2\ny = 0, 0, 5, 5\n";

// Each --at prints a line of the abscissa and the other columns. Events are listed one a line,
// after FROM and up to TO: from 0 to 1 gives 1 but not 0. With periodic extrapolation the
// abscissas 0, 1 and 2 repeat with the period 2, so the range from 1 to 4.5 holds 2, 3 and 4.
TEST(KvreadTest, TableGivesEveryColumnAsTheTableBlocksDo)
{
    // From abscissa 0 to 1 the columns go from 1 to 3 and from 10 to 20, so 0.5 gives 2 and 15. At
    // 3 the last segment is prolonged: 4 + 1 = 5 and 40 + 20 = 60, where HoldLastPoint would keep
    // the last row. Constant segments at 1.5 give the row at 1. The time table at its jump gives
    // 5, the row after it. With NoExtrapolation the line for 1 is printed before 2.5 is refused.
    static const ToolCase cases[] = {
        {"rows, LastTwoPoints by default", "c.json", CURVE_JSON,
         "table c.json rows --at 0.5 --at 3", "0.5 2 15\n3 5 60\n", "", 0},
        {"named columns", "c.json", CURVE_JSON, "table c.json columns --at 1.5", "1.5 3.5\n", "",
         0},
        {"an INI section", "c.ini", CURVE_INI, "table c.ini curve --at 1.5 --extrapolation 1",
         "1.5 3.5\n", "", 0},
        {"HoldLastPoint", "c.ini", CURVE_INI, "table c.ini curve --at 5 --extrapolation 1", "5 4\n",
         "", 0},
        {"ConstantSegments", "c.json", CURVE_JSON, "table c.json rows --at 1.5 --smoothness 3",
         "1.5 3 20\n", "", 0},
        {"a time table at its jump", "c.ini", CURVE_INI, "table c.ini steps --time --at 0.5 --at 1",
         "0.5 0\n1 5\n", "", 0},
        {"a time table's events", "c.json", CURVE_JSON, "table c.json steps --time --events -1 5",
         "0\n1\n2\n", "", 0},
        {"periodic events", "c.json", CURVE_JSON,
         "table c.json steps --time --extrapolation 3 --events 1 4.5", "2\n3\n4\n", "", 0},
        {"events and values", "c.json", CURVE_JSON,
         "table c.json steps --time --at 1.5 --events 0 1", "1.5 5\n1\n", "", 0},
        {"outside the range with NoExtrapolation", "c.json", CURVE_JSON,
         "table c.json rows --at 1 --at 2.5 --extrapolation 4", "1 3 20\n",
         "Error when reading table \"rows\" from file \"c.json\": the abscissa 2.5 is outside "
         "the table's range [0, 2]\n",
         1},
        {"a ragged row", "c.json", CURVE_JSON, "table c.json ragged --at 0", "",
         "Error when reading table \"ragged\" from file \"c.json\": row 2 has 1 elements, 2 "
         "expected\n",
         1},
        {"a jump in a 1-D table", "c.json", CURVE_JSON, "table c.json steps --at 0", "",
         "Error when reading table \"steps\" from file \"c.json\": the abscissa repeats at row "
         "3\n",
         1},
        {"the dialect", "c.json", "{\n  \"rows\": \"1\"\n}\n", "table c.json rows --dialect --at 0",
         "",
         "Error when reading table \"rows\" from file \"c.json\": a table is read from a "
         "file read as standard JSON\n",
         1},
        {"no section", "c.ini", CURVE_INI, "table c.ini pump --at 0", "",
         "Error when reading section \"pump\" from file \"c.ini\"\n", 1},
    };
    expectRuns(cases);
}

// Two kinds of failure meet here. Arguments that make no sense end with exit code 2 and the usage.
// A smoothness of 9 is a whole number and passes that check; the table then refuses it, with exit
// code 1, the reason and no usage. 1.5 does not get that far, since --smoothness takes whole
// numbers.
TEST(KvreadTest, TableCommandLinesThatAreNotUnderstood)
{
    // Each row writes a file that loads, so the failure can only stem from the arguments. Standard
    // output stays empty throughout, also where a good --at 1 stands beside the argument at fault:
    // the command line is judged as a whole before any value is printed.
    static const ToolCase cases[] = {
        {"no abscissa", "c.json", CURVE_JSON, "table c.json rows", "",
         "kvread: table needs --at U or --events FROM TO\n" + std::string(USAGE), 2},
        {"no path", "c.json", CURVE_JSON, "table c.json --at 1", "",
         "kvread: table needs a FILE and a PATH or SECTION\n" + std::string(USAGE), 2},
        {"a section too many", "c.ini", CURVE_INI, "table c.ini curve more --at 1", "",
         "kvread: table takes a FILE and a PATH or SECTION: \"more\" is one argument too "
         "many\n" +
             std::string(USAGE),
         2},
        {"events of a 1-D table", "c.json", CURVE_JSON, "table c.json rows --events 0 1", "",
         "kvread: --events lists a time table's events: give --time\n" + std::string(USAGE), 2},
        {"--at without a number", "c.json", CURVE_JSON, "table c.json rows --at x", "",
         "kvread: --at needs a number\n" + std::string(USAGE), 2},
        {"--smoothness without a whole number", "c.json", CURVE_JSON,
         "table c.json rows --at 1 --smoothness 1.5", "",
         "kvread: --smoothness needs a whole number\n" + std::string(USAGE), 2},
        {"--events with one number", "c.json", CURVE_JSON, "table c.json rows --time --events 1",
         "", "kvread: --events needs two numbers, FROM and TO\n" + std::string(USAGE), 2},
        {"a table option for get", "c.json", CURVE_JSON, "get c.json rows --at 1", "",
         "kvread: --time, --smoothness, --extrapolation, --at and --events are for table "
         "only\n" +
             std::string(USAGE),
         2},
        {"a type for table", "c.json", CURVE_JSON, "table c.json rows --at 1 --real", "",
         "kvread: table takes no --real\n" + std::string(USAGE), 2},
        {"a smoothness that does not exist", "c.json", CURVE_JSON,
         "table c.json rows --at 1 --smoothness 9", "",
         "Error when reading table \"rows\" from file \"c.json\": there is no smoothness 9 (1 "
         "to 6)\n",
         1},
    };
    expectRuns(cases);
}

// has prints nothing for an answer: 0 means that the name is there, 1 that it is not, and 2 that
// the file could not be read or parsed, with the message on standard error. get ends with 1 for
// the same missing file, so the two commands' codes must not be mixed up.
TEST(KvreadTest, HasAnswersByItsExitCode)
{
    // A null, an object and an empty array count as there, although no number could be read from
    // them. curve has the rows 0 to 2, so curve[2][1] is in its last row and /pump/curve/3 one
    // past the end. speeds without a SECTION is looked for before the first header only, so the
    // answer is 1 although [pump] has it, and no hint is printed.
    static const ToolCase cases[] = {
        {"a JSON value", "t.json", TABLE_JSON, "has t.json pump.on", "", "", 0},
        {"a JSON null", "t.json", TABLE_JSON, "has t.json pump.nothing", "", "", 0},
        {"a JSON object", "t.json", TABLE_JSON, "has t.json pump", "", "", 0},
        {"an empty JSON array", "t.json", TABLE_JSON, "has t.json pump.none", "", "", 0},
        {"an element of a table", "t.json", TABLE_JSON, "has t.json pump.curve[2][1]", "", "", 0},
        {"an element past the end", "t.json", TABLE_JSON, "has t.json /pump/curve/3", "", "", 1},
        {"a JSON name that is not there", "t.json", TABLE_JSON, "has t.json pump.speed", "", "", 1},
        {"a dialect value", "d.json", "{\n  \"a\": {\n    \"b\": 1\n  }\n}\n",
         "has d.json a.b --dialect", "", "", 0},
        {"a dialect name that is not there", "d.json", "{\n  \"a\": 1\n}\n",
         "has d.json b --dialect", "", "", 1},
        {"an INI key in its section", "l.ini", LIST_INI, "has l.ini speeds pump", "", "", 0},
        {"an INI key before the first header", "l.ini", LIST_INI, "has l.ini title", "", "", 0},
        {"an INI key in another section", "l.ini", LIST_INI, "has l.ini speeds", "", "", 1},
        {"an INI section that is not there", "l.ini", LIST_INI, "has l.ini speeds motor", "", "",
         1},
        {"an INI file that is missing", nullptr, "", "has gone.ini k", "", cannotRead("gone.ini"),
         2},
        // a failed load must not read as "not there"
        {"a JSON file that is missing", nullptr, "", "has gone.json a", "", cannotRead("gone.json"),
         2},
        {"a JSON file that does not parse", "e.json", "{\n  \"a\": 1,\n}\n", "has e.json a", "",
         "Error: \"e.json\" is not valid JSON: line 3, column 1: expected a member name in "
         "double quotes\n",
         2},
        {"a dialect file that does not parse", "e.json", "{\n  \"a\": \"x\n}\n",
         "has e.json a --dialect", "", parserError(1, 2), 2},
    };
    expectRuns(cases);
}

// The paths that dump prints are those that get takes, with the index of an element in brackets.
// An array or object without content has no value to print; it appears as a line that starts with
// "#", so a reader of the dump still learns that the name exists.
TEST(KvreadTest, DumpShowsArrayElementsByTheirPaths)
{
    // The entries come in the order of the file, and an element's members follow its index, as in
    // servers[0].host. last holds one empty array, so the line names last[0] and not last. INI
    // lists are not split: speeds keeps its odd blanks, names keeps the quotes in its middle, and
    // the empty key prints with the blank after its equals sign.
    static const ToolCase cases[] = {
        {"arrays, tables and empty ones", "a.json",
         R"({"pump": {"curve": [[0, 1.2], [10, 3.4]], "none": [], "empty": {},
          "servers": [{"host": "a", "ports": [80]}]}, "last": [[]]})",
         "dump a.json",
         "pump.curve[0][0] = 0\n"
         "pump.curve[0][1] = 1.2\n"
         "pump.curve[1][0] = 10\n"
         "pump.curve[1][1] = 3.4\n"
         "# pump.none   [an empty array]\n"
         "# pump.empty   [an empty object]\n"
         "pump.servers[0].host = a\n"
         "pump.servers[0].ports[0] = 80\n"
         "# last[0]   [an empty array]\n",
         "", 0},
        {"a top-level array", "t.json", "[1, [\"x\"]]", "dump t.json", "[0] = 1\n[1][0] = x\n", "",
         0},
        {"INI lists as stored, one value each", "l.ini",
         "[pump]\nspeeds = 1450.5, 0.1 ,3\nstages = 1 2 3\nnames = \"a, b\", c\nnone =\n",
         "dump l.ini",
         "[pump]\nspeeds = 1450.5, 0.1 ,3\nstages = 1 2 3\nnames = \"a, b\", c\nnone = \n", "", 0},
    };
    expectRuns(cases);
}

// A file as Python's json.dump writes it: escapes, a table, a list of strings.
const char TOOL_JSON[] = R"({
  "pump": {
    "name": "Main \"A\" pump",
    "data": "C:\\data\\pump.csv",
    "street": "Stra\u00dfe",
    "curve": [[0, 1.2], [10, 3.4]]
  },
  "tags": ["hot", "wet"],
  "a.b": {"x/y": true, "m~n": null},
  "gain": 1,
  "gain": 2,
  "raw": "a\u0000b"
})";

TEST(KvreadTest, JsonFilesReadAsStandardJsonByDefault)
{
    static const ToolCase cases[] = {
        {"an escaped quote", "t.json", TOOL_JSON, "get t.json pump.name", "Main \"A\" pump\n", "",
         0},
        {"a Windows path", "t.json", TOOL_JSON, "get t.json pump.data", "C:\\data\\pump.csv\n", "",
         0},
        {"a non-ASCII escape", "t.json", TOOL_JSON, "get t.json pump.street",
         "Stra\xc3\x9f"
         "e\n",
         "", 0},
        {"an element of a table", "t.json", TOOL_JSON, "get t.json pump.curve[1][0] --real", "10\n",
         "", 0},
        {"a pointer to a name holding a slash", "t.json", TOOL_JSON, "get t.json /a.b/x~1y",
         "true\n", "", 0},
        {"a string holding U+0000", "t.json", TOOL_JSON, "get t.json raw", "",
         "Error when reading element \"raw\" from file \"t.json\": the string holds a NUL "
         "character (\\u0000)\n",
         1},
        {"dump: array elements, pointers where dots cannot go, the later duplicate", "t.json",
         TOOL_JSON, "dump t.json",
         "pump.name = Main \"A\" pump\n"
         "pump.data = C:\\data\\pump.csv\n"
         "pump.street = Stra\xc3\x9f"
         "e\n"
         "pump.curve[0][0] = 0\n"
         "pump.curve[0][1] = 1.2\n"
         "pump.curve[1][0] = 10\n"
         "pump.curve[1][1] = 3.4\n"
         "tags[0] = hot\n"
         "tags[1] = wet\n"
         "/a.b/x~1y = true\n"
         "/a.b/m~0n = null\n"
         "gain = 2\n"
         "# raw   [not read: the string holds a NUL character (\\u0000)]\n",
         "", 0},
        {"check of a standard file: the name given twice", "t.json", TOOL_JSON, "check t.json",
         "t.json:10: warning: gain: the name is given again in its object, on line 11, and only "
         "that later value is read\n"
         "t.json: loads, 1 warning\n",
         "", 0},
        {"check of a standard file that the dialect rejects", "t.json", TOOL_JSON,
         "check t.json --compare-dialect",
         "t.json:3: warning: the dialect (KVReader.Types.JSONForm.Dialect) rejects this file: "
         "parser error 4: a quote that follows no comma, colon, \"{\" or \"[\" (a comma missing "
         "at the end of the line before?)\n"
         "t.json:10: warning: gain: the name is given again in its object, on line 11, and only "
         "that later value is read\n"
         "t.json: loads, 2 warnings\n",
         "", 0},
        {"a file that is not JSON names line, column and reason", "e.json",
         "{\n  \"a\": 1\n  \"b\": 2\n}\n", "check e.json", "",
         "Error: \"e.json\" is not valid JSON: line 3, column 3: expected ',' or '}' after an "
         "object member\n",
         1},
        {"the dialect stops at the escaped quote", "t.json", TOOL_JSON,
         "get t.json pump.data --dialect", "", parserError(4, 2), 1},
    };
    expectRuns(cases);
}

// Lines without a "#" are what a lookup returns. The others tell of a pair that no lookup returns,
// with its line and the cause: overridden, hidden by another object, or under a name that no path
// can give. Such pairs leave the exit code at 0; a file that does not parse prints no entries and
// ends with 1.
TEST(KvreadTest, DumpShowsEveryJsonValueAsALookupReturnsIt)
{
    // Comment markers inside quotes stay in the value, as in the title of n.json. Of two objects
    // named pump the paths lead into the later one, so pump.name of the first is lost although the
    // second has no name of its own to replace it. A string in an array becomes a name below the
    // array with an empty value, list.x for instance. The surplus brace in u.json leaves b outside
    // every object, and the load still succeeds.
    static const ToolCase cases[] = {
        {"nested objects, bare and quoted values, comment markers inside quotes", "n.json",
         R"(// rig
{
  "title": "Rig # 2, see http://x.org/a",
  "pump": {
    "speed": 1450.5,   # rpm
    "limits": {"min": -1, "max": true}
  },
  "last": 7
})",
         "dump n.json --dialect",
         R"(title = Rig # 2, see http://x.org/a
pump.speed = 1450.5
pump.limits.min = -1
pump.limits.max = true
last = 7
)",
         "", 0},
        {"strings in an array are names with empty values; objects in one have no path", "a.json",
         R"({
  "list": [
    "x",
    "y"
  ],
  "servers": [
    {"host": "a"},
    {"host": "b"}
  ]
})",
         "dump a.json --dialect",
         "list.x = \nlist.y = \n"
         "# servers.[].host = a   [line 7: not read: it is inside an object or array without a "
         "name]\n"
         "# servers.[].host = b   [line 8: not read: it is inside an object or array without a "
         "name]\n",
         "", 0},
        // the second pair ends at its line feed, where the scanner has counted that line
        {"a duplicate pair: the later one is read", "d.json", R"({
  "gain": 1,
  "gain": 2
})",
         "dump d.json --dialect", "# gain = 1   [line 2: overridden by line 3]\ngain = 2\n", "", 0},
        {"a duplicate object: the path leads into the later one", "o.json", R"({
  "pump": {
    "speed": 1,
    "name": "old"
  },
  "pump": {
    "speed": 2
  }
})",
         "dump o.json --dialect",
         R"(# pump.speed = 1   [line 3: not read: its path leads into "pump" on line 6]
# pump.name = old   [line 4: not read: its path leads into "pump" on line 6]
pump.speed = 2
)",
         "", 0},
        {"a pair that is also an object's name", "s.json", R"({
  "pump": "P1",
  "pump": {
    "speed": 1
  }
})",
         "dump s.json --dialect",
         "# pump = P1   [line 2: not read: its path leads to the object on line 3]\n"
         "pump.speed = 1\n",
         "", 0},
        {"names that no path can give", "k.json", R"({
  "a.b": 1,
  "": 2,
  "a": {"b": 3}
})",
         "dump k.json --dialect",
         R"(# a.b = 1   [line 2: not read: a name on its path contains a dot]
# "" = 2   [line 3: not read: its name is empty]
a.b = 3
)",
         "", 0},
        {"a second top-level value replaces the first", "t.json", "{\"a\": 1}\n{\"b\": 2}\n",
         "dump t.json --dialect",
         "# a = 1   [line 1: not read: the top-level value on line 2 replaces this one]\n"
         "b = 2\n",
         "", 0},
        // the library's diagnostic appears once, although the tool scans the text twice
        {"a pair after a surplus brace", "u.json", "{\"a\": 1}}\n, \"b\": 2\n",
         "dump u.json --dialect",
         "a = 1\n# b = 2   [line 2: not read: it stands outside every object]\n",
         "Error: stack underflow\n", 0},
        {"a file that does not parse", "e.json", "{\n  \"a\": \"x\n}\n", "dump e.json --dialect",
         "",
         parserError(1, 2) +
             "e.json:2: parser error 1: a quoted text is still open where its pair ends (a "
             "closing quote missing, or a line break, a comma or a brace inside quotes)\n",
         1},
    };
    expectRuns(cases);
}

TEST(KvreadTest, DumpShowsEveryIniValueAsTheGettersReturnIt)
{
    static const ToolCase cases[] = {
        {"sections in file order, the unnamed one first and repeated headers joined", "s.ini",
         R"(revision = 7
[pump]
speed = 1450.5
[controller]
gain = 0.75
[pump]
name = P1
[]
late = 1
)",
         "dump s.ini",
         R"(revision = 7
late = 1
[pump]
speed = 1450.5
name = P1
[controller]
gain = 0.75
)",
         "", 0},
        {"quotes, escapes and comments as the scanner cleans them", "q.ini",
         R"([q]
title = "Rig; bench 2"   ; where
mode = "PI ""fast"""
escaped = "a \"b\""
partly = a "b" c
cut = 5 # rpm
empty =
colon : 3
)",
         "dump q.ini",
         R"([q]
title = Rig; bench 2
mode = PI "fast"
escaped = a "b"
partly = a "b" c
cut = 5
empty = 
colon = 3
)",
         "", 0},
        {"a duplicate key: the later one is read", "d.ini", "[p]\nk = 1\nk = 2\n[p]\nk = 3\n",
         "dump d.ini",
         "[p]\n# k = 1   [line 2: overridden by line 5]\n# k = 2   [line 3: overridden by line "
         "5]\nk = 3\n",
         "", 0},
        {"a byte-order mark and carriage returns", "b.ini", "\xEF\xBB\xBF[p]\r\nk = v\r\n",
         "dump b.ini", "[p]\nk = v\n", "", 0},
        {"missing file", nullptr, "", "dump gone.ini", "", cannotRead("gone.ini"), 1},
    };
    expectRuns(cases);
}

// Warnings go to standard output as file, line and text, closed by a line that counts them, and
// leave the exit code at 0. When the file does not load, standard output is empty and the exit
// code is 1; for a parse error a second message follows the library's own, with the line as an
// editor counts it and a plain explanation.
TEST(KvreadTest, CheckWarnsAboutWhatIsProbablyNotMeant)
{
    static const ToolCase cases[] = {
        {"a clean JSON file", "p.json", PUMP_JSON, "check p.json --dialect",
         "p.json: loads, no warnings\n", "", 0},
        {"a clean INI file", "p.ini", PUMP_INI, "check p.ini", "p.ini: loads, no warnings\n", "",
         0},
        {"a JSON name given twice, each occurrence with its line", "d.json", R"({
  "pump": {
    "speed": 1,
    "speed": 2,
    "speed": 3
  }
})",
         "check d.json --dialect",
         R"(d.json:3: warning: "pump.speed" is overridden by line 5
d.json:4: warning: "pump.speed" is overridden by line 5
d.json: loads, 2 warnings
)",
         "", 0},
        {"a JSON value on the line after its colon", "n.json", "{\n  \"gain\":\n    \"2\"\n}\n",
         "check n.json --dialect", "n.json:2: " + VALUE_ON_NEXT_LINE + "n.json: loads, 1 warning\n",
         "", 0},
        {"JSON text outside quotes, one warning a line", "t.json", R"({
  "gains": [
    1,
    2
  ],
  "a": "v" x, "b": "w" y
})",
         "check t.json --dialect",
         dialectArrayWarning("t.json", 2, "gains") + "t.json:3: warning: text outside quotes is "
                                                     "dropped; unquoted, only a value right after "
                                                     "its colon is read\n"
                                                     "t.json:4: warning: text outside quotes is "
                                                     "dropped; unquoted, only a value right after "
                                                     "its colon is read\n"
                                                     "t.json:6: warning: text outside quotes is "
                                                     "dropped; unquoted, only a value right after "
                                                     "its colon is read\n"
                                                     "t.json: loads, 4 warnings\n",
         "", 0},
        {"JSON values that no path reaches, one warning for what holds them", "u.json", R"({
  "a.b": 1,
  "pump": {
    "speed": 1
  },
  "servers": [
    {"host": "a", "port": 1},
    {"host": "b"}
  ],
  "pump": {
    "speed": 2
  }
})",
         "check u.json --dialect",
         "u.json:2: warning: \"a.b\" is not read: a name on its path contains a dot\n"
         "u.json:3: warning: a later \"pump\" on line 10 takes its paths: 1 value in this one "
         "is not read\n" +
             dialectArrayWarning("u.json", 6, "servers") +
             "u.json:6: warning: \"servers\" holds objects or arrays without a name: 3 values in "
             "them are not read\n"
             "u.json: loads, 4 warnings\n",
         "", 0},
        {"an INI key given twice and a line without a separator", "d.ini", R"(k = 0
[pump]
speed = 1
speed 2
speed = 3
)",
         "check d.ini",
         R"(d.ini:3: warning: "speed" in [pump] is overridden by line 5
d.ini:4: warning: the line is ignored: it has no "=" or ":" and is no [section] header
d.ini: loads, 2 warnings
)",
         "", 0},
        {"a JSON parser error at a character: the library counts from 0", "c.json", R"({
  "a": "1"
  "b": "2"
})",
         "check c.json --dialect", "",
         parserError(4, 2) +
             "c.json:3: parser error 4: a quote that follows no comma, colon, \"{\" or \"[\" (a "
             "comma missing at the end of the line before?)\n",
         1},
        // the failing line feed is already counted, so the library's number is the editor's
        {"a JSON parser error at a line feed", "f.json", "{\n  \"a\": \"x\n}\n",
         "check f.json --dialect", "",
         parserError(1, 2) +
             "f.json:2: parser error 1: a quoted text is still open where its pair ends (a "
             "closing quote missing, or a line break, a comma or a brace inside quotes)\n",
         1},
        {"JSON nested too deep", "deep.json",
         "{\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": "
         "{\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": "
         "{\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": {\"a\": "
         "{\"a\": 1}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}\n",
         "check deep.json --dialect", "",
         "Error: stack overflow\n" + parserError(5, 0) +
             "deep.json:1: parser error 5: more than 32 objects and arrays open at once\n",
         1},
        {"a JSON file without an object", "w.json", "// nothing yet\n", "check w.json --dialect",
         "", cannotParse("w.json"), 1},
        {"a missing file", nullptr, "", "check gone.ini", "", cannotRead("gone.ini"), 1},
    };
    expectRuns(cases);
}

// The start of every warning about what the dialect reads otherwise.
std::string dialectWarning(const char* file, int line, const std::string& path,
                           const std::string& standard, const std::string& dialect)
{
    // standard tells what the file means as standard JSON, and dialect is the rest of the sentence
    // about the same value, so a caller passes a verb phrase such as "drops it". path is written
    // without quotes, in the dotted or the pointer form that get takes.
    return std::string(file) + ":" + std::to_string(line) + ": warning: " + path +
           ": read as standard JSON, " + standard +
           "; the dialect (KVReader.Types.JSONForm.Dialect) " + dialect + "\n";
}

// With --compare-dialect a file read as standard JSON is also held against the dialect, and each
// value that the two read differently gets a warning. A file that the dialect rejects has no
// second reading to compare, so it gets a single warning instead of one for each value. The
// standard reading decides whether the file loads.
TEST(KvreadTest, CheckSaysWhereTheDialectReadsAStandardFileOtherwise)
{
    // An array's elements meet three fates in the dialect: a bare number or word is dropped, a
    // string turns into a name with an empty value, and an array or object inside it has no path.
    const std::string dropped = "drops it";
    const std::string noName =
        "cannot reach it or anything in it: an element of an array has no name";
    // Follows the file and line directly, hence the colon at its start; the parser's error text or
    // another cause comes after it.
    const std::string rejects =
        ": warning: the dialect (KVReader.Types.JSONForm.Dialect) rejects this file: ";
    const ToolCase cases[] = {
        // comments of both kinds, an object on one line and a duplicate (the later one in both)
        {"a file that both forms read alike", "s.json",
         "{\n"                               // 1
         "  // comments both read\n"         // 2
         "  \"a\": \"1\", # and this\n"      // 3
         "  \"b\": {\"c\": \"C:/data\"},\n"  // 4
         "  \"speed\": 1,\n"                 // 5
         "  \"speed\": 2\n"                  // 6
         "}\n",                              // 7
         "check s.json --compare-dialect",
         "s.json:5: warning: speed: the name is given again in its object, on line 6, and only "
         "that later value is read\n"
         "s.json: loads, 1 warning\n",
         "", 0},
        {"escape sequences, which the dialect keeps", "e.json",
         "{\n"                                          // 1
         "  \"pump\": {\n"                              // 2
         "    \"data\": \"C:\\\\data\\\\pump.csv\",\n"  // 3
         "    \"street\": \"Stra\\u00dfe\",\n"          // 4
         "    \"note\": \"a\\tb\\/c\",\n"               // 5
         "    \"plain\": \"C:/data\"\n"                 // 6
         "  }\n"                                        // 7
         "}\n",                                         // 8
         "check e.json --compare-dialect",
         dialectWarning("e.json", 3, "pump.data",
                        "\"C:\\\\data\\\\pump.csv\" is C:\\data\\pump.csv",
                        "would read C:\\\\data\\\\pump.csv") +
             dialectWarning("e.json", 4, "pump.street",
                            "\"Stra\\u00dfe\" is Stra\xc3\x9f"
                            "e",
                            "would read Stra\\u00dfe") +
             dialectWarning("e.json", 5, "pump.note", "\"a\\tb\\/c\" is a\\tb/c",
                            "would read a\\tb\\/c") +
             "e.json: loads, 3 warnings\n",
         "", 0},
        {"array elements, each on its own line, as a JSON tool writes them", "a.json",
         "{\n"                // 1
         "  \"speeds\": [\n"  // 2
         "    10,\n"          // 3
         "    2.5e3\n"        // 4
         "  ],\n"             // 5
         "  \"flags\": [\n"   // 6
         "    true,\n"        // 7
         "    false,\n"       // 8
         "    null\n"         // 9
         "  ],\n"             // 10
         "  \"tags\": [\n"    // 11
         "    \"hot\",\n"     // 12
         "    \"wet\"\n"      // 13
         "  ],\n"             // 14
         "  \"curve\": [\n"   // 15
         "    [\n"            // 16
         "      0,\n"         // 17
         "      1.2\n"        // 18
         "    ],\n"           // 19
         "    {\n"            // 20
         "      \"x\": 1\n"   // 21
         "    }\n"            // 22
         "  ],\n"             // 23
         "  \"none\": [],\n"  // 24
         "  \"gain\": 2\n"    // 25
         "}\n",               // 26
         "check a.json --compare-dialect",
         dialectWarning("a.json", 3, "speeds[0]", "it is 10", dropped) +
             dialectWarning("a.json", 4, "speeds[1]", "it is 2.5e3", dropped) +
             dialectWarning("a.json", 7, "flags[0]", "it is true", dropped) +
             dialectWarning("a.json", 8, "flags[1]", "it is false", dropped) +
             dialectWarning("a.json", 9, "flags[2]", "it is null", dropped) +
             dialectWarning("a.json", 12, "tags[0]", "it is hot",
                            "turns it into a name with an empty value (tags.hot)") +
             dialectWarning("a.json", 13, "tags[1]", "it is wet",
                            "turns it into a name with an empty value (tags.wet)") +
             dialectWarning("a.json", 16, "curve[0]", "it is an array of 2 elements", noName) +
             dialectWarning("a.json", 20, "curve[1]", "it is an object of 1 member", noName) +
             "a.json: loads, 9 warnings\n",
         "", 0},
        {"a top-level array", "t.json",
         "[\n"             // 1
         "  \"a\",\n"      // 2
         "  1,\n"          // 3
         "  {\n"           // 4
         "    \"k\": 1\n"  // 5
         "  }\n"           // 6
         "]\n",            // 7
         "check t.json --compare-dialect",
         dialectWarning("t.json", 2, "[0]", "it is a",
                        "turns it into a name with an empty value (a)") +
             dialectWarning("t.json", 3, "[1]", "it is 1", dropped) +
             dialectWarning("t.json", 4, "[2]", "it is an object of 1 member", noName) +
             "t.json: loads, 3 warnings\n",
         "", 0},
        {"values that no dotted path of the dialect reaches", "u.json",
         "{\n"                      // 1
         "  \"a.b\": 1,\n"          // 2
         "  \"\": 2,\n"             // 3
         "  \"Stra\\u00dfe\": {\n"  // 4
         "    \"x\": 3\n"           // 5
         "  },\n"                   // 6
         "  \"o\": {\n"             // 7
         "    \"k\": 1\n"           // 8
         "  },\n"                   // 9
         "  \"o\": 7\n"             // 10
         "}\n",                     // 11
         "check u.json --compare-dialect",
         dialectWarning("u.json", 2, "/a.b", "it is 1",
                        "cannot reach it: a name on its path holds a dot, where a path is "
                        "split") +
             dialectWarning("u.json", 3, "/", "it is 2",
                            "cannot reach it: a name on its path is empty") +
             dialectWarning("u.json", 5,
                            "Stra\xc3\x9f"
                            "e.x",
                            "it is 3",
                            "keeps the escape sequences in names and reads it as "
                            "Stra\\u00dfe.x") +
             "u.json:7: warning: o: the name is given again in its object, on line 10, and only "
             "that later value is read\n" +
             dialectWarning("u.json", 10, "o", "it is 7",
                            "cannot reach it: its path leads to the object on line 7") +
             "u.json: loads, 5 warnings\n",
         "", 0},
        // said once, at the line the dialect stops at, counted from 1
        {"an escaped quote stops the dialect", "q.json",
         "{\n"                                    // 1
         "  \"gain\": 2,\n"                       // 2
         "  \"name\": \"Main \\\"A\\\" pump\"\n"  // 3
         "}\n",                                   // 4
         "check q.json --compare-dialect",
         "q.json:3" + rejects +
             "parser error 4: a quote that follows no comma, colon, \"{\" or \"[\" (a comma "
             "missing at the end of the line before?)\n"
             "q.json: loads, 1 warning\n",
         "", 0},
        {"an array on one line stops the dialect", "l.json", "{\n  \"speeds\": [10, 20]\n}\n",
         "check l.json --compare-dialect",
         "l.json:2" + rejects +
             "parser error 2: a comma outside quotes that is followed neither by a line break "
             "nor by a quote (write the elements of an array one to a line)\n"
             "l.json: loads, 1 warning\n",
         "", 0},
        {"a document that is one number", "n.json", "// a count\n42\n",
         "check n.json --compare-dialect",
         "n.json:1" + rejects + "it holds no object or array\nn.json: loads, 1 warning\n", "", 0},
        {"values on the line after their colon, which the dialect reads as empty", "n.json",
         "{\n"            // 1
         "  \"gain\":\n"  // 2
         "    2,\n"       // 3
         "  \"name\":\n"  // 4
         "    \"P1\"\n"   // 5
         "}\n",           // 6
         "check n.json --compare-dialect",
         dialectWarning("n.json", 2, "gain", "it is 2", "would read it as empty") +
             dialectWarning("n.json", 4, "name", "it is P1",
                            "would read it as empty: it takes a value only on its colon's line") +
             "n.json: loads, 2 warnings\n",
         "", 0},
    };
    expectRuns(cases);
}

// Builds the deeply nested texts and their paths: repeated("[0]", 2) is "[0][0]". A count of 0 or
// less gives an empty string.
std::string repeated(const std::string& piece, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += piece;
    }
    return result;
}

// Turns "a\nb" into "a\r\nb". The CR goes in front of each line feed without a look at what stands
// there, so a text that already has CR LF would get two carriage returns; the test about bare
// carriage returns runs its files as they are.
std::string withCarriageReturns(const std::string& text)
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

// This text and those below start after the file and line, which each case puts in front. They are
// initialised before the tests run, so the tables inside the test functions can be built from
// them. One such warning is given for a line, however much text the line loses.
const std::string DROPPED_TEXT =
    "warning: text outside quotes is dropped; unquoted, only a value right after its colon is "
    "read\n";
// Meant for a line that follows no entry it could seem to continue. An indented line below an
// entry gets another text, which names that entry; see the test about INI lines that other readers
// take otherwise.
const std::string IGNORED_LINE =
    "warning: the line is ignored: it has no \"=\" or \":\" and is no [section] header\n";
// The tool's explanation of the library's error 1, with the line as an editor counts it. Where a
// line feed breaks the string, the library's own number is the same, because that line feed has
// already been counted; for a brace inside the quotes it is one less.
const std::string OPEN_STRING_HINT =
    "parser error 1: a quoted text is still open where its pair ends (a closing quote missing, "
    "or a line break, a comma or a brace inside quotes)\n";
// Error 2 depends on what follows the comma: ["on", "off"] on one line loads, because a quote
// comes next, while [1, 2] does not.
const std::string STRAY_COMMA_HINT =
    "parser error 2: a comma outside quotes that is followed neither by a line break nor by a "
    "quote (write the elements of an array one to a line)\n";
const std::string MISPLACED_QUOTE_HINT =
    "parser error 4: a quote that follows no comma, colon, \"{\" or \"[\" (a comma missing at "
    "the end of the line before?)\n";
// The outermost object counts as a level: with 31 more inside it 32 are open, which is still
// allowed, and the next brace or bracket fails.
const std::string TOO_DEEP_HINT = "parser error 5: more than 32 objects and arrays open at once\n";

// Every line number below is counted by hand, from 1 as an editor counts (the library's own
// count in a parser error from 0), around comment lines and runs of blank lines. Each file is
// run as written and again with CR LF line ends, which must name the same lines.
TEST(KvreadTest, CheckNamesTheLineOfEachFinding)
{
    static const ToolCase cases[] = {
        {"a JSON duplicate key between comments and blank lines", "k.json",
         "// pump settings\n"         // 1
         "\n"                         // 2
         "  \t\n"                     // 3
         "# measured on the stand\n"  // 4
         "{\n"                        // 5
         "\n"                         // 6
         "  \"speed\": 1,\n"          // 7
         "\n"                         // 8
         "\n"                         // 9
         "  // the second run\n"      // 10
         "  \"speed\": 2\n"           // 11
         "\n"                         // 12
         "}\n"                        // 13
         "\n"                         // 14
         "# end\n",                   // 15
         "check k.json --dialect",
         "k.json:7: warning: \"speed\" is overridden by line 11\nk.json: loads, 1 warning\n", "",
         0},
        {"a JSON value on the line after its colon", "n.json",
         "{\n"                    // 1
         "  # first a comment\n"  // 2
         "\n"                     // 3
         "  \"gain\":\n"          // 4
         "    \"2\",\n"           // 5
         "\n"                     // 6
         "  \"tag\": \"a\"\n"     // 7
         "}\n"                    // 8
         "// after\n"             // 9
         "\n",                    // 10
         "check n.json --dialect", "n.json:4: " + VALUE_ON_NEXT_LINE + "n.json: loads, 1 warning\n",
         "", 0},
        {"JSON text outside quotes after a value and in an array", "t.json",
         "# numbers\n"          // 1
         "{\n"                  // 2
         "  \"a\": \"v\" x,\n"  // 3
         "\n"                   // 4
         "\n"                   // 5
         "  \"gains\": [\n"     // 6
         "    // first\n"       // 7
         "    1,\n"             // 8
         "\n"                   // 9
         "    2\n"              // 10
         "  ]\n"                // 11
         "}\n",                 // 12
         "check t.json --dialect",
         "t.json:3: " + DROPPED_TEXT + dialectArrayWarning("t.json", 6, "gains") + "t.json:8: " +
             DROPPED_TEXT + "t.json:10: " + DROPPED_TEXT + "t.json: loads, 4 warnings\n",
         "", 0},
        // the warning names the array that holds the elements
        {"JSON values inside array elements", "a.json",
         "{\n"                       // 1
         "  // servers\n"            // 2
         "\n"                        // 3
         "\n"                        // 4
         "  \"servers\": [\n"        // 5
         "\n"                        // 6
         "    {\"host\": \"a\"},\n"  // 7
         "    # second\n"            // 8
         "    {\"host\": \"b\"}\n"   // 9
         "  ]\n"                     // 10
         "}\n",                      // 11
         "check a.json --dialect",
         dialectArrayWarning("a.json", 5, "servers") +
             "a.json:5: warning: \"servers\" holds objects or arrays without a name: 2 values "
             "in them are not read\n"
             "a.json: loads, 2 warnings\n",
         "", 0},
        {"an INI duplicate key between comments and blank lines", "k.ini",
         "; settings\n"  // 1
         "\n"            // 2
         " \t\n"         // 3
         "[pump]\n"      // 4
         "# first\n"     // 5
         "speed = 1\n"   // 6
         "\n"            // 7
         "\n"            // 8
         "; again\n"     // 9
         "speed = 2\n"   // 10
         "\n"            // 11
         "# end\n",      // 12
         "check k.ini",
         "k.ini:6: warning: \"speed\" in [pump] is overridden by line 10\n"
         "k.ini: loads, 1 warning\n",
         "", 0},
        {"INI lines that are ignored", "i.ini",
         "# rig\n"      // 1
         "\n"           // 2
         "[pump]\n"     // 3
         "\n"           // 4
         "speed 2\n"    // 5
         "; c\n"        // 6
         "\n"           // 7
         "name = P1\n"  // 8
         "just text\n"  // 9
         "\n",          // 10
         "check i.ini",
         "i.ini:5: " + IGNORED_LINE + "i.ini:9: " + IGNORED_LINE + "i.ini: loads, 2 warnings\n", "",
         0},
        {"an INI duplicate before any header and an open header", "u.ini",
         "k = 1\n"   // 1
         "\n"        // 2
         "; note\n"  // 3
         "k = 2\n"   // 4
         "[abc\n"    // 5
         "\n",       // 6
         "check u.ini",
         "u.ini:1: warning: \"k\" without a section is overridden by line 4\n"
         "u.ini:5: " +
             IGNORED_LINE + "u.ini: loads, 2 warnings\n",
         "", 0},
        // the line feed that fails is already counted: both numbers name the string's line
        {"JSON error 1: a line feed inside an open string", "s.json",
         "# header\n"         // 1
         "\n"                 // 2
         "{\n"                // 3
         "  \"a\": \"1\",\n"  // 4
         "\n"                 // 5
         "  \"b\": \"open\n"  // 6
         "  \"c\": \"2\"\n"   // 7
         "}\n",               // 8
         "check s.json --dialect", "", parserError(1, 6) + "s.json:6: " + OPEN_STRING_HINT, 1},
        {"JSON error 1: a closing brace inside a quoted value", "b.json",
         "// c\n"             // 1
         "\n"                 // 2
         "\n"                 // 3
         "{\n"                // 4
         "  \"a\": \"1\",\n"  // 5
         "  \"b\": \"x}\"\n"  // 6
         "}\n",               // 7
         "check b.json --dialect", "", parserError(1, 5) + "b.json:6: " + OPEN_STRING_HINT, 1},
        {"JSON error 2: a comma inside a one-line array", "c.json",
         "{\n"                // 1
         "  # list\n"         // 2
         "\n"                 // 3
         "  \"v\": [1, 2]\n"  // 4
         "}\n",               // 5
         "check c.json --dialect", "", parserError(2, 3) + "c.json:4: " + STRAY_COMMA_HINT, 1},
        // the quote looks back over the blank line and the blanked comment to the closing quote
        {"JSON error 4: a comma missing before blank and comment lines", "q.json",
         "{\n"                  // 1
         "  \"a\": \"1\"\n"     // 2
         "\n"                   // 3
         "  // the next one\n"  // 4
         "  \"b\": \"2\"\n"     // 5
         "}\n",                 // 6
         "check q.json --dialect", "", parserError(4, 4) + "q.json:5: " + MISPLACED_QUOTE_HINT, 1},
        {"JSON error 5: the 33rd level opens after a blank line", "d.json",
         "# deep\n"  // 1
         "\n"        // 2
         "{" +
             repeated("\"a\": {", 31) +
             "\n"                    // 3: 32 levels open
             "\n"                    // 4
             "\"b\": {\"c\": 1}\n",  // 5
         "check d.json --dialect", "",
         "Error: stack overflow\n" + parserError(5, 4) + "d.json:5: " + TOO_DEEP_HINT, 1},
    };
    // Both forms of a file share one expected text. A reader that took a CR for a line end of its
    // own would count CR LF twice and name other lines, and one that left the CR in a value would
    // print it.
    for (const ToolCase& row : cases) {
        for (bool carriageReturns : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.id << (carriageReturns ? ", CR LF" : ", LF"));
            // Only the bytes written to the file change; the names, arguments and expected outputs
            // of the row stay the same.
            expectRun(row, carriageReturns ? withCarriageReturns(row.fileText) : row.fileText);
        }
    }
}

// Runs each case as written and again with CR LF line ends, which must give the same output.
template <size_t count>
void expectRunsWithBothLineEnds(const ToolCase (&cases)[count])
{
    // The trace carries the form of the line ends beside the id, since a case may pass in one form
    // and fail in the other. The expected output has plain line feeds in both, because it is the
    // tool's own and does not follow the file.
    for (const ToolCase& row : cases) {
        for (bool carriageReturns : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.id << (carriageReturns ? ", CR LF" : ", LF"));
            expectRun(row, carriageReturns ? withCarriageReturns(row.fileText) : row.fileText);
        }
    }
}

// The warning for an INI value that an inline comment cuts.
std::string cutWarning(const char* file, int line, const std::string& subject,
                       const std::string& readAs, char mark, const std::string& dropped)
{
    // subject brings its own quotes and section, as "k" in [p], because a key before the first
    // header is worded differently. dropped starts with the mark itself and ends before trailing
    // blanks: a value Main pump;primary with two blanks behind it gives ";primary".
    return std::string(file) + ":" + std::to_string(line) + ": warning: " + subject + " reads as " +
           readAs + ": \"" + mark + "\" starts a comment there, so \"" + dropped +
           "\" is not read (in double quotes the whole value is read)\n";
}

// A warning appears where the mark leaves nothing of the value or touches the text before it. A
// mark after a blank, as in 1450.5 ; rpm, is taken for a comment that was meant, and so is one
// right after the closing quote of a value that is quoted as a whole. The value is cut in all
// these cases; only the warning differs.
TEST(KvreadTest, CheckSaysWhereAnInlineCommentCutsAnIniValue)
{
    // The words for a value of which nothing is left. Read as a number it is 0, which the warning
    // says because no error would tell it.
    const std::string empty = "empty (0 as a number)";
    // In p.ini partly starts with a plain letter, so its quotes do not protect the whole value,
    // and the mark that touches c cuts it. In q.ini the doubled quotes in title and the
    // backslashed ones in escaped do not close the string, so the semicolon stays in the value. In
    // a#b the mark belongs to the key, and in open the quote is never closed, so the semicolon
    // counts as inside it. The overridden k = #1 gets no second warning about its cut.
    const ToolCase cases[] = {
        {"a comment right after the separator leaves nothing", "e.ini",
         "; placeholders\n"     // 1
         "[pump]\n"             // 2
         "Offset = #TODO\n"     // 3
         "\n"                   // 4
         "Color = #ff8800\n"    // 5
         "gain =;later\n"       // 6
         "mode: # none yet\n",  // 7
         "check e.ini",
         cutWarning("e.ini", 3, "\"Offset\" in [pump]", empty, '#', "#TODO") +
             cutWarning("e.ini", 5, "\"Color\" in [pump]", empty, '#', "#ff8800") +
             cutWarning("e.ini", 6, "\"gain\" in [pump]", empty, ';', ";later") +
             cutWarning("e.ini", 7, "\"mode\" in [pump]", empty, '#', "# none yet") +
             "e.ini: loads, 4 warnings\n",
         "", 0},
        {"a comment inside the value's text leaves a part", "p.ini",
         "url = http://host/page#part\n"  // 1
         "# the pump\n"                   // 2
         "[pump]\n"                       // 3
         "name = Main pump;primary  \n"   // 4
         "link: http://host:80/a#b\n"     // 5
         "partly = a \"b\"c;d\n",         // 6
         "check p.ini",
         cutWarning("p.ini", 1, "\"url\" without a section", "http://host/page", '#', "#part") +
             cutWarning("p.ini", 4, "\"name\" in [pump]", "Main pump", ';', ";primary") +
             cutWarning("p.ini", 5, "\"link\" in [pump]", "http://host:80/a", '#', "#b") +
             cutWarning("p.ini", 6, "\"partly\" in [pump]", "a \"b\"c", ';', ";d") +
             "p.ini: loads, 4 warnings\n",
         "", 0},
        // the scanner's quote rule: "" and \" inside quotes neither open nor close them
        {"comments meant as such, and marks inside quotes", "q.ini",
         "[q]\n"                                // 1
         "speed = 1450.5 ; rpm\n"               // 2
         "name = \"Main pump\";primary\n"       // 3
         "color = \"#ff8800\"\n"                // 4
         "title = \"Rig \"\"A\"\"; bench\"\n"   // 5
         "escaped = \"a \\\"b; c\\\"\" # ok\n"  // 6
         "inside = a \"b;c\" d\n"               // 7
         "a#b = 1\n"                            // 8
         "open = \"x;y\n",                      // 9
         "check q.ini", "q.ini: loads, no warnings\n", "", 0},
        // what a lookup does not return is warned about as overridden only
        {"an overridden entry", "o.ini", "[p]\nk = #1\nk = 2\n", "check o.ini",
         "o.ini:2: warning: \"k\" in [p] is overridden by line 3\no.ini: loads, 1 warning\n", "",
         0},
    };
    expectRunsWithBothLineEnds(cases);
}

// These cases use --dialect, where the dialect is the form asked for. The warnings therefore tell
// what is read and not how it differs from standard JSON: a list becomes names with empty values,
// a comment mark ends a bare value, and a value below its colon is taken for a name.
TEST(KvreadTest, CheckSaysWhatTheDialectReadsForAValueItTakesOtherwise)
{
    // Each array gets one warning and each string in it another, so two lists of two strings make
    // 6. In d.json both strings give the path l.x: the first is reported as overridden and only
    // the second as a name, 3 with the array. In c.json the marks after a comma or a blank are
    // taken as meant, while 3//four is cut without either and is reported. color keeps nothing and
    // reads as empty. P1 in n.json is a name of its own even with a value after it.
    const ToolCase cases[] = {
        {"lists of strings, one to a line and on one line", "l.json",
         "{\n"                               // 1
         "  # sensors\n"                     // 2
         "  \"pump\": {\n"                   // 3
         "    \"tags\": [\n"                 // 4
         "      \"hot\",\n"                  // 5
         "\n"                                // 6
         "      \"wet\"\n"                   // 7
         "    ]\n"                           // 8
         "  },\n"                            // 9
         "  \"modes\": [\"on\", \"off\"]\n"  // 10
         "}\n",                              // 11
         "check l.json --dialect",
         dialectArrayWarning("l.json", 4, "pump.tags") +
             stringElementWarning("l.json", 5, "hot", "the array \"pump.tags\"", "pump.tags.hot") +
             stringElementWarning("l.json", 7, "wet", "the array \"pump.tags\"", "pump.tags.wet") +
             dialectArrayWarning("l.json", 10, "modes") +
             stringElementWarning("l.json", 10, "on", "the array \"modes\"", "modes.on") +
             stringElementWarning("l.json", 10, "off", "the array \"modes\"", "modes.off") +
             "l.json: loads, 6 warnings\n",
         "", 0},
        {"a top-level list of strings", "t.json", "[\n  \"a\",\n  \"b\"\n]\n",
         "check t.json --dialect",
         dialectArrayWarning("t.json", 1, "") +
             stringElementWarning("t.json", 2, "a", "the top-level array", "a") +
             stringElementWarning("t.json", 3, "b", "the top-level array", "b") +
             "t.json: loads, 3 warnings\n",
         "", 0},
        // the second "x" overrides the first, which is warned about as such
        {"a string given twice in a list", "d.json",
         "{\n  \"l\": [\n    \"x\",\n    \"x\"\n  ]\n}\n", "check d.json --dialect",
         dialectArrayWarning("d.json", 2, "l") +
             "d.json:3: warning: \"l.x\" is overridden by line 4\n" +
             stringElementWarning("d.json", 4, "x", "the array \"l\"", "l.x") +
             "d.json: loads, 3 warnings\n",
         "", 0},
        // the loader blanks comments before the scan, bare values included
        {"a comment that takes a bare value or cuts it", "c.json",
         "{\n"                             // 1
         "  \"url\": http://host/page,\n"  // 2
         "  # colours\n"                   // 3
         "  \"color\": #ff8800\n"          // 4
         "  \"next\": \"a#b\",\n"          // 5
         "  \"speed\": 1450.5, // rpm\n"   // 6
         "  \"gain\": 2,# as meant\n"      // 7
         "  \"stages\": 3//four\n"         // 8
         "}\n",                            // 9
         "check c.json --dialect",
         "c.json:2: warning: \"url\" reads as http:: \"//\" starts a comment there, so "
         "\"//host/page,\" is not read (in double quotes the whole value is read)\n"
         "c.json:4: warning: \"color\" reads as empty (0 as a number): \"#\" starts a comment "
         "there, so \"#ff8800\" is not read (in double quotes the whole value is read)\n"
         "c.json:8: warning: \"stages\" reads as 3: \"//\" starts a comment there, so "
         "\"//four\" is not read (in double quotes the whole value is read)\n"
         "c.json: loads, 3 warnings\n",
         "", 0},
        {"a value on the line after its colon, inside an object", "n.json",
         "{\n"                    // 1
         "  \"pump\": {\n"        // 2
         "    \"speed\":\n"       // 3
         "      \"1450\",\n"      // 4
         "    \"name\":\n"        // 5
         "      \"P1\": \"x\"\n"  // 6
         "  },\n"                 // 7
         "  \"last\":\n"          // 8
         "    \"end\"\n"          // 9
         "}\n",                   // 10
         "check n.json --dialect",
         "n.json:3: warning: \"pump.speed\" reads as empty (0 as a number): the dialect takes a "
         "value only on its colon's line, and reads the \"1450\" on the next line as a name of "
         "its own, pump.1450\n"
         "n.json:5: warning: \"pump.name\" reads as empty (0 as a number): the dialect takes a "
         "value only on its colon's line, and reads the \"P1\" on the next line as a name of "
         "its own, pump.P1\n"
         "n.json:8: warning: \"last\" reads as empty (0 as a number): the dialect takes a "
         "value only on its colon's line, and reads the \"end\" on the next line as a name of "
         "its own, end\n"
         "n.json: loads, 3 warnings\n",
         "", 0},
    };
    expectRunsWithBothLineEnds(cases);
}

// Starts with a blank because the number stands right before it. The getter gives the nearest
// limit and no error, so the warning is the only sign; 2147483648 is the smallest whole number to
// get it, and 2147483647 stays quiet.
const std::string INT_MAX_READ =
    " lies beyond the 32-bit range of an Integer: getInteger reads it as 2147483647\n";
// The same at the lower end: -2147483649 is the first number beyond it, and -2147483648 is still
// read as written.
const std::string INT_MIN_READ =
    " lies beyond the 32-bit range of an Integer: getInteger reads it as -2147483648\n";
// The largest double is about 1.8e308, so 1e400 has no finite reading. For a negative number the
// tool says -infinity, which the case with -1e400 spells out itself.
const std::string INFINITY_READ =
    " lies beyond the range of a Real: getReal reads it as infinity\n";
// The smallest double above 0 is about 4.9e-324, so 1e-400 becomes 0. 1e-310 is subnormal but not
// 0 and gets no warning, nor does 0.000e-999, which is zero as written.
const std::string ZERO_READ = " is too small for a Real: getReal reads it as 0\n";

// One flaw (a ragged row or column, one place where the abscissa decreases) in what else is a
// table; two arrays of unrelated lengths, a matrix and a table that loads stay quiet.
TEST(KvreadTest, CheckWarnsWhereATableIsRefusedForOneFlaw)
{
    // Stands between the path, or the section in brackets, and the reason. The reason is worded as
    // the table functions word their refusal, so the warning and a later error can be recognised
    // as the same.
    static const std::string NEAR = ": nearly a table, which the table functions refuse: ";
    // curve has one row of 2 where the others have 3, and down goes 0, 1, 0.5, so both are refused
    // at their row 3. Rows count from 1 within the table, while the line is that of the row, of
    // the short column, or of the abscissa. pair has no third column to show which length is
    // meant, matrix is just four numbers, and the column a of texts holds no numbers, so none of
    // them is reported. A column of 0 elements beside two of 3 still counts as one flaw.
    static const ToolCase cases[] = {
        {"JSON rows and columns", "t.json",
         "{\n"                                                                 // 1
         "  \"curve\": [\n"                                                    // 2
         "    [0, 1, 2],\n"                                                    // 3
         "    [1, 2, 3],\n"                                                    // 4
         "    [2, 3],\n"                                                       // 5
         "    [3, 4, 5]\n"                                                     // 6
         "  ],\n"                                                              // 7
         "  \"down\": [[0, 1], [1, 2], [0.5, 3], [2, 4]],\n"                   // 8
         "  \"cols\": {\"q\": [0, 1, 2], \"h\": [1, 2, 3], \"p\": [1, 2]},\n"  // 9
         "  \"colsDown\": {\"t\": [0, 2, 1, 3], \"y\": [1, 2, 3, 4]},\n"       // 10
         "  \"pair\": {\"speeds\": [1, 2, 3], \"stages\": [1, 2]},\n"          // 11
         "  \"matrix\": [[3, 1], [2, 5]],\n"                                   // 12
         "  \"fine\": [[0, 1], [1, 2], [2, 3]]\n"                              // 13
         "}\n",
         "check t.json",
         "t.json:5: warning: curve" + NEAR +
             "row 3 has 2 elements, 3 expected\n"
             "t.json:8: warning: down" +
             NEAR +
             "the abscissa decreases at row 3\n"
             "t.json:9: warning: cols" +
             NEAR +
             "column \"p\" has 2 elements, 3 expected\n"
             "t.json:10: warning: colsDown" +
             NEAR +
             "the abscissa decreases at row 3\n"
             "t.json: loads, 4 warnings\n",
         "", 0},
        {"INI sections", "t.ini",
         "[ragged]\n"          // 1
         "u = 0, 1, 2\n"       // 2
         "y = 1, 2, 3\n"       // 3
         "z = 1, 2\n"          // 4
         "[down]\n"            // 5
         "u = 0, 2, 1, 3\n"    // 6
         "y = 1, 2, 3, 4\n"    // 7
         "[texts]\n"           // 8
         "a = x, y\n"          // 9
         "b = 1, 2, 3\n"       // 10
         "c = 1, 2, 3\n"       // 11
         "[pair]\n"            // 12
         "speeds = 1, 2, 3\n"  // 13
         "stages = 1, 2\n",    // 14
         "check t.ini",
         "t.ini:4: warning: [ragged]" + NEAR +
             "column \"z\" has 2 elements, 3 expected\n"
             "t.ini:6: warning: [down]" +
             NEAR +
             "the abscissa decreases at row 3\n"
             "t.ini: loads, 2 warnings\n",
         "", 0},
        // a row or column cut to one element, or to none, is the usual ragged case; sections
        // of single values stay quiet
        {"rows and columns cut short", "short.json",
         "{\"t\": [[0, 1], [1], [2, 3]],\n"
         "\"c\": {\"x\": [0, 1, 2], \"y\": [], \"z\": [4, 5, 6]},\n"
         "\"ones\": [[1], [2], [0]]}\n",
         "check short.json",
         "short.json:1: warning: t" + NEAR +
             "row 2 has 1 elements, 2 expected\n"
             "short.json:2: warning: c" +
             NEAR +
             "column \"y\" has 0 elements, 3 expected\n"
             "short.json: loads, 2 warnings\n",
         "", 0},
        {"an INI list cut to one", "short.ini",
         "[t]\nx = 0, 1, 2\ny = 1\nz = 4, 5, 6\n[scalars]\na = 3\nb = 1\nc = 2\n",
         "check short.ini",
         "short.ini:3: warning: [t]" + NEAR +
             "column \"y\" has 1 elements, 3 expected\n"
             "short.ini: loads, 1 warning\n",
         "", 0},
    };
    expectRuns(cases);
}

// An Integer outside its range is read as the nearest limit, a Real too large as infinity and one
// too small as 0. Each getter reports success, so the warnings name the value that a model would
// receive. The form does not matter: INI, dialect and standard JSON get the same texts, and a
// number in quotes counts as a number.
TEST(KvreadTest, CheckWarnsAboutNumbersThatAGetterReadsOtherwise)
{
    // 400 nines make a number near 1e400, written without point or exponent. It is beyond the
    // range of both types, so one warning names the reading of both getters.
    const std::string digits400(400, '9');
    // The limits themselves, also with a sign and leading zeros as in padded, give no warning, and
    // neither does 3000000000 rpm, which is no number as a whole. In s.json each number in curve
    // gets two warnings, its reading and its loss in the dialect, and so does the string below
    // a.b. The first d holds 1e400 but is overridden, so only the duplicate is told, which makes 8
    // warnings in all.
    const ToolCase cases[] = {
        {"INI values", "n.ini",
         "[limits]\n"                 // 1
         "count = 3000000000\n"       // 2
         "low = -2147483649\n"        // 3
         "max = 2147483647\n"         // 4
         "min = -2147483648\n"        // 5
         "padded = +0002147483647\n"  // 6
         "huge = 1e400\n"             // 7
         "tiny = 1e-400\n"            // 8
         "zero = 0.000e-999\n"        // 9
         "small = 1e-310\n"           // 10
         "text = 3000000000 rpm\n"    // 11
         "quoted = \"2147483648\"\n"  // 12
         "all = " +
             digits400 + "\n",  // 13
         "check n.ini",
         "n.ini:2: warning: \"count\" in [limits]: 3000000000" + INT_MAX_READ +
             "n.ini:3: warning: \"low\" in [limits]: -2147483649" + INT_MIN_READ +
             "n.ini:7: warning: \"huge\" in [limits]: 1e400" + INFINITY_READ +
             "n.ini:8: warning: \"tiny\" in [limits]: 1e-400" + ZERO_READ +
             "n.ini:12: warning: \"quoted\" in [limits]: 2147483648" + INT_MAX_READ +
             "n.ini:13: warning: \"all\" in [limits]: " + digits400 +
             " lies beyond the 32-bit range of an Integer: getInteger reads it as 2147483647, "
             "and getReal as infinity\n"
             "n.ini: loads, 6 warnings\n",
         "", 0},
        {"dialect values, bare and quoted", "n.json",
         "{\n"                          // 1
         "  # limits\n"                 // 2
         "  \"count\": 3000000000,\n"   // 3
         "  \"pump\": {\n"              // 4
         "    \"huge\": \"-1e400\",\n"  // 5
         "    \"max\": 2147483647\n"    // 6
         "  }\n"                        // 7
         "}\n",                         // 8
         "check n.json --dialect",
         "n.json:3: warning: \"count\": 3000000000" + INT_MAX_READ +
             "n.json:5: warning: \"pump.huge\": -1e400 lies beyond the range of a Real: getReal "
             "reads it as -infinity\n"
             "n.json: loads, 2 warnings\n",
         "", 0},
        // the dialect drops the array's numbers, which the comparison says beside
        {"standard JSON numbers and numeric strings, in arrays and under odd names", "s.json",
         "{\n"                                     // 1
         "  \"count\": 3000000000,\n"              // 2
         "  \"curve\": [\n"                        // 3
         "    1e400,\n"                            // 4
         "\n"                                      // 5
         "    1e-400\n"                            // 6
         "  ],\n"                                  // 7
         "  \"a.b\": {\"c\": \"-3000000000\"},\n"  // 8
         "  \"d\": 1e400,\n"                       // 9
         "  \"d\": 1\n"                            // 10
         "}\n",                                    // 11
         "check s.json --compare-dialect",
         "s.json:2: warning: count: 3000000000" + INT_MAX_READ +
             "s.json:4: warning: curve[0]: 1e400" + INFINITY_READ +
             dialectWarning("s.json", 4, "curve[0]", "it is 1e400", "drops it") +
             "s.json:6: warning: curve[1]: 1e-400" + ZERO_READ +
             dialectWarning("s.json", 6, "curve[1]", "it is 1e-400", "drops it") +
             "s.json:8: warning: /a.b/c: -3000000000" + INT_MIN_READ +
             dialectWarning("s.json", 8, "/a.b/c", "it is -3000000000",
                            "cannot reach it: a name on its path holds a dot, where a path is "
                            "split") +
             // the earlier "d" is not read, so its 1e400 is not warned about
             "s.json:9: warning: d: the name is given again in its object, on line 10, and only "
             "that later value is read\n"
             "s.json: loads, 8 warnings\n",
         "", 0},
        {"a standard document that is one number", "t.json", "\n1e400\n",
         "check t.json --compare-dialect",
         "t.json:1: warning: the dialect (KVReader.Types.JSONForm.Dialect) rejects this "
         "file: it holds no object or array\n"
         "t.json:2: warning: \"\": 1e400" +
             INFINITY_READ + "t.json: loads, 2 warnings\n",
         "", 0},
    };
    expectRunsWithBothLineEnds(cases);
}

// Opening a pipe for reading normally waits until somebody opens it for writing, and nobody does
// here. The pipe must count as an empty file: no JSON document, but a valid INI file without
// entries. The endless device must end in an answer too, at its first NUL as JSON and at the
// longest line as INI.
TEST(KvreadTest, AnswersAtOnceForFilesThatAreNoPlainText)
{
    // files that once made a reader wait, read without end or misjudge a size
    std::string folder = testFilePath("edge-files");
    // Folders with the names of files. Such a folder exists and on Linux can even be opened for
    // reading, and the failure comes only when bytes are asked for; the tool reports it as a file
    // that it cannot read.
    std::filesystem::create_directories(folder + "/d.json");
    std::filesystem::create_directories(folder + "/d.ini");
    // ASSERT ends the test when a pipe could not be made: the rows would then meet a missing file
    // and test something else.
    ASSERT_NE(makeNamedPipe("edge-files/p.json"), "");
    ASSERT_NE(makeNamedPipe("edge-files/p.ini"), "");
    // 2147483658 bytes, more than a signed 32-bit size can hold, so a reader that kept the size in
    // an int would see a negative number. The 1LL makes the shift a 64-bit one; in an int it would
    // overflow.
    makeSparseFile("edge-files/s.json", (1LL << 31) + 10);
    makeSparseFile("edge-files/s.ini", (1LL << 31) + 10);
    // The rows share the folder made above and write no file of their own, so they need neither
    // ToolCase nor expectRun. The last one reads the kernel's status text of the tool's own
    // process as INI: its first line is Name, a colon and the name of the program, and a file in
    // /proc states the size 0 although it has content.
    static const struct {
        const char* id;
        const char* arguments;
        const char* out;
        const char* err;
        int exitCode;
    } rows[] = {
        {"a JSON pipe without a writer", "dump p.json", "",
         "Error: \"p.json\" is not valid JSON: line 1, column 1: the document is empty\n", 1},
        {"an INI pipe without a writer", "check p.ini", "p.ini: loads, no warnings\n", "", 0},
        // a JSON text ends at its first NUL
        {"endless NULs as JSON", "dump /dev/zero --json", "",
         "Error: \"/dev/zero\" is not valid JSON: line 1, column 1: the document is empty\n", 1},
        {"endless NULs in the dialect", "dump /dev/zero --dialect", "",
         "Cannot parse file \"/dev/zero\"\n", 1},
        // one INI line without end, past the longest line a file may hold
        {"endless NULs as INI", "check /dev/zero --ini", "", "Error: Cannot read \"/dev/zero\"\n",
         1},
        {"endless NULs as INI through get", "get /dev/zero k --ini", "",
         "Error: Cannot read \"/dev/zero\"\n", 1},
        {"a JSON file past 2^31 bytes", "dump s.json --dialect", "",
         "Error: Cannot read \"s.json\"\n", 1},
        {"an INI line past 2^31 bytes", "check s.ini", "", "Error: Cannot read \"s.ini\"\n", 1},
        {"a JSON directory", "check d.json --dialect", "", "Error: Cannot read \"d.json\"\n", 1},
        {"an INI directory", "get d.ini k", "", "Error: Cannot read \"d.ini\"\n", 1},
        // the file claims no size and holds kvread's own status lines
        {"a file that claims 0 bytes", "get /proc/self/status Name", "kvread\n", "", 0},
    };
    // Does what expectRun does, but in the one shared folder, since pipes, folders and large files
    // are made once for all rows.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ToolRun run = runTool(folder, row.arguments);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.exitCode, row.exitCode);
    }
}

// The usage after the line that names what was not understood.
std::string usage(const std::string& problem)
{
    // The form of an error that the command line itself causes: the tool's name and the problem on
    // one line, then the usage. It goes to standard error with exit code 2.
    return "kvread: " + problem + "\n" + USAGE;
}

// Each message names the argument at fault, not just the command. The last row is the counterpart
// without an error: after "--" the word -k is a key and no option, and the value 1 is printed with
// exit code 0.
TEST(KvreadTest, CommandLineErrorsNameWhatWasNotUnderstood)
{
    // Most rows write a good file, so that the refusal can only come from the arguments. The value
    // types, the forms and the shapes each exclude one another, and the message names the two that
    // were given. An argument too many for a JSON path has a text of its own, because pump would
    // have been right as the SECTION of an INI file. --compare-dialect is refused both for INI and
    // together with --dialect, since there is no standard reading to compare.
    static const ToolCase cases[] = {
        {"no arguments", nullptr, "", "", "", usage("no command and no FILE given"), 2},
        {"a command without a file", nullptr, "", "dump", "", usage("dump needs a FILE"), 2},
        {"a name without a file", nullptr, "", "get p.ini", "",
         usage("get needs a FILE and a NAME"), 2},
        {"an unknown option", "p.ini", PUMP_INI, "get p.ini speed --float", "",
         usage("unknown option --float"), 2},
        {"an unknown short option", "p.ini", PUMP_INI, "check -s p.ini", "",
         usage("unknown option -s"), 2},
        {"too many arguments", "p.ini", PUMP_INI, "get p.ini speed pump extra", "",
         usage("an argument too many: \"extra\""), 2},
        {"two value types", "p.json", PUMP_JSON, "get p.json pump.speed --real --integer", "",
         usage("--real and --integer cannot be given together"), 2},
        {"two forms", "p.json", PUMP_JSON, "get p.json pump.speed --json --ini", "",
         usage("--json and --ini cannot be given together"), 2},
        {"two shapes", "p.json", PUMP_JSON, "get p.json pump --array --matrix", "",
         usage("--array and --matrix cannot be given together"), 2},
        {"a section for a JSON path", "p.json", PUMP_JSON, "get p.json speed pump", "",
         usage("a JSON path names its sections itself: SECTION \"pump\" is one argument too "
               "many"),
         2},
        {"a value type for dump", "p.ini", PUMP_INI, "dump p.ini --real", "",
         usage("dump takes no --real"), 2},
        {"a name for check", "p.ini", PUMP_INI, "check p.ini speed", "",
         usage("check takes only a FILE: \"speed\" is one argument too many"), 2},
        {"an array for dump", "p.ini", PUMP_INI, "dump p.ini --array", "",
         usage("dump takes no --array"), 2},
        {"a table of strings", "p.json", PUMP_JSON, "get p.json pump --matrix --string", "",
         usage("--matrix reads numbers: --real or --integer, not --string"), 2},
        {"a table of booleans", "p.json", PUMP_JSON, "get p.json pump --matrix --boolean", "",
         usage("--matrix reads numbers: --real or --integer, not --boolean"), 2},
        {"a table in an INI file", "p.ini", PUMP_INI, "get p.ini speed pump --matrix", "",
         usage("--matrix reads a JSON table, which an INI file does not hold"), 2},
        {"a value type for has", "p.ini", PUMP_INI, "has p.ini speed pump --real", "",
         usage("has takes no --real"), 2},
        {"has without a name", "p.ini", PUMP_INI, "has p.ini", "",
         usage("has needs a FILE and a NAME"), 2},
        {"a section for a JSON path in has", "p.json", PUMP_JSON, "has p.json speed pump", "",
         usage("a JSON path names its sections itself: SECTION \"pump\" is one argument too "
               "many"),
         2},
        {"strict outside check", "p.ini", PUMP_INI, "dump p.ini --strict", "",
         usage("--strict is for check only"), 2},
        {"the dialect comparison of an INI file", "p.ini", PUMP_INI,
         "check p.ini --compare-dialect", "",
         usage("--compare-dialect compares a file read as standard JSON with the dialect"), 2},
        {"the dialect comparison of a file read in the dialect", "p.json", PUMP_JSON,
         "check p.json --dialect --compare-dialect", "",
         usage("--compare-dialect compares a file read as standard JSON with the dialect"), 2},
        // after -- an argument that starts with a dash is a name
        {"a key that starts with a dash", "k.ini", "[p]\n-k = 1\n", "get k.ini -- -k p", "1\n", "",
         0},
    };
    expectRuns(cases);
}

TEST(KvreadTest, VersionIsTheProjectVersion)
{
    // The folder is that of the tests itself, since no file is read. The two words around
    // KV_PROJECT_VERSION are joined through std::string, as "+" does not join two literals.
    ToolRun run = runTool(testFilePath(""), "--version");
    EXPECT_EQ(run.out, std::string("kvread ") + KV_PROJECT_VERSION + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

// --help is answered even after a command that lacks its FILE, so check --help is no error. It
// prints to standard output with exit code 0, whereas the usage after an error goes to standard
// error with 2.
TEST(KvreadTest, HelpGoesToStandardOutputWithTheExitCodes)
{
    ToolRun run = runTool(testFilePath(""), "check --help");
    // rfind with the position 0 can match only at the start of the text, so this checks how the
    // output begins. The other lines look for phrases anywhere in it, which leaves the help free
    // to change around them; the output is printed with a failure.
    EXPECT_EQ(run.out.rfind("usage: kvread get FILE NAME", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("exit codes: 0 done"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 the command line was not understood"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("counted from 1"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

// The README reads these files; a model must read every value in them, and check finds nothing.
TEST(KvreadTest, ExamplesAreReadWholeAndCheckClean)
{
    // Read in the dialect on purpose of the option: the standard form is the default for this name
    // and is covered by the check at the end of the test. The documentation entry holds both
    // comment marks of the dialect, which stay in the value because it stands in quotes.
    ToolRun json = runTool(KV_EXAMPLES_DIR, "dump params.json --dialect");
    EXPECT_EQ(json.out, R"(title = Pump test rig, bench 2
revision = 7
pump.speed = 1450.5
pump.gain = 2.5e-1
pump.max_flow = 0.012
pump.name = Main pump
pump.enabled = true
controller.gain = 0.75
controller.integral_time = 12.5
controller.limits.min = -10
controller.limits.max = 10
controller.mode = PI
documentation = http://example.org/rig#pump
)");
    EXPECT_EQ(json.err, "");
    EXPECT_EQ(json.exitCode, 0);

    ToolRun ini = runTool(KV_EXAMPLES_DIR, "dump params.ini");
    // The expected text repeats the example by section, with the values cleaned: the semicolon in
    // title and the inner quotes of mode are part of what a model reads. A change to the example
    // files must be repeated here.
    EXPECT_EQ(ini.out, R"(title = Pump test rig; bench 2
revision = 7
[pump]
speed = 1450.5
gain = 2.5e-1
max_flow = 0.012
name = Main pump
[controller]
gain = 0.75
integral_time = 12.5
enabled = 1
mode = PI "fast"
[sensor.pressure]
offset = -0.02
label = inlet pressure
)");
    EXPECT_EQ(ini.err, "");
    EXPECT_EQ(ini.exitCode, 0);

    // Without an option each file is read in the form that its name gives, so params.json is
    // checked as standard JSON here, after the dump in the dialect above. A comment mark or a
    // duplicate added to an example would show as a warning in this loop.
    for (const char* file : {"params.json", "params.ini"}) {
        SCOPED_TRACE(file);
        ToolRun check = runTool(KV_EXAMPLES_DIR, std::string("check ") + file);
        EXPECT_EQ(check.out, std::string(file) + ": loads, no warnings\n");
        EXPECT_EQ(check.err, "");
        EXPECT_EQ(check.exitCode, 0);
    }
}

// The shortest form shows 0.1 as it was written and not as 0.10000000000000001, while two doubles
// that differ still print differently. Reals go through the same form as one value, in an array,
// in a table and from an INI file.
TEST(KvreadTest, RealsPrintInTheShortestFormThatReadsBackExactly)
{
    // third and sum are neighbouring doubles, and tiny is the smallest one above 0. huge is beyond
    // the range, and the last number of the table is a negative zero, whose sign must survive. The
    // integer of 18 digits in list has more digits than a double can keep.
    static const char REALS_JSON[] = R"({"tenth": 0.1, "third": 0.3, "sum": 0.30000000000000004,
        "big": 1e300, "tiny": 5e-324, "whole": 3, "negative": -1450.5, "huge": 1e400,
        "list": [0.3, 1e-7, 123456789012345678], "table": [[0.1, 2.5], [1e21, -0.0]]})";
    // 0.3 needs one digit, its neighbour 17, so 0.30000000000000004 is printed in full. Doubles
    // near 123456789012345678 lie 16 apart, and the nearest is 123456789012345680, which is what
    // the array prints. Exponents have a sign and at least two digits, so 1e300 comes out as
    // 1e+300 and 1e-7 as 1e-07. 1e400 prints as inf with exit code 0.
    static const ToolCase cases[] = {
        {"a decimal that binary cannot hold", "r.json", REALS_JSON, "get r.json third --real",
         "0.3\n", "", 0},
        // one unit in the last place more than 0.3 needs all its digits
        {"the double next to it", "r.json", REALS_JSON, "get r.json sum --real",
         "0.30000000000000004\n", "", 0},
        {"a large exponent", "r.json", REALS_JSON, "get r.json big --real", "1e+300\n", "", 0},
        {"the smallest subnormal", "r.json", REALS_JSON, "get r.json tiny --real", "5e-324\n", "",
         0},
        {"a whole number", "r.json", REALS_JSON, "get r.json whole --real", "3\n", "", 0},
        {"a negative", "r.json", REALS_JSON, "get r.json negative --real", "-1450.5\n", "", 0},
        {"beyond the range", "r.json", REALS_JSON, "get r.json huge --real", "inf\n", "", 0},
        {"an array", "r.json", REALS_JSON, "get r.json list --array --real",
         "0.3\n1e-07\n123456789012345680\n", "", 0},
        {"a table", "r.json", REALS_JSON, "get r.json table --matrix", "0.1 2.5\n1e+21 -0\n", "",
         0},
        {"an INI value", "r.ini", "[p]\ngain = 0.1\n", "get r.ini gain p --real", "0.1\n", "", 0},
    };
    expectRuns(cases);
}

// Where several values share the output, each line must belong to one entry. The string in a holds
// a real line feed followed by y = 5; printed as it is, the dump would show an entry y that the
// file does not have.
TEST(KvreadTest, ControlCharactersAreEscapedWhereValuesShareTheOutput)
{
    // a line feed decoded from a string must not show as an entry of its own
    static const char ESCAPES_JSON[] = R"({"a": "x\ny = 5", "tab\tname": "t\tu",
        "list": ["one\ntwo", "\u0001\r\b\f", "C:\\data"], "plain": "line"})";
    static const ToolCase cases[] = {
        {"dump of standard JSON", "e.json", ESCAPES_JSON, "dump e.json",
         "a = x\\ny = 5\n"
         "tab\\tname = t\\tu\n"
         "list[0] = one\\ntwo\n"
         "list[1] = \\u0001\\r\\b\\f\n"
         "list[2] = C:\\data\n"
         "plain = line\n",
         "", 0},
        {"an array of strings", "e.json", ESCAPES_JSON, "get e.json list --array",
         "one\\ntwo\n\\u0001\\r\\b\\f\nC:\\data\n", "", 0},
        // one value is the whole output: it is printed as it is
        {"one string", "e.json", ESCAPES_JSON, "get e.json a", "x\ny = 5\n", "", 0},
        {"dump of an INI value and section that hold control characters", "c.ini",
         "[p\x01q]\nk = a\tb\x02"
         "c\n",
         "dump c.ini", "[p\\u0001q]\nk = a\\tb\\u0002c\n", "", 0},
        {"dump of the dialect", "d.json", "{\n  \"k\": \"a\tb\"\n}\n", "dump d.json --dialect",
         "k = a\\tb\n", "", 0},
    };
    expectRuns(cases);
}

// --strict changes the exit code alone: with a warning it is 1 instead of 0, and the text on
// standard output stays the same. That lets a script fail on warnings without searching the
// output. A file that does not load ends with 1 with or without it.
TEST(KvreadTest, StrictCheckFailsOnWarnings)
{
    // The array [1, 2] is good standard JSON, so a plain strict check finds nothing and ends with
    // 0. The dialect rejects its comma, which becomes a warning only when --compare-dialect asks
    // for the comparison, and then --strict turns it into exit code 1.
    static const ToolCase cases[] = {
        {"warnings", "d.ini", "[p]\nk = 1\nk = 2\n", "check d.ini --strict",
         "d.ini:2: warning: \"k\" in [p] is overridden by line 3\nd.ini: loads, 1 warning\n", "",
         1},
        {"no warnings", "p.ini", PUMP_INI, "check p.ini --strict", "p.ini: loads, no warnings\n",
         "", 0},
        {"a standard file whose dialect reading differs, not compared", "a.json",
         "{\"speeds\": [1, 2]}", "check a.json --strict", "a.json: loads, no warnings\n", "", 0},
        {"the same file compared with the dialect", "a.json", "{\"speeds\": [1, 2]}",
         "check a.json --strict --compare-dialect",
         "a.json:1: warning: the dialect (KVReader.Types.JSONForm.Dialect) rejects this file: "
         "parser error 2: a comma outside quotes that is followed neither by a line break nor "
         "by a quote (write the elements of an array one to a line)\n"
         "a.json: loads, 1 warning\n",
         "", 1},
        {"a file that fails", nullptr, "", "check gone.ini --strict", "", cannotRead("gone.ini"),
         1},
    };
    expectRuns(cases);
}

TEST(KvreadTest, DashReadsStandardInput)
{
    // the case's file is standard input; the readers open it as /dev/stdin
    static const ToolCase cases[] = {
        {"an INI value", "in.txt", PUMP_INI, "get - speed pump --real", "1450.5\n", "", 0},
        {"a standard JSON value", "in.txt", PUMP_JSON, "get - pump.name --json", "Main pump\n", "",
         0},
        {"a dialect value", "in.txt", PUMP_JSON, "get - pump.stages --dialect --integer", "3\n", "",
         0},
        {"has", "in.txt", PUMP_JSON, "has - pump.speed --json", "", "", 0},
        {"dump", "in.txt", PUMP_JSON, "dump - --json",
         "pump.speed = 1450.5\npump.name = Main pump\npump.stages = 3\n", "", 0},
        {"check, naming the file it read", "in.txt", "[p]\nk = 1\nk = 2\n", "check -",
         "/dev/stdin:2: warning: \"k\" in [p] is overridden by line 3\n"
         "/dev/stdin: loads, 1 warning\n",
         "", 0},
        // standard input is read once: no hint, which would read it again
        {"a name not there", "in.txt", PUMP_JSON, "get - pump.sped --json", "",
         elementError("pump.sped", "/dev/stdin"), 1},
        {"a file named -, given with its folder", "-", PUMP_INI, "get ./- speed pump", "1450.5\n",
         "", 0},
    };
    // A loop of its own in place of expectRuns, since each row needs a setting that names its file
    // as the standard input.
    for (const ToolCase& row : cases) {
        SCOPED_TRACE(row.id);
        RunSetting setting;
        // The file of the last row is itself called "-". It is given as ./-, and the standard
        // input stays /dev/null, so the row passes only if the tool opens the file of that name
        // and does not take the argument for the standard input.
        setting.input = std::string(row.fileName) != "-" ? row.fileName : nullptr;
        expectRun(row, row.fileText, setting);
    }
}

// Other INI readers trim the blanks in a header, treat [DEFAULT] specially, fill in %(name)s or
// continue a value on indented lines. This one does none of that, and a file written for them
// loads without an error but with other values, which is why check tells it.
TEST(KvreadTest, CheckWarnsAboutIniLinesThatOtherReadersTakeOtherwise)
{
    static const ToolCase cases[] = {
        {"blanks in a header, text after its ], [DEFAULT]", "h.ini",
         "[ pump ]\n"             // 1
         "speed = 1\n"            // 2
         "[motor] ; the drive\n"  // 3
         "[valve] open\n"         // 4
         "[DEFAULT]\n"            // 5
         "base = 1\n",            // 6
         "check h.ini",
         "h.ini:1: warning: the section is named \" pump \", blanks included: SECTION pump does "
         "not find it\n"
         "h.ini:4: warning: the text after the header's \"]\" is ignored: \"open\"\n"
         "h.ini:5: warning: [DEFAULT] is a section like any other here: its entries are not "
         "given to the other sections\n"
         "h.ini: loads, 3 warnings\n",
         "", 0},
        {"configparser interpolation, read as written", "i.ini",
         "[paths]\n"               // 1
         "base = /opt\n"           // 2
         "data = %(base)s/data\n"  // 3
         "share = 50%%\n"          // 4
         "both = %(base)s %%\n"    // 5
         "plain = 50% (%s)\n",     // 6
         "check i.ini",
         "i.ini:3: warning: \"data\" in [paths]: \"%(base)s\" is read as written: values name "
         "no other values here\n"
         "i.ini:4: warning: \"share\" in [paths]: \"%%\" is read as written, as two percent "
         "signs\n"
         "i.ini:5: warning: \"both\" in [paths]: \"%(base)s\" is read as written: values name "
         "no other values here\n"
         "i.ini:5: warning: \"both\" in [paths]: \"%%\" is read as written, as two percent "
         "signs\n"
         "i.ini: loads, 4 warnings\n",
         "", 0},
        // a setup.cfg whose project_urls go on over indented lines
        {"indented lines after an entry", "setup.cfg",
         "[metadata]\n"                               // 1
         "name = rig\n"                               // 2
         "project_urls =\n"                           // 3
         "    Source = https://example.org/src\n"     // 4
         "\n"                                         // 5
         "    Tracker: https://example.org/issues\n"  // 6
         "    and more\n"                             // 7
         "  indented = 1\n"                           // 8
         "    deeper = 2\n"                           // 9
         "[options]\n"                                // 10
         "    first = 1\n",                           // 11
         "check setup.cfg",
         "setup.cfg:4: warning: \"Source\" in [metadata]: an indented line does not continue "
         "the value of \"project_urls\" on line 3, but is an entry of its own\n"
         "setup.cfg:6: warning: \"Tracker\" in [metadata]: an indented line does not continue "
         "the value of \"project_urls\" on line 3, but is an entry of its own\n"
         "setup.cfg:7: warning: the line is ignored: an indented line does not continue the "
         "value of \"project_urls\" on line 3\n"
         "setup.cfg:8: warning: \"indented\" in [metadata]: an indented line does not continue "
         "the value of \"project_urls\" on line 3, but is an entry of its own\n"
         "setup.cfg:9: warning: \"deeper\" in [metadata]: an indented line does not continue "
         "the value of \"project_urls\" on line 3, but is an entry of its own\n"
         "setup.cfg: loads, 5 warnings\n",
         "", 0},
        {"an indented line after a line that ends the entry", "s.ini",
         "[p]\nk = v\nstray\n  j = 1\n[q]\n  m = 2\n", "check s.ini",
         "s.ini:3: warning: the line is ignored: it has no \"=\" or \":\" and is no [section] "
         "header\n"
         "s.ini: loads, 1 warning\n",
         "", 0},
        {"a file that is mostly not INI: one warning", "fonts.conf",
         "<?xml version=\"1.0\"?>\n"                        // 1
         "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"     // 2
         "<fontconfig>\n"                                   // 3
         "  <match target=\"font\">\n"                      // 4
         "    <edit name=\"antialias\" mode=\"assign\">\n"  // 5
         "      <bool>true</bool>\n"                        // 6
         "    </edit>\n"                                    // 7
         "    <edit name=\"hinting\" mode=\"assign\">\n"    // 8
         "      <bool>true</bool>\n"                        // 9
         "    </edit>\n"                                    // 10
         "  </match>\n"                                     // 11
         "</fontconfig>\n",                                 // 12
         "check fonts.conf",
         "fonts.conf:1: warning: 12 of the 12 lines that are neither empty nor comments look "
         "like no INI entry or [section] header: the file is probably not INI\n"
         "fonts.conf: loads, 1 warning\n",
         "", 0},
        {"a few lines that are not INI stay warnings of their own", "f.ini",
         "[p]\na = 1\nb = 2\nc = 3\nstray\nd = 4\n", "check f.ini",
         "f.ini:5: warning: the line is ignored: it has no \"=\" or \":\" and is no [section] "
         "header\n"
         "f.ini: loads, 1 warning\n",
         "", 0},
    };
    expectRunsWithBothLineEnds(cases);
}

// A lone CR, the line end of some old files, does not end a line for the reader, so a whole file
// can shrink to one line. One warning is given for a file, at the first line that holds such a CR,
// because the later findings would have the same cause.
TEST(KvreadTest, CheckWarnsAboutBareCarriageReturns)
{
    static const ToolCase cases[] = {
        // the whole file is one header line: the section "pump", the rest after its ]
        {"a file of bare CR line ends", "cr.ini", "[pump]\rspeed = 1\rname = P1\r", "check cr.ini",
         "cr.ini:1: warning: a carriage return (CR) without a line feed does not end a line: "
         "the lines that it separates are read as one\n"
         "cr.ini: loads, 1 warning\n",
         "", 0},
        {"one bare CR among CR LF line ends, said once", "m.ini",
         "[p]\r\na = 1\rb = 2\r\nc = 3\r\rd = 4\r\n", "check m.ini",
         "m.ini:2: warning: a carriage return (CR) without a line feed does not end a line: "
         "the lines that it separates are read as one\n"
         "m.ini: loads, 1 warning\n",
         "", 0},
        // the later headers' text after "]" is told by the one warning too
        {"bare CR line ends after headers", "h.ini", "[a]\rk = 1\r[b]\rj = 2\r\n[c]\rm = 3\n",
         "check h.ini",
         "h.ini:1: warning: a carriage return (CR) without a line feed does not end a line: "
         "the lines that it separates are read as one\n"
         "h.ini: loads, 1 warning\n",
         "", 0},
        {"a CR at the end of the last line ends nothing, and is no warning", "e.ini",
         "[p]\nk = 1\r", "check e.ini", "e.ini: loads, no warnings\n", "", 0},
    };
    // Run only as written, since a CR before each line feed would change the very line ends under
    // test: the CR LF of m.ini would become CR CR LF.
    expectRuns(cases);
}

// Standard JSON keeps the later of two equal names, and the warning stands at the line of the one
// that is lost. Names are compared within one object, so the same name in another object is no
// duplicate, and paths with an index, such as list[0].a, tell which object is meant.
TEST(KvreadTest, CheckWarnsAboutANameGivenTwiceInAStandardObject)
{
    static const ToolCase cases[] = {
        {"twice and three times, nested, an array element's object", "d.json",
         "{\n"                        // 1
         "  \"pump\": {\n"            // 2
         "    \"speed\": 1,\n"        // 3
         "    \"speed\": 2,\n"        // 4
         "    \"speed\": 3\n"         // 5
         "  },\n"                     // 6
         "  \"list\": [{\"a\": 1,\n"  // 7
         "    \"a\": 2}],\n"          // 8
         "  \"gain\": 1,\n"           // 9
         "  \"gain\": 1\n"            // 10
         "}\n",                       // 11
         "check d.json",
         "d.json:3: warning: pump.speed: the name is given again in its object, on line 5, and "
         "only that later value is read\n"
         "d.json:4: warning: pump.speed: the name is given again in its object, on line 5, and "
         "only that later value is read\n"
         "d.json:7: warning: list[0].a: the name is given again in its object, on line 8, and "
         "only that later value is read\n"
         "d.json:9: warning: gain: the name is given again in its object, on line 10, and only "
         "that later value is read\n"
         "d.json: loads, 4 warnings\n",
         "", 0},
        // what is inside an object that is not read is not warned about again
        {"an object given twice", "o.json",
         "{\n"                                  // 1
         "  \"pump\": {\"a\": 1, \"a\": 2},\n"  // 2
         "  \"pump\": {\"b\": 1}\n"             // 3
         "}\n",                                 // 4
         "check o.json",
         "o.json:2: warning: pump: the name is given again in its object, on line 3, and only "
         "that later value is read\n"
         "o.json: loads, 1 warning\n",
         "", 0},
        // the line of a decoded name is found in the text as written
        {"a name written once plainly and once with an escape", "e.json",
         "/* two\n   names */ {\n"               // 1, 2
         "  \"a.b\": \"x\\\"y\", \"a/b\": 1,\n"  // 3
         "  \"a\\/b\": 2,\n"                     // 4
         "  \"n\": 1e400\n"                      // 5
         "}\n",                                  // 6
         "check e.json",
         "e.json:3: warning: a/b: the name is given again in its object, on line 4, and only "
         "that later value is read\n"
         "e.json:5: warning: n: 1e400" +
             INFINITY_READ + "e.json: loads, 2 warnings\n",
         "", 0},
    };
    expectRunsWithBothLineEnds(cases);
}

// A failed get still ends with the library's message and exit code 1; the hints are lines after it
// on standard error. They compare the name asked for with those in the file: a name that a dotted
// path cannot reach, one that differs in case or by one character, or the same key in another
// section. A name that exists but has the wrong type gets none.
TEST(KvreadTest, FailedGetHintsAtTheNameMeant)
{
    // Names that need a pointer, with a bracket, a slash and a dot, stand beside a pair that
    // differs in case and by one character: Speed2 is one character more than Speed, and speed is
    // Speed in another case.
    static const char NAMES_JSON[] = R"({"Heat_exchanger": {"UA_[W/K]": 5, "a.b": 1},
        "pump": {"speed": 1450.5, "Speed2": 2, "curve": [[0, 1]]}})";
    // The header [ pump ] keeps its blanks as part of the name, so the section pump does not
    // exist. speed and Speed stand in different sections, so that a search by case and one by
    // section find different entries.
    static const char NAMES_INI[] = "title = rig\n[ pump ]\nspeed = 1\n[motor]\nSpeed = 2\n";
    // pump.Speed is near two names and gets two hints, the one that differs in case first. A slash
    // inside a name becomes ~1 in the suggested pointer, so UA_[W/K] ends as UA_[W~1K]. A path
    // that starts with a slash is answered with a pointer, a dotted one with a dotted path. In the
    // last INI row no section was asked for: [x] is not offered as a similar name, but the key
    // that it holds is.
    static const ToolCase cases[] = {
        {"a name with a bracket and a slash", "n.json", NAMES_JSON,
         "get n.json Heat_exchanger.UA_[W/K] --real", "",
         elementError("Heat_exchanger.UA_[W/K]", "n.json") +
             "hint: a name on the way holds \".\" or \"[\", where a dotted path is split; the "
             "JSON Pointer /Heat_exchanger/UA_[W~1K] reaches it\n",
         1},
        {"a name with a dot", "n.json", NAMES_JSON, "get n.json Heat_exchanger.a.b", "",
         elementError("Heat_exchanger.a.b", "n.json") +
             "hint: a name on the way holds \".\" or \"[\", where a dotted path is split; the "
             "JSON Pointer /Heat_exchanger/a.b reaches it\n",
         1},
        {"one character and a dot", "n.json", NAMES_JSON, "get n.json Heat%exchanger.a.b", "",
         elementError("Heat%exchanger.a.b", "n.json") +
             "hint: the file has Heat_exchanger.a.b, which differs by one character\n",
         1},
        {"case and one character", "n.json", NAMES_JSON, "get n.json pump.Speed", "",
         elementError("pump.Speed", "n.json") +
             "hint: the file has pump.speed, which differs only in case\n"
             "hint: the file has pump.Speed2, which differs by one character\n",
         1},
        {"a pointer compared with pointers", "n.json", NAMES_JSON, "get n.json /pump/sped", "",
         elementError("/pump/sped", "n.json") +
             "hint: the file has /pump/speed, which differs by one character\n",
         1},
        {"an element index", "n.json", NAMES_JSON, "get n.json pump.curve[1] --array", "",
         elementError("pump.curve[1]", "n.json") +
             "hint: the file has pump.curve[0], which differs by one character\n",
         1},
        {"nothing near", "n.json", NAMES_JSON, "get n.json motor.torque", "",
         elementError("motor.torque", "n.json"), 1},
        // a name that is there but fails otherwise gets no hint
        {"a value of the wrong type", "n.json", NAMES_JSON, "get n.json pump --real", "",
         elementError("pump", "n.json"), 1},
        {"a section with blanks in its header", "n.ini", NAMES_INI, "get n.ini speed pump", "",
         sectionError("pump", "n.ini") +
             "hint: the file has the section [ pump ], which has blanks in its name\n",
         1},
        {"a section in another case", "n.ini", NAMES_INI, "get n.ini Speed Motor", "",
         sectionError("Motor", "n.ini") +
             "hint: the file has the section [motor], which differs only in case\n",
         1},
        {"a key in another case", "n.ini", NAMES_INI, "get n.ini speed motor", "",
         keyError("speed", "n.ini") +
             "hint: the file has \"Speed\" in [motor], which differs only in case\n"
             "hint: the file has \"speed\" in [ pump ]\n",
         1},
        {"a key before the first header", "n.ini", NAMES_INI, "get n.ini Title", "",
         keyError("Title", "n.ini") +
             "hint: the file has \"title\" without a section (before the first header), which "
             "differs only in case\n",
         1},
        // no section asked for: a one-letter section is not "one character" from no name
        {"a key under the only header", "x.ini", "[x]\nspeed = 1\n", "get x.ini speed", "",
         emptySectionError("x.ini") + "hint: the file has \"speed\" in [x]\n", 1},
        {"the dialect gets no hint", "n.json", "{\n  \"speed\": 1\n}\n",
         "get n.json sped --dialect", "", elementError("sped", "n.json"), 1},
    };
    expectRuns(cases);
}

// Runs the case with kvread's allocations, its own and the readers', failing at the 1st, 2nd,
// ... until a run completes as it does without failure. Every failing run ends as the libraries end when memory
// runs out, with their message and exit code 1, having printed no more than a part of the
// output of the run that completes: never with an abort.
void expectAllocationFailuresReported(const ToolCase& row)
{
    // The number comes from the counter that expectRun uses, and the other prefix keeps the two
    // kinds of folder apart. The file is written once, since the many runs below only read it.
    std::string folderName = "failing-" + std::to_string(++casesRun);
    std::string folder = testFilePath(folderName);
    std::filesystem::create_directories(folder);
    writeTestFile(folderName + "/" + row.fileName, row.fileText);
    // One setting serves all runs of the case; only failingNew changes between them. The program
    // is the build with replaced allocation functions, which read the number from the environment
    // variable that runTool sets.
    RunSetting setting;
    setting.program = KVREAD_FAILING_PATH;
    // failingNew is still 0, so nothing fails: this run shows what the test build does with enough
    // memory, and the later ones are measured against it.
    ToolRun clean = runTool(folder, row.arguments, setting);
    // ASSERT leaves this function at once, which matters here: against a wrong reference the loop
    // below would report each of its runs as a failure or not end as meant.
    ASSERT_EQ(clean.out, row.out);
    ASSERT_EQ(clean.err, row.err);
    ASSERT_EQ(clean.exitCode, row.exitCode);
    // The loop has no upper bound. It ends because a run makes a finite number of allocations:
    // once failingNew is larger than that number, nothing fails and the run equals clean. Any run
    // that is neither complete nor ended in the expected way leaves through one of the ASSERTs.
    for (setting.failingNew = 1;; ++setting.failingNew) {
        SCOPED_TRACE(testing::Message() << "failing allocation " << setting.failingNew);
        ToolRun run = runTool(folder, row.arguments, setting);
        // All three parts must agree. The exit code alone would not do, since some cases end with
        // 1 even with enough memory, just as a run without memory does; there the message on
        // standard error tells the two apart.
        if (run.out == clean.out && run.err == clean.err && run.exitCode == clean.exitCode) {
            // Completing already at 1 would mean that not a single allocation was counted, for
            // instance because the replaced functions were not linked in, and the test would have
            // proved nothing.
            EXPECT_GT(setting.failingNew, 1) << "the run allocated nothing";
            return;
        }
        // The memory message must be all of standard error: no hint, no library message before it.
        // An abort would end the process by a signal and show as -1 in the next line.
        ASSERT_EQ(run.err, memoryError());
        ASSERT_EQ(run.exitCode, 1);
        // Output written before the failure must be the start of the full one: if clean prints two
        // lines, the first alone or nothing passes, and a changed or extra line does not. compare
        // cuts its length at the end of clean.out, so an output longer than that is unequal as
        // well.
        ASSERT_EQ(clean.out.compare(0, run.out.size(), run.out), 0) << run.out;
    }
}

// The cases go through the commands check, dump and get with INI, standard JSON and the dialect,
// each with findings or a hint, so that the code that builds those texts meets a failing
// allocation too and not just the loading of the file.
TEST(KvreadTest, AllocationFailureInKvreadEndsWithTheLibrariesMessage)
{
    // Four kinds of warning in five lines: blanks in the header, a key given twice, a value cut by
    // a comment mark and a line without a separator. Short, because each allocation of a run costs
    // one more start of the tool.
    static const char REPORTED_INI[] = "[ pump ]\nspeed = 1\nspeed = 2\nurl = a#b\nstray\n";
    static const char REPORTED_JSON[] =
        "{\"pump\": {\"speed\": 1, \"speed\": 3000000000, \"names\": [\"a\\nb\", \"c\"]}}\n";
    // The expected outputs are those of a run with enough memory. In the last two rows that run
    // itself fails with exit code 1 and a hint, so the failing allocations also fall into the
    // search for a similar name, after the lookup has already gone wrong.
    static const ToolCase cases[] = {
        {"check of INI", "r.ini", REPORTED_INI, "check r.ini",
         "r.ini:1: warning: the section is named \" pump \", blanks included: SECTION pump does "
         "not find it\n"
         "r.ini:2: warning: \"speed\" in [ pump ] is overridden by line 3\n"
         "r.ini:4: warning: \"url\" in [ pump ] reads as a: \"#\" starts a comment there, so "
         "\"#b\" is not read (in double quotes the whole value is read)\n"
         "r.ini:5: warning: the line is ignored: it has no \"=\" or \":\" and is no [section] "
         "header\n"
         "r.ini: loads, 4 warnings\n",
         "", 0},
        {"dump of INI", "r.ini", REPORTED_INI, "dump r.ini",
         "[ pump ]\n# speed = 1   [line 2: overridden by line 3]\nspeed = 2\nurl = a\n", "", 0},
        {"check of standard JSON, compared with the dialect", "r.json", REPORTED_JSON,
         "check r.json --compare-dialect",
         "r.json:1: warning: pump.speed: 3000000000 lies beyond the 32-bit range of an Integer: "
         "getInteger reads it as 2147483647\n"
         "r.json:1: warning: pump.speed: the name is given again in its object, on line 1, and "
         "only that later value is read\n"
         "r.json:1: warning: pump.names[0]: read as standard JSON, it is a\\nb; the dialect "
         "(KVReader.Types.JSONForm.Dialect) turns it into a name with an empty value "
         "(pump.names.a\\nb)\n"
         "r.json:1: warning: pump.names[1]: read as standard JSON, it is c; the dialect "
         "(KVReader.Types.JSONForm.Dialect) turns it into a name with an empty value "
         "(pump.names.c)\n"
         "r.json: loads, 4 warnings\n",
         "", 0},
        {"dump of standard JSON", "r.json", REPORTED_JSON, "dump r.json",
         "pump.speed = 3000000000\npump.names[0] = a\\nb\npump.names[1] = c\n", "", 0},
        {"check of the dialect", "d.json",
         "{\n  \"a\": 1,\n  \"a\": 2,\n  \"l\": [\n    3\n  ]\n}\n", "check d.json --dialect",
         "d.json:2: warning: \"a\" is overridden by line 3\n" +
             dialectArrayWarning("d.json", 4, "l") + "d.json:5: " + DROPPED_TEXT +
             "d.json: loads, 3 warnings\n",
         "", 0},
        {"get of an array of strings", "r.json", REPORTED_JSON, "get r.json pump.names --array",
         "a\\nb\nc\n", "", 0},
        {"check of a standard name with an escape, compared with the dialect", "e.json",
         "{\n  \"Stra\\u00dfe\": {\n    \"x\": 3\n  }\n}\n", "check e.json --compare-dialect",
         dialectWarning("e.json", 3,
                        "Stra\xc3\x9f"
                        "e.x",
                        "it is 3",
                        "keeps the escape sequences in names and reads it as Stra\\u00dfe.x") +
             "e.json: loads, 1 warning\n",
         "", 0},
        {"dump of the dialect", "d.json", "{\n  \"a\": 1,\n  \"a\": 2\n}\n",
         "dump d.json --dialect", "# a = 1   [line 2: overridden by line 3]\na = 2\n", "", 0},
        {"get of an INI section not there, with its hint", "r.ini", REPORTED_INI,
         "get r.ini speed pump", "",
         sectionError("pump", "r.ini") +
             "hint: the file has the section [ pump ], which has blanks in its name\n",
         1},
        {"get of a name not there, with its hint", "r.json", REPORTED_JSON,
         "get r.json pump.Speed --real", "",
         elementError("pump.Speed", "r.json") +
             "hint: the file has pump.speed, which differs only in case\n",
         1},
    };
    // The id is joined in a failure report by the trace inside the function, which gives the
    // number of the allocation that failed.
    for (const ToolCase& row : cases) {
        SCOPED_TRACE(row.id);
        expectAllocationFailuresReported(row);
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// gcc defines these macros in a build with the address or the thread sanitizer. The constant is
// false there, and the test of deep documents then runs without its limit, since a process could
// not even start under it.
constexpr bool ADDRESS_SPACE_LIMITED = false;  // the sanitizers reserve terabytes of it
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// clang tells its sanitizers through __has_feature. The question has an #if of its own inside the
// #elif, because a preprocessor without __has_feature could not parse the call if it stood in the
// same condition.
constexpr bool ADDRESS_SPACE_LIMITED = false;
#else
// A compiler that knows __has_feature and reports neither sanitizer: the limit applies.
constexpr bool ADDRESS_SPACE_LIMITED = true;
#endif
#else
// A compiler without __has_feature whose sanitizer macros are not set: the limit applies here too.
constexpr bool ADDRESS_SPACE_LIMITED = true;
#endif

// The address space a run of kvread may take for a document of under a megabyte: a path kept
// for every open level would take over 10 GB of it at the depth of the refused documents.
constexpr rlim_t DEEP_ADDRESS_SPACE = 512u << 20;
constexpr int DEEP_LEVELS = 1000;       // as deep as a standard document may be
constexpr int REFUSED_LEVELS = 200000;  // far deeper: refused at its level 1001

// The limit makes the memory use visible: a run that takes more than 512 MiB of address space
// cannot get its memory, and its output or exit code then differs from the row. Both sides of the
// depth limit are tried, with arrays and with objects, for dump and for check.
TEST(KvreadTest, DeepDocumentsTakeMemoryLinearInTheirDepth)
{
    // The path of the innermost of 1000 nested arrays has 999 indices, one for each array around
    // it. That array is empty, so dump prints it as a comment line.
    std::string elements = repeated("[0]", DEEP_LEVELS - 1);
    // Here each of the 1000 objects adds a name: 999 times "a." and a last "a" without a dot, the
    // path of the number at the bottom.
    std::string names = repeated("a.", DEEP_LEVELS - 1) + "a";
    // The first two rows nest 200000 levels and are refused with the name of the limit and nothing
    // on standard output. The others are exactly 1000 deep and must be read whole. The number
    // 1e400 at the bottom is printed as written by dump and brings a warning in check, so a
    // finding at the greatest depth is shown to carry its full path.
    const ToolCase cases[] = {
        {"dump of arrays too deep", "a.json",
         repeated("[", REFUSED_LEVELS) + repeated("]", REFUSED_LEVELS) + "\n", "dump a.json", "",
         "Error: \"a.json\" is nested more than 1000 levels deep\n", 1},
        {"check of objects too deep", "o.json",
         repeated("{\"a\":", REFUSED_LEVELS) + "1" + repeated("}", REFUSED_LEVELS) + "\n",
         "check o.json", "", "Error: \"o.json\" is nested more than 1000 levels deep\n", 1},
        {"dump of deep arrays", "a.json",
         repeated("[", DEEP_LEVELS) + repeated("]", DEEP_LEVELS) + "\n", "dump a.json",
         "# " + elements + "   [an empty array]\n", "", 0},
        {"check of deep arrays", "a.json",
         repeated("[", DEEP_LEVELS) + repeated("]", DEEP_LEVELS) + "\n", "check a.json",
         "a.json: loads, no warnings\n", "", 0},
        {"dump of deep objects", "o.json",
         repeated("{\"a\":", DEEP_LEVELS) + "1e400" + repeated("}", DEEP_LEVELS) + "\n",
         "dump o.json", names + " = 1e400\n", "", 0},
        {"check of deep objects, a warning at the bottom", "o.json",
         repeated("{\"a\":", DEEP_LEVELS) + "1e400" + repeated("}", DEEP_LEVELS) + "\n",
         "check o.json",
         "o.json:1: warning: " + names + ": 1e400" + INFINITY_READ + "o.json: loads, 1 warning\n",
         "", 0},
    };
    for (const ToolCase& row : cases) {
        SCOPED_TRACE(row.id);
        // Made anew in each round, so no value carries over from the row before; the program stays
        // the plain tool and no allocation is made to fail, as only the limit is under test.
        RunSetting setting;
        // under the sanitizers the outputs are checked without the limit
        setting.addressSpace = ADDRESS_SPACE_LIMITED ? DEEP_ADDRESS_SPACE : RLIM_INFINITY;
        expectRun(row, row.fileText, setting);
    }
}

}  // namespace
