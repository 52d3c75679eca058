// The table object both libraries hand to the host: a Table made from a file, with what its
// messages need, kept apart from the file's handle so that it may outlive it. The lookups are
// shared by both libraries' exports and report each outcome once.
#pragma once

#include "modelica_functions.h"
#include "table.h"

struct TableHandle {
    Table* table;            // owned: the numbers, their slopes and the names
    const char* fileName;    // names the file in messages; owned, in the handle's own block
    const char* path;        // the JSON path or INI section the table was made from; the same
    ModelicaFunctions host;  // a copy of the file handle's functions, which it reports through
};

// Makes a table handle of the numbers gathered from fileName at path and releases gathered,
// whatever happens. Reports a refused table (naming path) or a memory failure through host,
// with nothing left allocated.
TableHandle* makeTableHandle(const ModelicaFunctions& host, const char* fileName, const char* path,
                             GatheredTable* gathered, TableKind kind, int smoothness,
                             int extrapolation);

// Reports outcome, which failed, through the file handle's functions, naming path and fileName.
[[noreturn]] void reportTableFailure(const ModelicaFunctions& host, const ReadOutcome& outcome,
                                     const char* path, const char* fileName);

// The lookups of the exports; a null table does nothing and gives 0. Refusals (a column that
// does not exist, NoExtrapolation outside the range, a name the table lacks) are reported.
void destroyTableHandle(void* table);
double valueFromTableHandle(void* table, int column, double u);
double derivativeFromTableHandle(void* table, int column, double u, double der_u);
double minimumAbscissaOfTableHandle(void* table);
double maximumAbscissaOfTableHandle(void* table);
double nextEventOfTableHandle(void* table, double u);
int columnOfTableHandle(void* table, const char* name);
