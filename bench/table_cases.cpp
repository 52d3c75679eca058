// The table cases of kvbench: creation from a file handle, and lookups, against the matrix path.
#include "table_cases.h"

#include "KV_IniReader.h"
#include "KV_JsonReader.h"
#include "bench_inputs.h"
#include "modelica_host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

// What the cases share. addTableCases fills it once, before registering anything; the registered
// rounds then read it when the benchmarks run, so it must stay unchanged until they are done. Only
// agree may still change during the run.
struct TableCases {
    void* json = nullptr;          // standard JSON handle of the rows file
    void* ini = nullptr;           // INI handle of the columns section
    void* table = nullptr;         // the 1-D table of the JSON rows, for the lookups
    std::vector<double> abscissa;  // the rows' abscissas, as the matrix path reads them
    std::vector<double> ordinate;  // their values
    std::vector<double> inOrder;   // lookups through the range, increasing
    std::vector<double> atRandom;  // the same lookups, shuffled
    bool agree = true;             // every check so far
};

// Static, because the registered rounds run long after addTableCases has returned and still reach
// the table and the vectors through it.
TableCases cases;

// The matrix path's lookup: a binary search, then the line between the two rows, held at the
// ends as HoldLastPoint does.
double matrixValue(const std::vector<double>& u, const std::vector<double>& y, double at)
{
    // Needs at least one row, as many values as abscissas, and increasing abscissas. The two end
    // tests also keep next between 1 and the last row, so that both y[row] and y[next] exist.
    if (at <= u.front()) {
        return y.front();
    }
    if (at >= u.back()) {
        return y.back();
    }
    // Finds the first abscissa greater than at, so that u[row] <= at < u[next] and the divisor
    // below is above zero. With u = 1, 3 and y = 10, 20, a lookup at 2 gives next = 1, row = 0 and
    // 10 + 10 * 1 / 2 = 15.
    size_t next = static_cast<size_t>(std::upper_bound(u.begin(), u.end(), at) - u.begin());
    size_t row = next - 1;
    return y[row] + (y[next] - y[row]) * (at - u[row]) / (u[next] - u[row]);
}

// Column 2 holds the ordinate, the abscissa being column 1. The single parameter lets sumOf take
// this function as a pointer.
double oursValue(double at)
{
    return KV_getValueFromJSONTable(cases.table, 2, at);
}

double sumOf(const std::vector<double>& lookups, double (*value)(double))
{
    double sum = 0.0;
    for (double at : lookups) {
        sum += value(at);
    }
    return sum;
}

// Adds in the same order as sumOf, so that the two sums can differ only through the values looked
// up.
double matrixSum(const std::vector<double>& lookups)
{
    double sum = 0.0;
    for (double at : lookups) {
        sum += matrixValue(cases.abscissa, cases.ordinate, at);
    }
    return sum;
}

// Reports and goes on, so that one run can show several disagreements. Nothing sets agree back to
// true.
void noteDisagreement(const std::string& what)
{
    std::fprintf(stderr, "kvbench: tables: %s\n", what.c_str());
    cases.agree = false;
}

// Measures wall time and shows the aggregates of the repetitions rather than each one. A smoke run
// fixes one iteration per repetition, enough to exercise the code without waiting for steady
// figures.
void configureCase(benchmark::internal::Benchmark* benchmark, int rounds, bool smoke)
{
    benchmark->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(rounds)
        ->DisplayAggregatesOnly();
    if (smoke) {
        benchmark->Iterations(1);
    }
}

// A case whose every round must give the checksum of its first, untimed one.
template <typename Round>
void registerCase(const std::string& name, int rounds, bool smoke, Round round)
{
    // Runs the round once right here, so the handles and vectors it uses must be ready before the
    // case is registered.
    Checksum expected = round();
    auto* benchmark = benchmark::RegisterBenchmark(
        name.c_str(), [name, expected, round](benchmark::State& state) {
            for (auto _ : state) {
                // The comparison is inside the timed loop; it is one small step per round, the
                // same for both sides of a pair.
                if (!(round() == expected)) {
                    noteDisagreement(name + ": a round read other values than the first");
                }
            }
        });
    configureCase(benchmark, rounds, smoke);
}

