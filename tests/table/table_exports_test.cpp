// The table exports of both libraries, through the stand-in host: a table from each file form
// read back, the refused shapes' exact messages, null tables, a table that outlives its file
// handle, allocation failure at every allocation of a table's creation, and 8 threads on one
// table object.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include "expected_reports.h"
#include "fault_injection.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the table exports by running the same cases through a struct of function pointers, filled
// once for each library. The fixture writes the two texts below to files; a test opens one,
// creates a table from a named element or section, asks it for values, derivatives, events or
// column numbers, and destroys table and file handle separately. Refusals are compared as whole
// messages, with the file's path put in for "FILE". The tests share the texts, so a changed number
// or name has to be followed in the expected values, names and row numbers.
const char* const JSON_TEXT = R"({
  "rows": [[0, 1, 10], [1, 3, 20], [2, 4, 40]],
  "columns": {"flow": [0, 1, 2], "head": [1, 3, 4], "power": [10, 20, 40]},
  "steps": [[0, 0], [1, 0], [1, 5], [2, 5]],
  "empty": [],
  "emptyColumns": {"u": [], "y": []},
  "single": [[1], [2]],
  "ragged": [[0, 1, 2], [1, 2, 3], [2, 3]],
  "shortColumn": {"q": [0, 1, 2], "head": [1, 2]},
  "rowText": [[0, 1], [1, "x"]],
  "columnText": {"q": [0, 1], "head": [1, "x"]},
  "notRow": [[0, 1], 3],
  "notColumn": {"q": [0], "head": 1},
  "scalar": 5,
  "decreasing": [[0, 0], [1, 0], [2, 0], [1.5, 0]],
  "repeating": [[0, 0], [1, 0], [1, 0]],
  "thrice": [[0, 0], [1, 0], [1, 0], [1, 0]]
})";

// Repeats the JSON cases that a section can express: "curve" has the numbers of "columns", and
// "steps" the same jump at 1. Each key is one column, in the order written, so "single" is one
// column of two rows, and there is no counterpart to a ragged row. In "huge", 1e999 is beyond the
// range of a double, which is how a value that is not finite gets into a table.
const char* const INI_TEXT =
    "[curve]\n"
    "flow = 0, 1, 2\n"
    "head = 1, 3, 4\n"
    "power = 10, 20, 40\n"
    "[steps]\n"
    "t = 0, 1, 1, 2\n"
    "y = 0, 0, 5, 5\n"
    "[empty]\n"
    "u =\n"
    "y =\n"
    "[single]\n"
    "u = 1, 2\n"
    "[short]\n"
    "q = 0, 1, 2\n"
    "head = 1, 2\n"
    "[text]\n"
    "q = 0, 1\n"
    "head = 1, x\n"
    "[huge]\n"
    "q = 0, 1\n"
    "head = 1, 1e999\n"
    "[decreasing]\n"
    "u = 0, 1, 2, 1.5\n"
    "y = 0, 0, 0, 0\n"
    "[repeating]\n"
    "u = 0, 1, 1\n"
    "y = 0, 0, 0\n"
    "[thrice]\n"
    "u = 0, 1, 1, 1\n"
    "y = 0, 0, 0, 0\n";

// The table functions of one library, so that a case runs through either.
struct TableFunctions {
    // Takes the file handle, the element or section, the smoothness and the extrapolation. The
    // caller owns the table and ends it with destroy; a null file handle gives a null table.
    void* (*create)(void*, const char*, int, int);
    // Takes the same arguments as create, but accepts an abscissa that appears twice in a row, as
    // a jump; create refuses the repeat.
    void* (*createTime)(void*, const char*, int, int);
    void (*destroy)(void*);
    // The int is the column, counted from 1. Column 1 is the abscissa itself, so asking it at 0.5
    // gives 0.5.
    double (*value)(void*, int, double);
    // The last argument is the rate of the abscissa, and the result is the column's slope times
    // that rate.
    double (*derivative)(void*, int, double, double);
    double (*minimum)(void*);
    double (*maximum)(void*);
    // Gives the first event strictly after the time passed in, or DBL_MAX when none follows.
    double (*nextEvent)(void*, double);
    // Turns a column's name into the number that value and derivative take. A null table gives 0,
    // which is no column's number.
    int (*column)(void*, const char*);
    // Ends the file handle only; a table made from it stays usable and still needs its own
    // destroy.
    void (*destroyFile)(void*);
};

