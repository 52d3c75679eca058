// A table of numbers with its abscissa in column 1, interpolated as the table blocks of the
// Modelica Standard Library do: a 1-D table (CombiTable1Ds) or a time table (CombiTimeTable),
// six smoothness modes and four extrapolations numbered as the library's enumerations. Made
// once from a copy of the numbers (spline slopes and coefficients computed then), read by any
// number of threads at once. Knows no host: every failure is an outcome (table_reason.h).
#pragma once

#include "read_outcome.h"
#include "table_reason.h"

#include <cstddef>
#include <cstdint>

enum TableKind {
    TABLE_ONE_DIMENSIONAL,  // the abscissa strictly increases
    TABLE_TIME,             // the abscissa never decreases; two equal successive values mark a jump
};

// Modelica.Blocks.Types.Smoothness
enum Smoothness {
    SMOOTHNESS_LINEAR_SEGMENTS = 1,
    SMOOTHNESS_CONTINUOUS_DERIVATIVE = 2,            // Akima's slopes
    SMOOTHNESS_CONSTANT_SEGMENTS = 3,                // the value of the row at or before u
    SMOOTHNESS_MONOTONE_CONTINUOUS_DERIVATIVE1 = 4,  // Fritsch and Butland's slopes
    SMOOTHNESS_MONOTONE_CONTINUOUS_DERIVATIVE2 = 5,  // Steffen's slopes
    SMOOTHNESS_MODIFIED_CONTINUOUS_DERIVATIVE = 6,   // the modified Akima slopes
};

// Modelica.Blocks.Types.Extrapolation
enum Extrapolation {
    EXTRAPOLATION_HOLD_LAST_POINT = 1,
    EXTRAPOLATION_LAST_TWO_POINTS = 2,   // on the line of the end's value and slope
    EXTRAPOLATION_PERIODIC = 3,          // the range repeats, its start following its end
    EXTRAPOLATION_NO_EXTRAPOLATION = 4,  // a u outside the range is refused
};

// Modelica.Blocks.Types.TimeEvents: which abscissas of a time table are time events.
enum TimeEvents {
    TIME_EVENTS_ALWAYS = 1,  // where the interpolation changes its polynomial: every abscissa
                             // of linear or constant segments or of a periodic table, the
                             // ends of a smooth one
    TIME_EVENTS_AT_DISCONTINUITIES = 2,  // where the value jumps: the jumps, every abscissa of
                                         // constant segments, the ends of each period
    TIME_EVENTS_NONE = 3,
};

// The numbers a table is made from, as a face gathers them from a file; borrowed.
struct TableNumbers {
    const double* values;      // column-major: row r (from 0) of column c (from 0) at
                               // values[c * rowCount + r]; column 0 is the abscissa
    int32_t rowCount;          // 1 or more
    int32_t columnCount;       // 2 or more
    const char* const* names;  // columnCount NUL-terminated names, or none
};

// Numbers a face gathered from a file for createTable (tableNumbersOf), owned by the caller.
struct GatheredTable {
    double* values;       // owned: column-major, as in TableNumbers
    int32_t rowCount;     // 1 or more once gathered
    int32_t columnCount;  // 2 or more once gathered
    const char** names;   // owned array of columnCount names, the texts borrowed from the
                          // file's store (they must live until createTable copied them); or
                          // none
};

inline TableNumbers tableNumbersOf(const GatheredTable& gathered)
{
    return {gathered.values, gathered.rowCount, gathered.columnCount, gathered.names};
}

// Allocates room for rows * columns numbers and, when named, columns names, in *gathered;
// false when memory runs out, with nothing allocated.
bool allocateGatheredTable(GatheredTable* gathered, int32_t rows, int32_t columns, bool named);

// Releases what gathered owns and empties it.
void releaseGatheredTable(GatheredTable* gathered);

struct Table {
    TableKind kind;               // which abscissa rules it was made under
    Smoothness smoothness;        // how it interpolates between rows
    Extrapolation extrapolation;  // what it gives outside [minimum, maximum]
    int32_t rowCount;             // 1 or more
    int32_t columnCount;          // 2 or more, the abscissa included
    double* values;               // owned: columnCount * rowCount, as in TableNumbers
    double* coefficients;         // owned, smooth modes only (else none): per column three
                                  // blocks of rowCount, the slope at each row and the
                                  // quadratic and cubic coefficients of the interval it starts
    double* jumps;                // owned: the abscissas of the jumps, jumpCount of them, or none
    int32_t jumpCount;            // jumps of a time table; 0 for a 1-D one
    char** names;                 // owned: columnCount names in one block after the pointers,
                                  // or none
    size_t lastInterval;          // where the last lookup ended: a hint only, read and written
                                  // atomically (relaxed), so that threads may share the table
};

// Makes *table from a copy of numbers, which the caller keeps. smoothness and extrapolation are
// the library's numbers (1 to 6, 1 to 4). OUTCOME_TABLE_REFUSED with the reason (in *reason)
// for numbers that are no table of the kind, or a smoothness or extrapolation that does not
// exist or does not fit; OUTCOME_NO_MEMORY. On failure nothing stays allocated and *table is
// untouched. The outcome's subject is none; the caller names the path.
ReadOutcome createTable(const TableNumbers& numbers, TableKind kind, int smoothness,
                        int extrapolation, Table** table, TableReason* reason);

// Releases table and all it owns; none does nothing.
void destroyTable(Table* table);

// The value of column `column` (from 1; 1 is the abscissa itself) at u, in *value.
// OUTCOME_TABLE_REFUSED for a column that does not exist, or with NoExtrapolation a u outside
// the range. At an abscissa the interval that starts there counts (the last one at the end);
// at a time table's jump, the row after it.
ReadOutcome tableValue(const Table& table, int column, double u, double* value,
                       TableReason* reason);

// The time derivative of tableValue for an abscissa that changes at der_u: d value / du times
// der_u, in *derivative; the same refusals.
ReadOutcome tableDerivative(const Table& table, int column, double u, double der_u,
                            double* derivative, TableReason* reason);

double minimumAbscissa(const Table& table);
double maximumAbscissa(const Table& table);

// The first time event of a time table after u (strictly), or DBL_MAX where there is none.
double nextTableEvent(const Table& table, double u, TimeEvents events);

// The column (from 1) named name in *column, of columns with equal names the last, as a file's
// later key counts. OUTCOME_TABLE_REFUSED when the table has no names or none is name.
ReadOutcome tableColumnNamed(const Table& table, const char* name, int* column,
                             TableReason* reason);
