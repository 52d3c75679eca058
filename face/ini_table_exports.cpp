// KV_IniReader's table exports: a table gathered from an INI handle's section, then looked up
// through the table object alone.
#include "KV_IniReader.h"

#include "ini_handle.h"
#include "ini_table.h"
#include "null_arguments.h"
#include "table_handle.h"

namespace {

// Both create exports come here and differ only in kind. The section is looked up, its table
// gathered, and the result handed to makeTableHandle; a null handle gives a null table.
void* createTableOf(void* handle, const char* section, TableKind kind, int smoothness,
                    int extrapolation)
{
    auto* ini = static_cast<IniHandle*>(handle);
    if (ini == nullptr) {
        return nullptr;
    }
    const char* name = textOrEmpty(section);
    IniSection* found = nullptr;
    // Kept beside outcome at function level, so that what the gathering writes here still exists
    // when the failure is reported below.
    TableReason reason;
    GatheredTable gathered{};
    ReadOutcome outcome = lookUpIniSection(ini->store, name, &found);
    // Gathering needs the section that the lookup found, so it is skipped after a failed lookup.
    // Either failure then leaves through the one report below.
    if (outcome.kind == OUTCOME_OK) {
        outcome = gatherIniTable(ini->store, found, &gathered, &reason);
    }
    if (outcome.kind != OUTCOME_OK) {
        reportTableFailure(ini->host, outcome, name, ini->fileName);
    }
    // kvread destroys the INI handle straight after creating the table and goes on using the
    // table, so the table must not depend on the handle or its store staying alive.
    return makeTableHandle(ini->host, ini->fileName, name, &gathered, kind, smoothness,
                           extrapolation);
}

}  // namespace

extern "C" {

void* KV_createINITable(void* handle, const char* section, int smoothness, int extrapolation)
{
    return createTableOf(handle, section, TABLE_ONE_DIMENSIONAL, smoothness, extrapolation);
}

void* KV_createINITimeTable(void* handle, const char* section, int smoothness, int extrapolation)
{
    return createTableOf(handle, section, TABLE_TIME, smoothness, extrapolation);
}

void KV_destroyINITable(void* table)
{
    // Serves tables of both kinds, as both are made by makeTableHandle.
    destroyTableHandle(table);
}

double KV_getValueFromINITable(void* table, int column, double u)
{
    return valueFromTableHandle(table, column, u);
}

double KV_getDerivativeFromINITable(void* table, int column, double u, double der_u)
{
    return derivativeFromTableHandle(table, column, u, der_u);
}

double KV_getMinimumAbscissaFromINITable(void* table)
{
    return minimumAbscissaOfTableHandle(table);
}

double KV_getMaximumAbscissaFromINITable(void* table)
{
    return maximumAbscissaOfTableHandle(table);
}

double KV_getNextEventFromINITable(void* table, double u)
{
    // kvread lists events by passing each result back as the next u and stops at DBL_MAX, so a
    // result equal to u would make it repeat that event.
    return nextEventOfTableHandle(table, u);
}

int KV_getColumnFromINITable(void* table, const char* name)
{
    return columnOfTableHandle(table, name);
}

}  // extern "C"