// The entries are matched to the fields by position. Pairs such as create and createTime, minimum
// and maximum, or destroy and destroyFile have the same signature, so two swapped entries would
// still compile and call the wrong export.
const TableFunctions JSON_TABLES = {KV_createJSONTable,
                                    KV_createJSONTimeTable,
                                    KV_destroyJSONTable,
                                    KV_getValueFromJSONTable,
                                    KV_getDerivativeFromJSONTable,
                                    KV_getMinimumAbscissaFromJSONTable,
                                    KV_getMaximumAbscissaFromJSONTable,
                                    KV_getNextEventFromJSONTable,
                                    KV_getColumnFromJSONTable,
                                    KV_destroyJSON};

// Must keep the same order as the JSON set. A test takes its functions from one set, so a table is
// made, read and destroyed by the same library.
const TableFunctions INI_TABLES = {KV_createINITable,
                                   KV_createINITimeTable,
                                   KV_destroyINITable,
                                   KV_getValueFromINITable,
                                   KV_getDerivativeFromINITable,
                                   KV_getMinimumAbscissaFromINITable,
                                   KV_getMaximumAbscissaFromINITable,
                                   KV_getNextEventFromINITable,
                                   KV_getColumnFromINITable,
                                   KV_destroyINI};

// Chooses both the opening call and the function set. The tests treat whatever is not JSON_FILE as
// INI, so a third form would need each of those choices extended.
enum FileForm { JSON_FILE, INI_FILE };

class TableExportsTest : public NothingLeftAllocatedTest {
protected:
    void SetUp() override
    {
        // An override replaces the base's SetUp, so without this call the base fixture's own
        // preparation would not run.
        NothingLeftAllocatedTest::SetUp();
        jsonPath = writeTestFile("tables.json", JSON_TEXT);
        iniPath = writeTestFile("tables.ini", INI_TEXT);
    }

    // The caller owns the handle and closes it with the destroyFile of the same form. JSON is
    // opened through the standard reader because tables are refused on a handle from
    // KV_createJSON.
    void* openFile(FileForm form)
    {
        return form == JSON_FILE ? KV_createStandardJSON(jsonPath.c_str())
                                 : KV_createINI(iniPath.c_str());
    }

    // Kept as members because the expected messages name the file, not only because openFile needs
    // them.
    std::string jsonPath;
    std::string iniPath;
};

// One set of expectations serves all three sources, so they must hold the same numbers in the same
// column order; only the column names may be absent.
TEST_F(TableExportsTest, EachFileFormGivesTheSameTable)
{
    struct Row {
        const char* id;
        FileForm form;
        const char* where;
        // False for an array of rows, which has nowhere to put names; a lookup by name is then
        // expected to report instead of giving a number.
        bool named;
    };
    static const Row ROWS[] = {
        {"json rows", JSON_FILE, "rows", false},
        {"json columns", JSON_FILE, "columns", true},
        {"ini section", INI_FILE, "curve", true},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.id);
        const TableFunctions& f = row.form == JSON_FILE ? JSON_TABLES : INI_TABLES;
        void* file = openFile(row.form);
        void* table = f.create(file, row.where, 1, 2);
        EXPECT_DOUBLE_EQ(f.value(table, 1, 0.5), 0.5);
        // Linear between rows: head goes from 1 to 3 over 0 to 1, so 0.5 gives 2. In the next line
        // power goes from 20 to 40 over 1 to 2, so 1.5 gives 30.
        EXPECT_DOUBLE_EQ(f.value(table, 2, 0.5), 2.0);
        EXPECT_DOUBLE_EQ(f.value(table, 3, 1.5), 30.0);
        // The last rows (1, 20) and (2, 40) have slope 20, so one unit past the end gives 40 + 20
        // = 60.
        EXPECT_DOUBLE_EQ(f.value(table, 3, 3.0), 60.0);  // LastTwoPoints
        // The slope of head is 2 between the first two rows, and the abscissa's rate 2 doubles it
        // to 4.
        EXPECT_DOUBLE_EQ(f.derivative(table, 2, 0.5, 2.0), 4.0);
        EXPECT_EQ(f.minimum(table), 0.0);
        EXPECT_EQ(f.maximum(table), 2.0);
        EXPECT_EQ(f.nextEvent(table, 0.5), DBL_MAX);  // a 1-D table has no time events
        if (row.named) {
            EXPECT_EQ(f.column(table, "power"), 3);
            EXPECT_EQ(f.column(table, "flow"), 1);
        } else {
            expectReport([&] { f.column(table, "power"); },
                         withFile("Error when reading table \"rows\" from file \"FILE\": the "
                                  "table's columns have no names\n",
                                  jsonPath));
        }
        f.destroy(table);
        f.destroyFile(file);
    }
}

