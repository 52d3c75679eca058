// kvbench's table cases: a table of many rows made by the table exports and looked up in
// order and at random, against the same table read through the array getters (the matrix a
// model hands to the standard library's table blocks) and looked up by a binary search.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One line of the summary: ours against the matrix path.
struct TableFigure {
    std::string label;  // what is compared
    std::string ours;   // benchmark name of ours
    std::string peer;   // benchmark name of the matrix path
    size_t calls;       // calls per iteration of both, for a time per call; 1 for a create
    const char* per;    // what a time is given per
};

// Writes a JSON and an INI file of rows rows under scratch, makes the handles and registers
// the cases; rounds and smoke as for every case. Values are checked once, untimed, and every
// timed round against that: tableCasesAgree() tells whether all agreed.
std::vector<TableFigure> addTableCases(const std::string& scratch, size_t rows, int rounds,
                                       bool smoke);

bool tableCasesAgree();

// Releases the handles and tables of the cases.
void releaseTableCases();
