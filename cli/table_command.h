// kvread table: a table made from a file through the exports as a table block makes it, its
// columns printed at given abscissas, or a time table's events listed.
#pragma once

#include <vector>

struct TableRequest {
    const char* file;        // the parameter file
    bool json;               // standard JSON (else INI)
    bool dialect;            // JSON read in the dialect, whose tables the library refuses
    const char* where;       // the JSON path or the INI section
    bool timeTable;          // --time: a time table, else a 1-D table
    int smoothness;          // --smoothness, numbered as Modelica.Blocks.Types.Smoothness
    int extrapolation;       // --extrapolation, as Modelica.Blocks.Types.Extrapolation
    std::vector<double> at;  // --at: the abscissas to print the columns at
    bool events;             // --events: list the time events in (eventsFrom, eventsTo]
    double eventsFrom;       // after this
    double eventsTo;         // up to this
};

// Prints one line per abscissa, the abscissa and then every column's value, and then the
// events one a line. A report of the library ends kvread with its message (tool_host.cpp).
void printTable(const TableRequest& request);