// The rows are (0, 0), (1, 0), (1, 5), (2, 5): the pair at 1 is the jump, and the abscissas 0, 1
// and 2 are the events.
TEST_F(TableExportsTest, TimeTablesJumpAndGiveTheirEvents)
{
    struct Row {
        const char* id;
        FileForm form;
        const char* where;
    };
    static const Row ROWS[] = {{"json", JSON_FILE, "steps"}, {"ini", INI_FILE, "steps"}};
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.id);
        const TableFunctions& f = row.form == JSON_FILE ? JSON_TABLES : INI_TABLES;
        void* file = openFile(row.form);
        void* table = f.createTime(file, row.where, 1, 1);
        EXPECT_EQ(f.value(table, 2, 0.999), 0.0);
        EXPECT_EQ(f.value(table, 2, 1.0), 5.0);  // at the jump, the row after it
        EXPECT_EQ(f.nextEvent(table, -1.0), 0.0);
        // Asking at an event gives the following one, not the same one again; a caller stepping
        // from event to event therefore moves on, until DBL_MAX after 2.
        EXPECT_EQ(f.nextEvent(table, 0.0), 1.0);
        EXPECT_EQ(f.nextEvent(table, 1.0), 2.0);
        EXPECT_EQ(f.nextEvent(table, 2.0), DBL_MAX);
        f.destroy(table);
        // smooth interpolation across the jump is refused, as the table blocks refuse it
        expectReport([&] { f.createTime(file, row.where, 2, 1); },
                     withFile("Error when reading table \"steps\" from file \"FILE\": smoothness "
                              "2 cannot interpolate across the jump at row 3\n",
                              row.form == JSON_FILE ? jsonPath : iniPath));
        f.destroyFile(file);
    }
}