// Writes the same table twice: as pairs in JSON and as two lists in INI. The rows go straight to
// the JSON stream, while the lists are gathered as text because each needs a line of its own. Both
// streams are closed on return, before addTableCases opens the files.
void writeFiles(const std::string& json, const std::string& ini)
{
    std::ofstream rows(json, std::ios::binary);
    std::ofstream columns(ini, std::ios::binary);
    char number[32];
    rows << "{\"table\": [\n";
    std::string abscissa = "u = ";
    std::string ordinate = "y = ";
    for (size_t row = 0; row < cases.abscissa.size(); ++row) {
        const char* separator = row == 0 ? "" : ", ";
        // 17 significant digits bring a double back exactly, so the files hold the very values of
        // the matrix path. The buffer is used again for the ordinate, so its text has to be copied
        // out before that.
        std::snprintf(number, sizeof number, "%.17g", cases.abscissa[row]);
        rows << (row == 0 ? "" : ",\n") << "[" << number << ", ";
        abscissa += separator;
        abscissa += number;
        std::snprintf(number, sizeof number, "%.17g", cases.ordinate[row]);
        rows << number << "]";
        ordinate += separator;
        ordinate += number;
    }
    rows << "\n]}\n";
    columns << "[table]\n" << abscissa << "\n" << ordinate << "\n";
}

}  // namespace

