// The table's rules beside the reference values: the numbers it refuses with their reasons,
// the message a refusal makes, the conventions at rows, jumps and ends, one-row tables,
// columns by number and by name, time events, and allocation failure in creation.
#include "table.h"

#include "fault_injection.h"
#include "host_report.h"
#include "process_utilities.h"
#include "test_locale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Rows as a file writes them, turned column-major for TableNumbers.
struct Rows {
    // Column-major order: the number of row r in column c, both from 0, sits at c * rowCount + r.
    // Rows {0, 1} and {5, 3} are stored as 0, 5, 1, 3.
    std::vector<double> values;
    int32_t rowCount = 0;
    int32_t columnCount = 0;

    // Each row must be as long as the first one, which alone fixes columnCount and with it the
    // size of values.
    Rows(std::initializer_list<std::initializer_list<double>> rows)
    {
        rowCount = static_cast<int32_t>(rows.size());
        // An empty list has no first row to measure. Giving it 2 columns leaves the missing rows
        // as the one thing wrong, so the "no rows" case gets that reason and not the one about
        // columns.
        columnCount = rowCount > 0 ? static_cast<int32_t>(rows.begin()->size()) : 2;
        values.resize(static_cast<size_t>(rowCount * columnCount));
        int32_t r = 0;
        for (const auto& row : rows) {
            int32_t c = 0;
            for (double value : row) {
                // With 4 rows, the second number of the last row (r = 3, c = 1) goes to index 1 *
                // 4 + 3 = 7.
                values[static_cast<size_t>(c * rowCount + r)] = value;
                ++c;
            }
            ++r;
        }
    }

    // Copies nothing: the result points into values and at the caller's names, so both must stay
    // alive and unchanged while it is in use.
    TableNumbers numbers(const char* const* names = nullptr) const
    {
        return {values.data(), rowCount, columnCount, names};
    }
};

// The reason a creation gives, or "" when it makes the table.
std::string creationReason(const Rows& rows, TableKind kind, int smoothness = 1,
                           int extrapolation = 1)
{
    // Starts null so that the check after a refusal can tell that no table was handed out.
    Table* table = nullptr;
    TableReason reason{};
    ReadOutcome outcome =
        createTable(rows.numbers(), kind, smoothness, extrapolation, &table, &reason);
    if (outcome.kind == OUTCOME_OK) {
        // The caller gets just the text, so a table that was made has to be released here.
        destroyTable(table);
        return "";
    }
    // A refusal must give its reason in the outcome as well as in the TableReason, and leave the
    // table pointer null.
    EXPECT_EQ(outcome.kind, OUTCOME_TABLE_REFUSED);
    EXPECT_EQ(outcome.reason, reason.text);
    EXPECT_EQ(table, nullptr);
    return reason.text;
}

// Lets a TablePointer release its table through destroyTable, also when a failed ASSERT leaves a
// test early.
struct TableDeleter {
    void operator()(Table* table) const
    {
        destroyTable(table);
    }
};
using TablePointer = std::unique_ptr<Table, TableDeleter>;

// Makes a table that the test expects to be valid and hands over its ownership. The check is an
// EXPECT because gtest's ASSERT macros work only in functions that return void.
TablePointer makeTable(const Rows& rows, TableKind kind, int smoothness, int extrapolation,
                       const char* const* names = nullptr)
{
    Table* table = nullptr;
    TableReason reason{};
    ReadOutcome outcome =
        createTable(rows.numbers(names), kind, smoothness, extrapolation, &table, &reason);
    EXPECT_EQ(outcome.kind, OUTCOME_OK) << reason.text;
    return TablePointer(table);
}

double valueAt(const Table& table, int column, double u)
{
    // NaN compares unequal to every number, so a lookup that fails and writes nothing cannot pass
    // for an expected value.
    double value = NAN;
    TableReason reason{};
    EXPECT_EQ(tableValue(table, column, u, &value, &reason).kind, OUTCOME_OK) << reason.text;
    return value;
}

