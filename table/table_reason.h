// Why a table cannot be made from a file's numbers, or why it refuses a lookup: the reasons'
// texts, in one table, and the outcome that carries one. The message is
// "Error when reading table "<path>" from file "<file>": <reason>\n" (read_outcome.h). Rows
// and columns count from 1, as a modeller counts them in a file and as the table functions
// number the columns; column 1 is the abscissa.
#pragma once

#include "read_outcome.h"

#include <cstdint>

enum TableReasonKind {
    REASON_NO_ROWS,             // "no rows": [] or an object of empty arrays
    REASON_FEW_COLUMNS,         // "fewer than 2 columns": [[1], [2]]
    REASON_ROW_LENGTH,          // "row 3 has 2 elements, 3 expected": [[0,1,2],[1,2,3],[2,3]]
    REASON_COLUMN_LENGTH,       // "column "head" has 2 elements, 3 expected": {"q":[0,1,2],
                                // "head":[1,2]}
    REASON_COLUMN_TEXT,         // "column "head" holds a text": {"q":[0,1],"head":[1,"x"]}
    REASON_ROW_TEXT,            // "row 2 holds a text in column 2": [[0,1],[1,"x"]]
    REASON_NOT_NUMBERS,         // "row 2 is not an array of numbers": [[0,1],3]
    REASON_COLUMN_NOT_NUMBERS,  // "column "head" is not an array of numbers": {"q":[0],"head":1}
    REASON_NOT_FINITE,          // "row 2 holds a value that is not finite in column 2": 1e999
    REASON_ABSCISSA_DECREASES,  // "the abscissa decreases at row 4": 0, 1, 2, 1.5
    REASON_ABSCISSA_REPEATS,    // "the abscissa repeats at row 3": a 1-D table's 0, 1, 1
    REASON_ABSCISSA_THIRD,      // "the abscissa repeats a second time at row 4": a time table's
                                // 0, 1, 1, 1 (two equal values mark one jump)
    REASON_SMOOTH_JUMP,         // "smoothness 2 cannot interpolate across the jump at row 3"
    REASON_SMOOTHNESS,          // "there is no smoothness 7 (1 to 6)"
    REASON_EXTRAPOLATION,       // "there is no extrapolation 0 (1 to 4)"
    REASON_NO_PERIOD,           // "periodic extrapolation needs an abscissa that spans a
                                // range": a time table of the rows [0,1] and [0,2]
    REASON_OUTSIDE_RANGE,       // "the abscissa 7.5 is outside the table's range [0, 5]":
                                // NoExtrapolation and u beyond the ends
    REASON_NO_COLUMN,           // "there is no column 4 (the table has 3)"
    REASON_NO_COLUMN_NAMED,     // "there is no column named "flow""
    REASON_NO_NAMES,            // "the table's columns have no names": a table of rows
    REASON_NOT_TABLE,           // "neither an array of rows nor an object of columns": 5
    REASON_DIALECT,             // "a table is read from a file read as standard JSON": any path
                                // of a file read in the dialect, which keeps no arrays
};

// The text of a reason, for the message's end: large enough for any of the texts above with
// a column name cut at 200 bytes.
struct TableReason {
    char text[320];
};

// OUTCOME_TABLE_REFUSED with reason's text as the reason. The integers and the name fill the
// kind's text in the order it names them (rows and columns as counted from 1); the numbers
// are u and the range's ends. Unused ones are ignored.
ReadOutcome refuseTable(TableReason* reason, TableReasonKind kind, int64_t first = 0,
                        int64_t second = 0, int64_t third = 0);
ReadOutcome refuseTableNamed(TableReason* reason, TableReasonKind kind, const char* name,
                             int64_t first = 0, int64_t second = 0);
ReadOutcome refuseTableOutside(TableReason* reason, double u, double minimum, double maximum);
