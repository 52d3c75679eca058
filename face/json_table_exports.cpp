// KV_JsonReader's table exports: a table gathered from a standard JSON handle's value at a
// path, then looked up through the table object alone.
#include "KV_JsonReader.h"

#include "json_handle.h"
#include "json_table.h"
#include "null_arguments.h"
#include "table_handle.h"

namespace {

// Both create exports come here and differ only in kind. The value is found, its numbers gathered,
// and the result handed to makeTableHandle. A failure on the way ends in reportTableFailure, which
// does not return, so later steps run only after success.
void* createTableOf(void* handle, const char* path, TableKind kind, int smoothness,
                    int extrapolation)
{
    // The cast is unchecked: handle must be null or come from createJsonHandle.
    auto* json = static_cast<JsonHandle*>(handle);
    if (json == nullptr) {
        return nullptr;
    }
    const char* tablePath = textOrEmpty(path);
    TableReason reason;
    if (json->store.form != JSON_FORM_STANDARD) {
        reportTableFailure(json->host, refuseTable(&reason, REASON_DIALECT), tablePath,
                           json->fileName);
    }
    const StandardValue* value = nullptr;
    ReadOutcome outcome = findStandardValue(&json->store.document, tablePath, &value);
    // Starts empty and is filled only when the lookup succeeded, so value is not used after a
    // failed one and the single check below covers both steps.
    GatheredTable gathered{};
    if (outcome.kind == OUTCOME_OK) {
        outcome = gatherStandardTable(value, &gathered, &reason);
    }
    if (outcome.kind != OUTCOME_OK) {
        reportTableFailure(json->host, outcome, tablePath, json->fileName);
    }
    // makeTableHandle releases gathered even when it fails, so nothing is released here. It copies
    // both texts and the host functions, which lets the table outlive path and the JSON handle.
    return makeTableHandle(json->host, json->fileName, tablePath, &gathered, kind, smoothness,
                           extrapolation);
}

}  // namespace

extern "C" {

void* KV_createJSONTable(void* handle, const char* path, int smoothness, int extrapolation)
{
    return createTableOf(handle, path, TABLE_ONE_DIMENSIONAL, smoothness, extrapolation);
}

void* KV_createJSONTimeTable(void* handle, const char* path, int smoothness, int extrapolation)
{
    return createTableOf(handle, path, TABLE_TIME, smoothness, extrapolation);
}

void KV_destroyJSONTable(void* table)
{
    destroyTableHandle(table);
}

double KV_getValueFromJSONTable(void* table, int column, double u)
{
    return valueFromTableHandle(table, column, u);
}

double KV_getDerivativeFromJSONTable(void* table, int column, double u, double der_u)
{
    return derivativeFromTableHandle(table, column, u, der_u);
}

double KV_getMinimumAbscissaFromJSONTable(void* table)
{
    return minimumAbscissaOfTableHandle(table);
}

double KV_getMaximumAbscissaFromJSONTable(void* table)
{
    return maximumAbscissaOfTableHandle(table);
}

// A table from KV_createJSONTable gives DBL_MAX here, whatever u is.
double KV_getNextEventFromJSONTable(void* table, double u)
{
    return nextEventOfTableHandle(table, u);
}

int KV_getColumnFromJSONTable(void* table, const char* name)
{
    return columnOfTableHandle(table, name);
}

}  // extern "C"