// Each row names one bad shape or argument and the full message it must give. Rows and columns in
// the messages count from 1, and the last cases show that a missing element or section is reported
// in the reader's wording, without the table prefix.
TEST_F(TableExportsTest, RefusedShapesReportTheirReason)
{
    struct Row {
        const char* id;
        FileForm form;
        const char* where;
        // Selects createTime. "thrice" needs it: a single repeat passes as a jump there, so the
        // refusal comes at the third equal abscissa, in row 4. "repeating" leaves it false and is
        // refused at the second, in row 3.
        bool time;
        int smoothness;
        int extrapolation;
        const char* report;  // "FILE" stands for the file's path
    };
    // For example, "ragged" takes its width of 3 from the first row, so the two elements of row 3
    // are refused. "shortColumn" likewise measures "head" against the 3 elements of "q", and
    // "decreasing" fails where 1.5 follows 2, in row 4.
    static const Row ROWS[] = {
        {"json no rows", JSON_FILE, "empty", false, 1, 1,
         "Error when reading table \"empty\" from file \"FILE\": no rows\n"},
        {"json empty columns", JSON_FILE, "emptyColumns", false, 1, 1,
         "Error when reading table \"emptyColumns\" from file \"FILE\": no rows\n"},
        {"ini no rows", INI_FILE, "empty", false, 1, 1,
         "Error when reading table \"empty\" from file \"FILE\": no rows\n"},
        {"json one column", JSON_FILE, "single", false, 1, 1,
         "Error when reading table \"single\" from file \"FILE\": fewer than 2 columns\n"},
        {"ini one column", INI_FILE, "single", false, 1, 1,
         "Error when reading table \"single\" from file \"FILE\": fewer than 2 columns\n"},
        {"json ragged row", JSON_FILE, "ragged", false, 1, 1,
         "Error when reading table \"ragged\" from file \"FILE\": row 3 has 2 elements, 3 "
         "expected\n"},
        {"json short column", JSON_FILE, "shortColumn", false, 1, 1,
         "Error when reading table \"shortColumn\" from file \"FILE\": column \"head\" has 2 "
         "elements, 3 expected\n"},
        {"ini short column", INI_FILE, "short", false, 1, 1,
         "Error when reading table \"short\" from file \"FILE\": column \"head\" has 2 "
         "elements, 3 expected\n"},
        {"json text in a row", JSON_FILE, "rowText", false, 1, 1,
         "Error when reading table \"rowText\" from file \"FILE\": row 2 holds a text in "
         "column 2\n"},
        {"json text in a column", JSON_FILE, "columnText", false, 1, 1,
         "Error when reading table \"columnText\" from file \"FILE\": column \"head\" holds a "
         "text\n"},
        {"ini text", INI_FILE, "text", false, 1, 1,
         "Error when reading table \"text\" from file \"FILE\": column \"head\" holds a text\n"},
        {"ini not finite", INI_FILE, "huge", false, 1, 1,
         "Error when reading table \"huge\" from file \"FILE\": row 2 holds a value that is "
         "not finite in column 2\n"},
        {"json row no array", JSON_FILE, "notRow", false, 1, 1,
         "Error when reading table \"notRow\" from file \"FILE\": row 2 is not an array of "
         "numbers\n"},
        {"json column no array", JSON_FILE, "notColumn", false, 1, 1,
         "Error when reading table \"notColumn\" from file \"FILE\": column \"head\" is not an "
         "array of numbers\n"},
        {"json scalar", JSON_FILE, "scalar", false, 1, 1,
         "Error when reading table \"scalar\" from file \"FILE\": neither an array of rows nor "
         "an object of columns\n"},
        {"json decreasing", JSON_FILE, "decreasing", true, 1, 1,
         "Error when reading table \"decreasing\" from file \"FILE\": the abscissa decreases "
         "at row 4\n"},
        {"ini decreasing", INI_FILE, "decreasing", true, 1, 1,
         "Error when reading table \"decreasing\" from file \"FILE\": the abscissa decreases "
         "at row 4\n"},
        {"json 1-D repeat", JSON_FILE, "repeating", false, 1, 1,
         "Error when reading table \"repeating\" from file \"FILE\": the abscissa repeats at "
         "row 3\n"},
        {"ini 1-D repeat", INI_FILE, "repeating", false, 1, 1,
         "Error when reading table \"repeating\" from file \"FILE\": the abscissa repeats at "
         "row 3\n"},
        {"json third equal", JSON_FILE, "thrice", true, 1, 1,
         "Error when reading table \"thrice\" from file \"FILE\": the abscissa repeats a "
         "second time at row 4\n"},
        {"ini third equal", INI_FILE, "thrice", true, 1, 1,
         "Error when reading table \"thrice\" from file \"FILE\": the abscissa repeats a "
         "second time at row 4\n"},
        {"no smoothness 7", JSON_FILE, "rows", false, 7, 1,
         "Error when reading table \"rows\" from file \"FILE\": there is no smoothness 7 (1 to "
         "6)\n"},
        {"no extrapolation 0", INI_FILE, "curve", false, 1, 0,
         "Error when reading table \"curve\" from file \"FILE\": there is no extrapolation 0 "
         "(1 to 4)\n"},
        {"json no element", JSON_FILE, "missing", false, 1, 1,
         "Error when reading element \"missing\" from file \"FILE\"\n"},
        {"ini no section", INI_FILE, "missing", false, 1, 1,
         "Error when reading section \"missing\" from file \"FILE\"\n"},
        {"ini no empty section", INI_FILE, "", false, 1, 1,
         "Error when reading empty section from file \"FILE\"\n"},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.id);
        const TableFunctions& f = row.form == JSON_FILE ? JSON_TABLES : INI_TABLES;
        void* file = openFile(row.form);
        auto create = row.time ? f.createTime : f.create;
        // The result is dropped, so only refused creations belong in this list: a table that did
        // get made would have no one to destroy it.
        expectReport([&] { create(file, row.where, row.smoothness, row.extrapolation); },
                     withFile(row.report, row.form == JSON_FILE ? jsonPath : iniPath));
        f.destroyFile(file);
    }
}