// With 1.0 as the argument after u, the result is compared as the plain slope of the column: 10
// between the rows (0, 0) and (1, 10), for example.
double slopeAt(const Table& table, int column, double u)
{
    double derivative = NAN;
    TableReason reason{};
    EXPECT_EQ(tableDerivative(table, column, u, 1.0, &derivative, &reason).kind, OUTCOME_OK)
        << reason.text;
    return derivative;
}

// The reason a lookup of column at u gives, or "".
std::string lookupReason(const Table& table, int column, double u)
{
    // Unlike in valueAt, a refusal is an ordinary result here and fails no check; the value itself
    // is dropped.
    double value = 0.0;
    TableReason reason{};
    ReadOutcome outcome = tableValue(table, column, u, &value, &reason);
    return outcome.kind == OUTCOME_OK ? "" : reason.text;
}

const double NOT_FINITE = INFINITY;

TEST(TableCreation, RefusesWhatIsNoTableWithItsReason)
{
    struct Case {
        const char* id;
        Rows rows;
        TableKind kind;
        int smoothness;
        int extrapolation;
        const char* reason;
    };
    // Reasons count rows and columns from 1 and name the later row of an offending pair: 1.5 after
    // 2 is row 4. A time table takes one repeated abscissa as a jump and refuses a third equal
    // one, while a one-dimensional table refuses the first repeat. Of the smoothness values, 1 and
    // 3 work across a jump; 2, 4, 5 and 6 do not.
    const Case cases[] = {
        {"no rows", Rows({}), TABLE_ONE_DIMENSIONAL, 1, 1, "no rows"},
        {"one column", Rows({{0}, {1}}), TABLE_ONE_DIMENSIONAL, 1, 1, "fewer than 2 columns"},
        {"decreasing", Rows({{0, 1}, {1, 2}, {2, 3}, {1.5, 4}}), TABLE_ONE_DIMENSIONAL, 1, 1,
         "the abscissa decreases at row 4"},
        {"time decreasing", Rows({{0, 1}, {1, 2}, {1, 3}, {0.5, 4}}), TABLE_TIME, 1, 1,
         "the abscissa decreases at row 4"},
        {"1-D repeat", Rows({{0, 1}, {1, 2}, {1, 3}}), TABLE_ONE_DIMENSIONAL, 1, 1,
         "the abscissa repeats at row 3"},
        {"three equal", Rows({{0, 1}, {1, 2}, {1, 3}, {1, 4}}), TABLE_TIME, 1, 1,
         "the abscissa repeats a second time at row 4"},
        {"infinite value", Rows({{0, 1}, {1, NOT_FINITE}}), TABLE_ONE_DIMENSIONAL, 1, 1,
         "row 2 holds a value that is not finite in column 2"},
        {"infinite abscissa", Rows({{0, 1}, {NOT_FINITE, 2}}), TABLE_ONE_DIMENSIONAL, 1, 1,
         "row 2 holds a value that is not finite in column 1"},
        {"smoothness 0", Rows({{0, 1}, {1, 2}}), TABLE_ONE_DIMENSIONAL, 0, 1,
         "there is no smoothness 0 (1 to 6)"},
        {"smoothness 7", Rows({{0, 1}, {1, 2}}), TABLE_ONE_DIMENSIONAL, 7, 1,
         "there is no smoothness 7 (1 to 6)"},
        {"extrapolation 5", Rows({{0, 1}, {1, 2}}), TABLE_ONE_DIMENSIONAL, 1, 5,
         "there is no extrapolation 5 (1 to 4)"},
        {"Akima across a jump", Rows({{0, 1}, {1, 2}, {1, 3}, {2, 4}}), TABLE_TIME, 2, 1,
         "smoothness 2 cannot interpolate across the jump at row 3"},
        {"Fritsch-Butland across a jump", Rows({{0, 1}, {0, 2}, {2, 4}}), TABLE_TIME, 4, 1,
         "smoothness 4 cannot interpolate across the jump at row 2"},
        {"Steffen across a jump", Rows({{0, 1}, {1, 2}, {1, 3}}), TABLE_TIME, 5, 1,
         "smoothness 5 cannot interpolate across the jump at row 3"},
        {"modified Akima across a jump", Rows({{0, 1}, {1, 2}, {1, 3}}), TABLE_TIME, 6, 2,
         "smoothness 6 cannot interpolate across the jump at row 3"},
        {"periodic without range", Rows({{1, 1}, {1, 2}}), TABLE_TIME, 1, 3,
         "periodic extrapolation needs an abscissa that spans a range"},
        // what the table blocks take: segments across jumps, one row, a jump at either end
        {"constant across a jump", Rows({{0, 1}, {1, 2}, {1, 3}}), TABLE_TIME, 3, 3, ""},
        {"one row", Rows({{4, 1}}), TABLE_ONE_DIMENSIONAL, 2, 3, ""},
        {"jumps at both ends", Rows({{0, 1}, {0, 2}, {1, 3}, {1, 4}}), TABLE_TIME, 1, 2, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        // An empty expected reason means that the creation must succeed.
        EXPECT_EQ(creationReason(row.rows, row.kind, row.smoothness, row.extrapolation),
                  row.reason);
    }
}

TEST(TableCreation, ARefusalReportsTheTableMessage)
{
    TableReason reason{};
    Table* table = nullptr;
    Rows rows({{0, 1}, {1, 2}, {0.5, 3}});
    ReadOutcome outcome = createTable(rows.numbers(), TABLE_ONE_DIMENSIONAL, 1, 1, &table, &reason);
    // createTable is given numbers but no table name, so the caller adds the name that the message
    // quotes.
    outcome.subject = "pump.curve";
    // An ASSERT, because the text compared next means something only if a report was made.
    ASSERT_TRUE(
        endsWithReport([&] { reportOutcome(processModelicaFunctions(), outcome, "pump.json"); }));
    // The message joins the subject, the file name passed to reportOutcome and the creation's
    // reason. Row 3 is named because its 0.5 follows 1.
    EXPECT_STREQ(lastHostReport(),
                 "Error when reading table \"pump.curve\" from file "
                 "\"pump.json\": the abscissa decreases at row 3\n");
}

// Every allocation of a creation fails in turn; each failure leaves nothing allocated, and
// the creation that meets none gives a table that reads as one made without failures.
TEST(TableCreation, AllocationFailureLeavesNothingAllocated)
{
    const char* const names[] = {"time", "flow", "head"};
    Rows rows({{0, 1, 5}, {1, 2, 4}, {1, 3, 2}, {3, 1, 0}});
    struct Case {
        const char* id;
        TableKind kind;
        int smoothness;
        const char* const* names;
    };
    const Case cases[] = {
        {"time table with jump and names", TABLE_TIME, 1, names},
        {"smooth with names", TABLE_ONE_DIMENSIONAL, 2, names},
        {"segments without names", TABLE_TIME, 3, nullptr},
    };
    // Smoothness 2 refuses the repeated abscissa in rows, so its case needs rows without a jump.
    // Both sets end with 0 in column 3 at abscissa 3, which lets one value check serve all cases.
    Rows smooth({{0, 1, 5}, {1, 2, 4}, {2, 3, 2}, {3, 1, 0}});
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        const Rows& chosen = row.kind == TABLE_TIME ? rows : smooth;
        // There is no upper bound on n: the loop ends at the first n beyond the number of
        // allocations a creation makes, because then no failure is injected.
        for (long n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "failing allocation " << n);
            // Counted afresh in each pass, so that a difference found below belongs to this one
            // creation.
            long before = outstandingAllocations();
            Table* table = nullptr;
            TableReason reason{};
            failAllocation(n);
            ReadOutcome outcome = createTable(chosen.numbers(row.names), row.kind, row.smoothness,
                                              1, &table, &reason);
            // Asked before failAllocation(0), so the answer is about this creation whatever the
            // reset does to it.
            bool injected = allocationFailureInjected();
            // Injection is switched off before any check runs, since gtest allocates memory of its
            // own and must not meet the failure.
            failAllocation(0);
            if (!injected) {
                ASSERT_EQ(outcome.kind, OUTCOME_OK);
                // Guards the test itself: if injection never took effect, the first pass would
                // already look complete. Reaching a clean pass at n = 3 or later means that at
                // least two allocations were made to fail.
                EXPECT_GT(n, 2);
                // Abscissa 3 is the last row, whose third column holds 0.
                EXPECT_DOUBLE_EQ(valueAt(*table, 3, 3.0), 0.0);
                destroyTable(table);
                // The successful creation is held to the same balance as the failed ones, once its
                // table is destroyed.
                EXPECT_EQ(outstandingAllocations(), before);
                break;
            }
            ASSERT_EQ(outcome.kind, OUTCOME_NO_MEMORY);
            EXPECT_EQ(table, nullptr);
            ASSERT_EQ(outstandingAllocations(), before) << "a failure path leaked";
        }
    }
}