// Makes the data, writes it, opens it through the library, checks it and only then registers the
// cases. It appends to the shared vectors, so it is meant for one call, with at least one row.
std::vector<TableFigure> addTableCases(const std::string& scratch, size_t rows, int rounds,
                                       bool smoke)
{
    // The one generator makes the rows and later the shuffle, so a draw added in between changes
    // the order of the random lookups as well.
    SeededRandom random = seedFor("tables");
    double u = 0.0;
    for (size_t row = 0; row < rows; ++row) {
        u += 0.5 + random.unit();  // strictly increasing, unevenly spaced
        cases.abscissa.push_back(u);
        cases.ordinate.push_back(100.0 * std::sin(u * 1e-3) + random.unit());
    }
    std::string json = scratch + "/table_rows.json";
    std::string ini = scratch + "/table_columns.ini";
    std::fprintf(stderr, "kvbench: writing the table files of %zu rows\n", rows);
    writeFiles(json, ini);
    if (endsWithReport([&] {
            cases.json = KV_createStandardJSON(json.c_str());
            cases.ini = KV_createINI(ini.c_str());
            cases.table = KV_createJSONTable(cases.json, "table", 1, 1);
        })) {
        // Without a table there is nothing to time: no case is registered, the list of figures is
        // empty and tableCasesAgree turns false.
        noteDisagreement(std::string("the table cannot be made: ") + lastHostReport());
        return {};
    }
    double first = cases.abscissa.front();
    double span = cases.abscissa.back() - first;
    for (size_t call = 0; call < rows; ++call) {
        // The middles of equal steps over the range: with first = 0, span = 8 and 4 rows the
        // lookups are at 1, 3, 5 and 7. With two or more rows they fall inside the table, so the
        // held ends are not what is timed.
        cases.inOrder.push_back(first + span * (static_cast<double>(call) + 0.5) /
                                            static_cast<double>(rows));
    }
    cases.atRandom = cases.inOrder;
    shuffleSeeded(&cases.atRandom, &random);
    for (const std::vector<double>* lookups : {&cases.inOrder, &cases.atRandom}) {
        double ours = sumOf(*lookups, oursValue);
        double matrix = matrixSum(*lookups);
        // The bound is relative, as rounding may differ between the two ways of interpolating: for
        // a sum of 1000 it allows 1e-6.
        if (std::fabs(ours - matrix) > 1e-9 * std::fabs(matrix)) {
            noteDisagreement("the table's values differ from the matrix path's");
        }
    }

    void* jsonHandle = cases.json;
    void* iniHandle = cases.ini;
    std::string group = "tables/" + std::to_string(rows) + "/";
    registerCase(group + "json_create", rounds, smoke, [jsonHandle] {
        void* table = KV_createJSONTable(jsonHandle, "table", 1, 1);
        Checksum sum;
        sum.addValue(KV_getMaximumAbscissaFromJSONTable(table));
        KV_destroyJSONTable(table);
        return sum;
    });
    registerCase(group + "json_matrix", rounds, smoke, [jsonHandle] {
        int found = 0;
        int columns = 0;
        KV_getMatrixSizeFromJSON(jsonHandle, "table", &found, &columns);
        // Allocated within the round, so that this path pays for its storage as the table's
        // creation does.
        std::vector<double> values(static_cast<size_t>(found) * static_cast<size_t>(columns));
        KV_getDoubleMatrixFromJSON(jsonHandle, "table", values.data(), found, columns);
        Checksum sum;
        // Taken row by row with two columns, the last element but one is the last row's abscissa:
        // for 3 rows, values[4] of 6.
        sum.addValue(values[values.size() - 2]);
        return sum;
    });
    registerCase(group + "ini_create", rounds, smoke, [iniHandle] {
        void* table = KV_createINITable(iniHandle, "table", 1, 1);
        Checksum sum;
        sum.addValue(KV_getMaximumAbscissaFromINITable(table));
        KV_destroyINITable(table);
        return sum;
    });
    registerCase(group + "ini_arrays", rounds, smoke, [iniHandle] {
        // The length of "u" serves both lists, which writeFiles makes equally long. Only the
        // abscissa enters the checksum; "y" is read for its cost.
        int count = KV_getArraySizeFromINI(iniHandle, "u", "table");
        std::vector<double> abscissa(static_cast<size_t>(count));
        std::vector<double> y(static_cast<size_t>(count));
        KV_getDoubleArrayFromINI(iniHandle, "u", "table", abscissa.data(), count);
        KV_getDoubleArrayFromINI(iniHandle, "y", "table", y.data(), count);
        Checksum sum;
        sum.addValue(abscissa.back());
        return sum;
    });
    // The rounds capture the pointer, not a copy of the vector; it stays good because cases is
    // static.
    for (const std::vector<double>* lookups : {&cases.inOrder, &cases.atRandom}) {
        std::string order = lookups == &cases.inOrder ? "in_order" : "at_random";
        registerCase(group + "lookup_" + order, rounds, smoke, [lookups] {
            Checksum sum;
            for (double at : *lookups) {
                sum.addValue(oursValue(at));
            }
            return sum;
        });
        registerCase(group + "lookup_" + order + "_matrix", rounds, smoke, [lookups] {
            Checksum sum;
            for (double at : *lookups) {
                sum.addValue(matrixValue(cases.abscissa, cases.ordinate, at));
            }
            return sum;
        });
    }
    std::string shape = std::to_string(rows) + " rows";
    // The names must match the registered ones letter for letter. A creation round makes 1 table,
    // while a lookup round goes through as many lookups as there are rows, hence the differing
    // counts.
    return {
        {"tables create of " + shape +
             " from JSON rows through KV_createJSONTable vs "
             "KV_getMatrixSizeFromJSON + KV_getDoubleMatrixFromJSON",
         group + "json_create", group + "json_matrix", 1, "table"},
        {"tables create of " + shape +
             " from an INI section through KV_createINITable vs "
             "KV_getArraySizeFromINI + KV_getDoubleArrayFromINI of both lists",
         group + "ini_create", group + "ini_arrays", 1, "table"},
        {"tables lookup in order in " + shape +
             " through KV_getValueFromJSONTable vs binary "
             "search in the matrix",
         group + "lookup_in_order", group + "lookup_in_order_matrix", rows, "lookup"},
        {"tables lookup at random in " + shape +
             " through KV_getValueFromJSONTable vs binary "
             "search in the matrix",
         group + "lookup_at_random", group + "lookup_at_random_matrix", rows, "lookup"},
    };
}

// Final only after the benchmarks have run, since a round can still report a disagreement.
bool tableCasesAgree()
{
    return cases.agree;
}

// Belongs after the last benchmark, as the rounds use these handles. The pointers are not cleared,
// so it is meant to be called once.
void releaseTableCases()
{
    KV_destroyJSONTable(cases.table);
    KV_destroyJSON(cases.json);
    KV_destroyINI(cases.ini);
}
