// Table objects of both libraries: made from gathered numbers, looked up, reported once.
#include "table_handle.h"

#include "null_arguments.h"

#include "allocation.h"
#include "host_report.h"

#include <cfloat>
#include <cstring>

namespace {

// A null table stays null through the cast, so each lookup tests the result before using it.
const TableHandle* tableOf(void* table)
{
    return static_cast<const TableHandle*>(table);
}

// Comes back only for OUTCOME_OK. After any other outcome the lookup that called it does not go on
// to return its value.
void reportFailure(const TableHandle* handle, const ReadOutcome& outcome)
{
    if (outcome.kind != OUTCOME_OK) {
        reportTableFailure(handle->host, outcome, handle->path, handle->fileName);
    }
}

}  // namespace

void reportTableFailure(const ModelicaFunctions& host, const ReadOutcome& outcome, const char* path,
                        const char* fileName)
{
    // outcome is const, so the subject is changed in a copy. Only a refused table is named by its
    // path; other failures, such as a failed lookup, keep the subject they came with.
    ReadOutcome named = outcome;
    if (named.kind == OUTCOME_TABLE_REFUSED) {
        named.subject = path;
    }
    reportOutcome(host, named, fileName);
}

TableHandle* makeTableHandle(const ModelicaFunctions& host, const char* fileName, const char* path,
                             GatheredTable* gathered, TableKind kind, int smoothness,
                             int extrapolation)
{
    Table* table = nullptr;
    TableReason reason;
    ReadOutcome outcome =
        createTable(tableNumbersOf(*gathered), kind, smoothness, extrapolation, &table, &reason);
    // Released before the outcome is checked, because the report below does not return and the
    // gathered numbers would leak.
    releaseGatheredTable(gathered);
    if (outcome.kind != OUTCOME_OK) {
        reportTableFailure(host, outcome, path, fileName);
    }
    // the record and copies of both texts in one block, released at once
    size_t fileNameSize = std::strlen(fileName) + 1;
    // Both sizes include the terminator: for "a.json" and "t.x" they are 7 and 4, so the block
    // holds the record and 11 bytes, with the path starting at texts + 7.
    size_t pathSize = std::strlen(path) + 1;
    auto* handle =
        static_cast<TableHandle*>(allocateMemory(sizeof(TableHandle) + fileNameSize + pathSize));
    // No handle owns the table yet, so it is destroyed here, before the report.
    if (handle == nullptr) {
        destroyTable(table);
        reportOutOfMemory(host);
    }
    // The texts start right after the record; char needs no alignment, so no padding is needed.
    // The record's text pointers point into this block and are valid only as long as it is.
    char* texts = reinterpret_cast<char*>(handle + 1);
    std::memcpy(texts, fileName, fileNameSize);
    std::memcpy(texts + fileNameSize, path, pathSize);
    *handle = TableHandle{table, texts, texts + fileNameSize, host};
    return handle;
}

void destroyTableHandle(void* table)
{
    if (table == nullptr) {
        return;
    }
    auto* handle = static_cast<TableHandle*>(table);
    // The table is an allocation of its own and goes first, while the record that points to it can
    // still be read. Both texts go with the block.
    destroyTable(handle->table);
    releaseMemory(handle);
}

double valueFromTableHandle(void* table, int column, double u)
{
    // This 0.0 is what a null table gives.
    double value = 0.0;
    if (const TableHandle* handle = tableOf(table)) {
        TableReason reason;
        reportFailure(handle, tableValue(*handle->table, column, u, &value, &reason));
    }
    return value;
}

double derivativeFromTableHandle(void* table, int column, double u, double der_u)
{
    double derivative = 0.0;
    if (const TableHandle* handle = tableOf(table)) {
        TableReason reason;
        reportFailure(handle,
                      tableDerivative(*handle->table, column, u, der_u, &derivative, &reason));
    }
    return derivative;
}

double minimumAbscissaOfTableHandle(void* table)
{
    const TableHandle* handle = tableOf(table);
    // Unlike the value lookups, this one has no outcome to report.
    return handle != nullptr ? minimumAbscissa(*handle->table) : 0.0;
}

double maximumAbscissaOfTableHandle(void* table)
{
    const TableHandle* handle = tableOf(table);
    return handle != nullptr ? maximumAbscissa(*handle->table) : 0.0;
}

double nextEventOfTableHandle(void* table, double u)
{
    const TableHandle* handle = tableOf(table);
    if (handle == nullptr) {
        return 0.0;
    }
    // a 1-D table's abscissa is no time: it has no time events
    if (handle->table->kind != TABLE_TIME) {
        return DBL_MAX;
    }
    return nextTableEvent(*handle->table, u, TIME_EVENTS_ALWAYS);
}

int columnOfTableHandle(void* table, const char* name)
{
    int column = 0;
    if (const TableHandle* handle = tableOf(table)) {
        TableReason reason;
        // A null name is looked up as the empty text.
        reportFailure(handle,
                      tableColumnNamed(*handle->table, textOrEmpty(name), &column, &reason));
    }
    return column;
}