// The table keeps its own copy: the numbers and names it was made from may go.
TEST(TableCreation, KeepsItsOwnCopy)
{
    std::vector<std::string> names = {"opening", "kv"};
    // These pointers lead into the strings of names, so changing those strings changes what the
    // pointers show.
    const char* pointers[] = {names[0].c_str(), names[1].c_str()};
    auto rows = std::make_unique<Rows>(Rows({{0, 0}, {1, 10}}));
    TablePointer table = makeTable(*rows, TABLE_ONE_DIMENSIONAL, 1, 1, pointers);
    rows.reset();
    // The new strings have the same lengths as the old ones, so the letters can be overwritten
    // where they stand. A table that had kept the pointers would then no longer find "kv".
    names.assign({"xxxxxxx", "yy"});
    // A quarter of the way from 0 to 10 gives 2.5, read after the source rows are gone.
    EXPECT_DOUBLE_EQ(valueAt(*table, 2, 0.25), 2.5);
    int column = 0;
    TableReason reason{};
    ASSERT_EQ(tableColumnNamed(*table, "kv", &column, &reason).kind, OUTCOME_OK);
    EXPECT_EQ(column, 2);
}

// At a row the interval that starts there counts, at the last row the last one; a time table
// gives the value after a jump at the jump, and the segments' value of the row before u.
TEST(TableLookup, RowsJumpsAndSegments)
{
    Rows rows({{0, 0}, {1, 10}, {1, 20}, {2, 0}});
    TablePointer linear = makeTable(rows, TABLE_TIME, 1, 1);
    TablePointer constant = makeTable(rows, TABLE_TIME, 3, 1);
    struct Case {
        const char* id;
        // Borrowed: the TablePointer variables above own the tables and outlive the cases.
        const Table* table;
        double u;
        double value;
        double slope;
    };
    // The rows at abscissa 1 form a jump from 10 to 20. At 0.75 the line from 0 to 10 gives 7.5;
    // at 1 the interval from 20 down to 0 counts, with slope (0 - 20) / (2 - 1) = -20. The last
    // row starts no interval and keeps that slope. With smoothness 3, 0.999 still reads the 0 of
    // the first row, and the slope is 0 throughout.
    const Case cases[] = {
        {"first row", linear.get(), 0.0, 0.0, 10.0},
        {"just before the jump", linear.get(), 0.75, 7.5, 10.0},
        {"at the jump", linear.get(), 1.0, 20.0, -20.0},
        {"last row", linear.get(), 2.0, 0.0, -20.0},
        {"segments before the jump", constant.get(), 0.999, 0.0, 0.0},
        {"segments at the jump", constant.get(), 1.0, 20.0, 0.0},
        {"segments at the last row", constant.get(), 2.0, 0.0, 0.0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_DOUBLE_EQ(valueAt(*row.table, 2, row.u), row.value);
        EXPECT_DOUBLE_EQ(slopeAt(*row.table, 2, row.u), row.slope);
    }
}

TEST(TableLookup, ExtrapolationsBeyondTheEnds)
{
    Rows rows({{0, 0}, {1, 10}, {3, 0}});
    TablePointer hold = makeTable(rows, TABLE_ONE_DIMENSIONAL, 1, 1);
    TablePointer twoPoints = makeTable(rows, TABLE_ONE_DIMENSIONAL, 1, 2);
    TablePointer constantTwoPoints = makeTable(rows, TABLE_ONE_DIMENSIONAL, 3, 2);
    TablePointer periodic = makeTable(rows, TABLE_ONE_DIMENSIONAL, 1, 3);
    // Its last two rows share abscissa 1, so no line can be drawn through them: the slope would
    // divide by zero.
    Rows endJump({{0, 0}, {1, 10}, {1, 20}});
    TablePointer endJumpTwoPoints = makeTable(endJump, TABLE_TIME, 1, 2);
    struct Case {
        const char* id;
        const Table* table;
        double u;
        double value;
        double slope;
    };
    // Two points: at 4 the last interval's slope (0 - 10) / (3 - 1) = -5 goes on from 0 and gives
    // -5. Periodic: the period is 3, so 3.5 reads as 0.5 and gives 5, while -4.5 moves up by 6 to
    // 1.5 and gives 10 - 0.5 * 5 = 7.5.
    const Case cases[] = {
        {"hold before", hold.get(), -5.0, 0.0, 0.0},
        {"hold after", hold.get(), 7.0, 0.0, 0.0},
        {"two points before", twoPoints.get(), -1.0, -10.0, 10.0},
        {"two points after", twoPoints.get(), 4.0, -5.0, -5.0},
        // segments still continue on the end interval's line
        {"segments two points after", constantTwoPoints.get(), 5.0, -10.0, -5.0},
        {"periodic one period on", periodic.get(), 3.5, 5.0, 10.0},
        {"periodic two periods back", periodic.get(), -4.5, 7.5, -5.0},
        // the last two points are a jump: the value after it holds
        {"two points after a jump at the end", endJumpTwoPoints.get(), 2.0, 20.0, 0.0},
        {"two points before it", endJumpTwoPoints.get(), -1.0, -10.0, 10.0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_DOUBLE_EQ(valueAt(*row.table, 2, row.u), row.value);
        EXPECT_DOUBLE_EQ(slopeAt(*row.table, 2, row.u), row.slope);
    }
}

// Each smooth mode passes through the rows and, with two rows, is the line through them.
TEST(TableLookup, SmoothModesPassThroughTheRows)
{
    // Uneven spacing and data that rises and falls, so that passing through the rows does not
    // depend on a regular grid.
    Rows rows({{0, 1}, {0.5, 3}, {2, -1}, {2.5, 0}, {4, 4}});
    Rows two({{1, 2}, {3, 6}});
    for (int smoothness : {2, 4, 5, 6}) {
        SCOPED_TRACE(testing::Message() << "smoothness " << smoothness);
        TablePointer table = makeTable(rows, TABLE_ONE_DIMENSIONAL, smoothness, 1);
        for (int32_t r = 0; r < rows.rowCount; ++r) {
            // The second column begins at index rowCount, so the abscissa at r has its value at
            // rowCount + r.
            EXPECT_DOUBLE_EQ(valueAt(*table, 2, rows.values[r]), rows.values[rows.rowCount + r]);
        }
        // Extrapolation 2 allows the slope to be read at 5, beyond the last row at 3. The line has
        // slope (6 - 2) / (3 - 1) = 2, which must go on there; holding the end value would give 0.
        TablePointer line = makeTable(two, TABLE_ONE_DIMENSIONAL, smoothness, 2);
        EXPECT_DOUBLE_EQ(valueAt(*line, 2, 2.0), 4.0);
        EXPECT_DOUBLE_EQ(slopeAt(*line, 2, 5.0), 2.0);
    }
}

// The monotone modes keep monotone data monotone where Akima overshoots.
TEST(TableLookup, MonotoneModesDoNotOvershoot)
{
    Rows step({{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}});
    for (int smoothness : {4, 5}) {
        SCOPED_TRACE(testing::Message() << "smoothness " << smoothness);
        TablePointer table = makeTable(step, TABLE_ONE_DIMENSIONAL, smoothness, 1);
        // 0.125 is exact in binary, so the sum gathers no rounding error and the loop meets each
        // row and the end at 5 exactly.
        for (double u = 0.0; u <= 5.0; u += 0.125) {
            EXPECT_GE(valueAt(*table, 2, u), 0.0) << u;
            EXPECT_LE(valueAt(*table, 2, u), 1.0) << u;
            // Staying between 0 and 1 would still allow a dip inside that band; a slope that is
            // never negative rules it out.
            EXPECT_GE(slopeAt(*table, 2, u), 0.0) << u;
        }
    }
    Rows wave({{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 1}});
    TablePointer akima = makeTable(wave, TABLE_ONE_DIMENSIONAL, 2, 1);
    bool overshoots = false;
    for (double u = 0.0; u <= 4.0; u += 0.0625) {
        // 3 is the largest value in the rows, so a single sample above it shows the overshoot.
        overshoots = overshoots || valueAt(*akima, 2, u) > 3.0;
    }
    EXPECT_TRUE(overshoots);
}

// The modified Akima slopes keep a flat run between rises flat.
TEST(TableLookup, ModifiedAkimaKeepsFlatRunsFlat)
{
    Rows rows({{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 2}});
    TablePointer table = makeTable(rows, TABLE_ONE_DIMENSIONAL, 6, 1);
    // 1.5 and 4.5 lie in flat intervals that end where a rise begins. A nonzero slope at that
    // shared row would bend the curve away from 0 or 1 here.
    EXPECT_DOUBLE_EQ(valueAt(*table, 2, 1.5), 0.0);
    EXPECT_DOUBLE_EQ(valueAt(*table, 2, 4.5), 1.0);
}

TEST(TableLookup, OneRowGivesItsValueEverywhere)
{
    Rows rows({{2, 7, -1}});
    // Extrapolation 4 is included: it refuses a u outside the range of a longer table, but one row
    // must answer everywhere.
    for (int extrapolation = 1; extrapolation <= 4; ++extrapolation) {
        SCOPED_TRACE(testing::Message() << "extrapolation " << extrapolation);
        TablePointer table = makeTable(rows, TABLE_ONE_DIMENSIONAL, 2, extrapolation);
        EXPECT_DOUBLE_EQ(valueAt(*table, 3, -10.0), -1.0);
        EXPECT_DOUBLE_EQ(valueAt(*table, 2, 2.0), 7.0);
        EXPECT_DOUBLE_EQ(slopeAt(*table, 2, 50.0), 0.0);
        // DBL_MAX stands for no further event. The single row at abscissa 2 is not one, although
        // it lies ahead of 0.
        EXPECT_EQ(nextTableEvent(*table, 0.0, TIME_EVENTS_ALWAYS), DBL_MAX);
    }
}

TEST(TableLookup, RefusedLookups)
{
    Rows rows({{0, 1, 2}, {5, 3, 4}});
    // Extrapolation 4 refuses a u outside the range, while both ends still belong to it.
    TablePointer table = makeTable(rows, TABLE_ONE_DIMENSIONAL, 1, 4);
    struct Case {
        const char* id;
        int column;
        double u;
        const char* reason;
    };
    // 5.000000000000001 is the next double above 5. Written with fewer digits it would read as 5,
    // and the message would call 5 outside [0, 5]. Columns count from 1, and column 1 is the
    // abscissa, so a table of two value columns has 3.
    const Case cases[] = {
        {"after the range", 2, 7.5, "the abscissa 7.5 is outside the table's range [0, 5]"},
        {"before the range", 3, -0.1, "the abscissa -0.1 is outside the table's range [0, 5]"},
        {"shortest text that reads back", 2, 5.000000000000001,
         "the abscissa 5.000000000000001 is outside the table's range [0, 5]"},
        {"at the ends", 2, 5.0, ""},
        {"column 0", 0, 1.0, "there is no column 0 (the table has 3)"},
        {"column 4", 4, 1.0, "there is no column 4 (the table has 3)"},
        {"the abscissa itself", 1, 2.5, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(lookupReason(*table, row.column, row.u), row.reason);
    }
    // Looking up the abscissa column gives u itself back.
    EXPECT_DOUBLE_EQ(valueAt(*table, 1, 2.5), 2.5);
}

// The range in a refusal is written with a point whatever the process's locale writes.
TEST(TableLookup, RangeTextIgnoresTheLocale)
{
    // setlocale changes the whole process and returns null, changing nothing, when the locale is
    // not installed.
    if (std::setlocale(LC_NUMERIC, DECIMAL_COMMA_LOCALE) == nullptr) {
        GTEST_SKIP() << DECIMAL_COMMA_LOCALE << " is not installed";
    }
    Rows rows({{0.5, 1}, {1.5, 3}});
    TablePointer table = makeTable(rows, TABLE_ONE_DIMENSIONAL, 1, 4);
    std::string reason = lookupReason(*table, 2, 2.25);
    // Restored before the check, so that the tests that follow run with the usual decimal point.
    // The reason is already held as a string.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(reason, "the abscissa 2.25 is outside the table's range [0.5, 1.5]");
}

TEST(TableColumns, ByName)
{
    // The name given twice shows which column wins: the last one, column 3.
    const char* const names[] = {"opening", "kv", "kv"};
    Rows rows({{0, 1, 2}, {1, 3, 4}});
    TablePointer named = makeTable(rows, TABLE_ONE_DIMENSIONAL, 1, 1, names);
    TablePointer unnamed = makeTable(rows, TABLE_ONE_DIMENSIONAL, 1, 1);
    struct Case {
        const char* id;
        const Table* table;
        const char* name;
        int column;  // 0: refused
        const char* reason;
    };
    const Case cases[] = {
        {"the abscissa", named.get(), "opening", 1, ""},
        {"a name given twice: the last", named.get(), "kv", 3, ""},
        {"no such name", named.get(), "flow", 0, "there is no column named \"flow\""},
        {"case matters", named.get(), "KV", 0, "there is no column named \"KV\""},
        {"no names", unnamed.get(), "kv", 0, "the table's columns have no names"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        int column = 0;
        TableReason reason{};
        ReadOutcome outcome = tableColumnNamed(*row.table, row.name, &column, &reason);
        // The std::string makes this a comparison of text and not of addresses.
        EXPECT_EQ(outcome.kind == OUTCOME_OK ? "" : std::string(reason.text), row.reason);
        // After a refusal 0 is compared in place of column, so the test demands nothing of what a
        // refused lookup leaves there.
        EXPECT_EQ(outcome.kind == OUTCOME_OK ? column : 0, row.column);
    }
}

// A u just below a period's start lies at the end of the period before it, where rounding
// would put it on the range's end, the next period's start (regression)
TEST(TableLookup, PeriodicJustBelowAPeriodsStart)
{
    Rows rows({{0, 0}, {1, 1}, {2, 5}});
    TablePointer constant = makeTable(rows, TABLE_TIME, 3, 3);
    // Adding the period of 2 to -1e-17 rounds to exactly 2.0, because doubles just below 2 are
    // about 2.2e-16 apart. The right place is just before 2, in the segment that starts at row 1
    // and holds 1; the range's end would give 5, and the next period's start 0.
    const double justBelow = -1e-17;
    EXPECT_EQ(valueAt(*constant, 2, justBelow), 1.0);
    EXPECT_EQ(valueAt(*constant, 2, 4.0 - 4.4e-16), 1.0);  // the same place two periods on
    // The period's start at 0 is still ahead of this u, however small the distance, so it must not
    // be skipped.
    EXPECT_EQ(nextTableEvent(*constant, justBelow, TIME_EVENTS_ALWAYS), 0.0);
    EXPECT_EQ(nextTableEvent(*constant, justBelow, TIME_EVENTS_AT_DISCONTINUITIES), 0.0);
}

TEST(TableEvents, NextEventByModeAndExtrapolation)
{
    Rows jumpy({{0, 0}, {1, 10}, {2, 20}, {2, 0}, {4, 5}});
    // The smooth modes refuse the jump at 2, so their tables use the same rows without the second
    // one.
    Rows plain({{0, 0}, {1, 10}, {2, 20}, {4, 5}});
    TablePointer linearHold = makeTable(jumpy, TABLE_TIME, 1, 1);
    TablePointer linearPeriodic = makeTable(jumpy, TABLE_TIME, 1, 3);
    TablePointer constantHold = makeTable(jumpy, TABLE_TIME, 3, 1);
    TablePointer smoothHold = makeTable(plain, TABLE_TIME, 2, 1);
    TablePointer smoothPeriodic = makeTable(plain, TABLE_TIME, 5, 3);
    struct Case {
        const char* id;
        const Table* table;
        TimeEvents events;
        double u;
        double next;
    };
    // The next event lies strictly after u: at 1 it is 2, and the two rows of the jump count as
    // one. The periodic tables repeat every 4, so 9.5 reads as 1.5, whose next row 2 is 10 in
    // time, and -7.5 reads as 0.5, whose next row 1 is -7. Where the period ends at 4 the value
    // drops from 5 to 0, which makes it a discontinuity as well.
    const Case cases[] = {
        {"always: every row", linearHold.get(), TIME_EVENTS_ALWAYS, 0.5, 1.0},
        {"always: after a row", linearHold.get(), TIME_EVENTS_ALWAYS, 1.0, 2.0},
        {"always: before the table", linearHold.get(), TIME_EVENTS_ALWAYS, -3.0, 0.0},
        {"always: after the table", linearHold.get(), TIME_EVENTS_ALWAYS, 4.0, DBL_MAX},
        {"discontinuities: the jump", linearHold.get(), TIME_EVENTS_AT_DISCONTINUITIES, 0.5, 2.0},
        {"discontinuities: none after it", linearHold.get(), TIME_EVENTS_AT_DISCONTINUITIES, 2.0,
         DBL_MAX},
        {"discontinuities: the period's end", linearPeriodic.get(), TIME_EVENTS_AT_DISCONTINUITIES,
         2.5, 4.0},
        {"discontinuities: the next period's jump", linearPeriodic.get(),
         TIME_EVENTS_AT_DISCONTINUITIES, 4.0, 6.0},
        {"always: periodic rows", linearPeriodic.get(), TIME_EVENTS_ALWAYS, 9.5, 10.0},
        {"always: periodic backwards", linearPeriodic.get(), TIME_EVENTS_ALWAYS, -7.5, -7.0},
        {"segments: every row", constantHold.get(), TIME_EVENTS_AT_DISCONTINUITIES, 0.5, 1.0},
        {"smooth: the end only", smoothHold.get(), TIME_EVENTS_ALWAYS, 0.5, 4.0},
        {"smooth: the start first", smoothHold.get(), TIME_EVENTS_ALWAYS, -1.0, 0.0},
        {"smooth: no jumps", smoothHold.get(), TIME_EVENTS_AT_DISCONTINUITIES, 0.5, DBL_MAX},
        {"smooth periodic: every row", smoothPeriodic.get(), TIME_EVENTS_ALWAYS, 4.5, 5.0},
        {"none", linearHold.get(), TIME_EVENTS_NONE, 0.5, DBL_MAX},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        // Exact comparison works because the rows and the period are whole numbers, which doubles
        // hold without rounding.
        EXPECT_EQ(nextTableEvent(*row.table, row.u, row.events), row.next);
    }
}

// Stepping from event to event reaches each period's events in order, never the same twice.
TEST(TableEvents, SteppingThroughManyPeriods)
{
    // The period is 0.6 and its events are 0.3 apart: the start at 0.1 and the jump at 0.4, with
    // 0.7 being the next start. None of these numbers is exact in binary, so rounding is present
    // at each period's edge.
    Rows rows({{0.1, 0}, {0.4, 1}, {0.4, 2}, {0.7, 0}});
    TablePointer table = makeTable(rows, TABLE_TIME, 1, 3);
    double t = 0.0;
    for (int step = 0; step < 3000; ++step) {
        double next = nextTableEvent(*table, t, TIME_EVENTS_ALWAYS);
        // An event equal to t would hold the walk at the same place for good.
        ASSERT_GT(next, t);
        // A skipped event would show as a gap of about 0.6.
        ASSERT_LT(next - t, 0.3 + 1e-9);
        t = next;
    }
    // The first step leads from 0 to 0.1 and the other 2999 add 0.3 each, which ends near 899.8.
    // The tolerance leaves room for rounding but not for a lost or repeated event.
    EXPECT_NEAR(t, 0.1 + 2999 * 0.3, 1e-6);
}

}  // namespace