// Creation succeeds here and the refusals come from the later calls, which have to name the table
// and file themselves.
TEST_F(TableExportsTest, LookupsReportTheirRefusals)
{
    void* file = KV_createStandardJSON(jsonPath.c_str());
    // Extrapolation 4 makes an abscissa outside the first and last row a refusal instead of an
    // extended value; the first two checks rely on it.
    void* table = KV_createJSONTable(file, "columns", 1, 4);
    KV_destroyJSON(file);  // the messages keep the names
    const std::string prefix =
        withFile("Error when reading table \"columns\" from file \"FILE\": ", jsonPath);
    expectReport([&] { KV_getValueFromJSONTable(table, 2, 7.5); },
                 prefix + "the abscissa 7.5 is outside the table's range [0, 2]\n");
    expectReport([&] { KV_getDerivativeFromJSONTable(table, 2, -0.25, 1.0); },
                 prefix + "the abscissa -0.25 is outside the table's range [0, 2]\n");
    // The abscissa 1.0 lies inside [0, 2], so the column number is the only thing left to refuse.
    // 4 and 0 are the nearest numbers outside the valid 1 to 3.
    expectReport([&] { KV_getValueFromJSONTable(table, 4, 1.0); },
                 prefix + "there is no column 4 (the table has 3)\n");
    expectReport([&] { KV_getValueFromJSONTable(table, 0, 1.0); },
                 prefix + "there is no column 0 (the table has 3)\n");
    expectReport([&] { KV_getColumnFromJSONTable(table, "speed"); },
                 prefix + "there is no column named \"speed\"\n");
    KV_destroyJSONTable(table);
}

TEST_F(TableExportsTest, ADialectHandleReportsTheTableMessage)
{
    // The elements are bare numbers, not rows, yet the message expected is about how the file was
    // read: that check has to come before any look at the shape.
    std::string path = writeTestFile("dialect.json", "{\n  \"rows\": [\n    1,\n    2\n  ]\n}");
    void* file = KV_createJSON(path.c_str());
    expectReport([&] { KV_createJSONTable(file, "rows", 1, 1); },
                 withFile("Error when reading table \"rows\" from file \"FILE\": a table is read "
                          "from a file read as standard JSON\n",
                          path));
    expectReport([&] { KV_createJSONTimeTable(file, "rows", 1, 1); },
                 withFile("Error when reading table \"rows\" from file \"FILE\": a table is read "
                          "from a file read as standard JSON\n",
                          path));
    KV_destroyJSON(file);
}

// Zero is the answer for a null table even from nextEvent, where a real table without a further
// event gives DBL_MAX.
TEST_F(TableExportsTest, NullHandlesAndTablesDoNothingAndGiveZero)
{
    for (const TableFunctions* f : {&JSON_TABLES, &INI_TABLES}) {
        EXPECT_EQ(f->create(nullptr, "rows", 1, 1), nullptr);
        EXPECT_EQ(f->createTime(nullptr, "rows", 1, 1), nullptr);
        f->destroy(nullptr);
        EXPECT_EQ(f->value(nullptr, 2, 1.0), 0.0);
        EXPECT_EQ(f->derivative(nullptr, 2, 1.0, 1.0), 0.0);
        EXPECT_EQ(f->minimum(nullptr), 0.0);
        EXPECT_EQ(f->maximum(nullptr), 0.0);
        EXPECT_EQ(f->nextEvent(nullptr, 1.0), 0.0);
        EXPECT_EQ(f->column(nullptr, "head"), 0);
    }
}

// The file, its text and its handle gone, the table still reads and names its columns.
TEST_F(TableExportsTest, ATableOutlivesItsFileHandle)
{
    for (FileForm form : {JSON_FILE, INI_FILE}) {
        SCOPED_TRACE(form == JSON_FILE ? "json" : "ini");
        const TableFunctions& f = form == JSON_FILE ? JSON_TABLES : INI_TABLES;
        void* file = openFile(form);
        void* table = f.create(file, form == JSON_FILE ? "columns" : "curve", 2, 1);
        // Read while the file handle still exists, then compared exactly, not within a tolerance,
        // since the same table must compute the same value.
        double before = f.value(table, 3, 1.25);
        f.destroyFile(file);
        // Replaces the file's contents, so a table that went back to the path for its numbers or
        // names would show it.
        writeTestFile(form == JSON_FILE ? "tables.json" : "tables.ini", "overwritten");
        EXPECT_EQ(f.value(table, 3, 1.25), before);
        EXPECT_EQ(f.column(table, "head"), 2);
        f.destroy(table);
    }
}

TEST_F(TableExportsTest, AllocationFailuresOfACreationAreReported)
{
    struct Row {
        const char* id;
        FileForm form;
        const char* where;
        int smoothness;
    };
    // the smooth modes allocate their coefficients too
    static const Row ROWS[] = {
        {"json rows", JSON_FILE, "rows", 1},       {"json rows smooth", JSON_FILE, "rows", 2},
        {"json columns", JSON_FILE, "columns", 6}, {"ini section", INI_FILE, "curve", 1},
        {"ini smooth", INI_FILE, "curve", 5},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.id);
        const TableFunctions& f = row.form == JSON_FILE ? JSON_TABLES : INI_TABLES;
        void* file = openFile(row.form);
        if (row.form == JSON_FILE) {
            // the index of the file's names, made by its first lookup, stays with the file: a
            // lookup beforehand keeps it out of the create's counts
            EXPECT_EQ(KV_getArraySizeFromJSON(file, "rows"), 3);
        }
        // The first lambda is the creation to be repeated under failures; the second receives a
        // table that was made, checks it and must destroy it, as the fixture looks for leftover
        // memory.
        expectAllocationFailuresReported(
            [&] { return f.create(file, row.where, row.smoothness, 1); },
            [&](void* table) {
                // The abscissa 1.0 is itself a row of the table, so head gives 3 there with each
                // smoothness in the list.
                EXPECT_EQ(f.value(table, 2, 1.0), 3.0);
                f.destroy(table);
            });
        f.destroyFile(file);
    }
    // the time table of the jump, whose jumps are kept apart
    void* file = openFile(INI_FILE);
    // Smoothness 3 accepts the jump that smoothness 2 refuses. Both rows after the jump hold 5, so
    // 1.5 gives 5.
    expectAllocationFailuresReported([&] { return KV_createINITimeTable(file, "steps", 3, 3); },
                                     [&](void* table) {
                                         EXPECT_EQ(KV_getValueFromINITable(table, 2, 1.5), 5.0);
                                         KV_destroyINITable(table);
                                     });
    KV_destroyINI(file);
}

// Each thread walks its own stretch of one table object, moving the shared hint where the
// others do not expect it; every value must be the one a single thread reads.
TEST_F(TableExportsTest, EightThreadsReadOneTableObject)
{
    std::string text = "[t]\nu = ";
    std::string values = "y = ";
    for (int row = 0; row < 500; ++row) {
        text += (row > 0 ? ", " : "") + std::to_string(row);
        // The remainders run 0, 4, 8, 1, 5, 9 and so on, so neighbouring intervals differ in slope
        // or level and a value taken from the wrong interval would stand out.
        values += (row > 0 ? ", " : "") + std::to_string((row * 37) % 11);
    }
    std::string path = writeTestFile("threads.ini", text + "\n" + values + "\n");
    void* file = KV_createINI(path.c_str());
    void* table = KV_createINITable(file, "t", 2, 3);
    KV_destroyINI(file);
    constexpr int THREADS = 8;
    constexpr int STEPS = 20000;
    auto walk = [table](int part, std::vector<double>* read) {
        for (int step = 0; step < STEPS; ++step) {
            // The starts lie 62.5 rows apart and a step is 0.0377, so a walk stays about 26 steps
            // in one interval. Part 0 ends near 754 and part 7 near 1191, both past the last row
            // at 499, so the walks overlap and also cover extrapolation.
            double u = part * 62.5 + step * 0.0377;
            (*read)[2 * step] = KV_getValueFromINITable(table, 2, u);
            (*read)[2 * step + 1] = KV_getDerivativeFromINITable(table, 2, u, 1.0);
        }
    };
    // The values to compare with, read on the same table one part after another before any thread
    // starts.
    std::vector<std::vector<double>> alone(THREADS, std::vector<double>(2 * STEPS));
    for (int part = 0; part < THREADS; ++part) {
        walk(part, &alone[part]);
    }
    // Sized in full beforehand: each thread writes only to its own inner vector, and the pointers
    // handed out stay valid because nothing is resized while the threads run.
    std::vector<std::vector<double>> shared(THREADS, std::vector<double>(2 * STEPS));
    std::vector<std::thread> threads;
    for (int part = 0; part < THREADS; ++part) {
        threads.emplace_back(walk, part, &shared[part]);
    }
    // All threads must be joined before their results are compared and before the table is
    // destroyed; destroying a std::thread that is still joinable would end the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int part = 0; part < THREADS; ++part) {
        // Compares all 40000 numbers of a part exactly, values and derivatives interleaved. Any
        // dependence of the result on the shared hint would show as a difference.
        EXPECT_EQ(shared[part], alone[part]) << "part " << part;
    }
    KV_destroyINITable(table);
}

}  // namespace
