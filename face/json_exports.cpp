// KV_JsonReader's exported functions: each runs the JSON core and reports its outcome once.
#include "KV_JsonReader.h"

#include "allocation.h"
#include "host_report.h"
#include "json_reader.h"
#include "json_handle.h"
#include "null_arguments.h"

#include <cstring>

namespace {

// Reports outcome through the handle where it failed.
void reportFailure(const JsonHandle* json, const ReadOutcome& outcome)
{
    // As reportOutcome does not return, the exports below use their results without a further
    // test.
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(json->host, outcome, json->fileName);
    }
}

// A new handle of the store given, which takes over the store's storage; reports through
// host, releasing the storage first, when memory runs out. The copy of the file name lies in
// the handle's own block, after the record.
void* handleOf(const ModelicaFunctions& host, const char* fileName, const JsonStore& store)
{
    // Counts the terminator, so the memcpy below needs no separate step to end the string:
    // "p.json" takes 7 bytes.
    size_t nameSize = std::strlen(fileName) + 1;
    auto* handle = static_cast<JsonHandle*>(allocateMemory(sizeof(JsonHandle) + nameSize));
    if (handle == nullptr) {
        // store is const, while the release wants a pointer it may write through. The copy names
        // the same memory, so releasing it frees what the caller loaded. This has to happen before
        // the report, which does not return.
        HandleStorage storage = store.storage;
        releaseHandleStorage(&storage);
        reportOutOfMemory(host);
    }
    // From here the handle owns the storage, and KV_destroyJSON releases it. The caller's builder
    // or document still names the same memory and must not release it as well.
    handle->store = store;
    handle->host = host;
    handle->fileName = reinterpret_cast<char*>(handle + 1);
    std::memcpy(handle->fileName, fileName, nameSize);
    return handle;
}

}  // namespace

// The form picks the loader, and both branches end in handleOf with a store that records the form.
// Each fills one of the two roots and leaves the other empty, so later reads have to go by the
// form.
void* createJsonHandle(const char* fileName, JsonForm form, const ModelicaFunctions& host)
{
    fileName = textOrEmpty(fileName);
    if (form == JSON_FORM_DIALECT) {
        JsonBuilder builder;
        ReadOutcome outcome = loadJsonFile(&builder, fileName, nullptr);
        if (outcome.kind != OUTCOME_OK) {
            reportOutcome(host, outcome, fileName);
        }
        // A dialect store has its tree in builder.root; the standard value is an empty filler.
        return handleOf(
            host, fileName,
            JsonStore{JSON_FORM_DIALECT, builder.root, StandardValue{}, builder.storage});
    }
    // Must stay in scope until the report below is made, because a failed outcome refers to it.
    StandardDocument document;
    ReadOutcome outcome = loadStandardJsonFile(&document, fileName);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(host, outcome, fileName);  // its reason lies in document
    }
    // The reverse of the dialect case: the tree pointer is null and the root is a value held in
    // the store itself.
    return handleOf(host, fileName,
                    JsonStore{JSON_FORM_STANDARD, nullptr, document.root, document.storage});
}

extern "C" {

void* KV_createJSONWithUtilities(const char* fileName, const KV_ModelicaUtilities* utilities)
{
    ModelicaFunctions host{};
    // A table that is not taken yields a null handle, for which the getters below return zero, an
    // empty string or nothing.
    if (!takeUtilityTable(utilities, &host)) {
        return nullptr;
    }
    return createJsonHandle(fileName, JSON_FORM_DIALECT, host);
}

void* KV_createStandardJSONWithUtilities(const char* fileName,
                                         const KV_ModelicaUtilities* utilities)
{
    ModelicaFunctions host{};
    if (!takeUtilityTable(utilities, &host)) {
        return nullptr;
    }
    // Differs from the export above only in the form, which decides how the file is parsed and
    // which root the reads use.
    return createJsonHandle(fileName, JSON_FORM_STANDARD, host);
}

void KV_destroyJSON(void* handle)
{
    if (handle == nullptr) {
        return;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    // The record that describes the storage lies in the handle's block, so it is used before that
    // block is freed. The file name goes with the block.
    releaseHandleStorage(&json->store.storage);  // the tree or the document with it
    releaseMemory(json);
}

double KV_getDoubleFromJSON(void* handle, const char* elementPath)
{
    // Seen by the caller only with a null handle; a failed read does not get as far as the return.
    double value = 0.0;
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        reportFailure(json, readJsonReal(&json->store, textOrEmpty(elementPath), &value));
    }
    return value;
}

int KV_getIntFromJSON(void* handle, const char* elementPath)
{
    int value = 0;
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        reportFailure(json, readJsonInteger(&json->store, textOrEmpty(elementPath), &value));
    }
    return value;
}

const char* KV_getStringFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        // No handle means no host to allocate from, so a constant is returned in place of a tool
        // string.
        return "";
    }
    auto* json = static_cast<JsonHandle*>(handle);
    const char* text = nullptr;
    reportFailure(json, readJsonText(&json->store, textOrEmpty(elementPath), &text));
    // Reached only with text set. The copy belongs to the tool and stays valid whatever becomes of
    // the handle's storage.
    return copyToHostString(json->host, text);
}

int KV_hasElementInJSON(void* handle, const char* path)
{
    bool found = false;
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        // Absence comes back as found being false with a good outcome, while a failed outcome is
        // reported. The INI key test differs: there every failure just means 0.
        reportFailure(json, hasJsonElement(&json->store, textOrEmpty(path), &found));
    }
    return found ? 1 : 0;
}

int KV_getBooleanFromJSON(void* handle, const char* path)
{
    int value = 0;
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        reportFailure(json, readJsonBoolean(&json->store, textOrEmpty(path), &value));
    }
    return value;
}

int KV_getArraySizeFromJSON(void* handle, const char* path)
{
    // int32_t because the read writes the size through a pointer of that type.
    int32_t size = 0;
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        reportFailure(json, readJsonArraySize(&json->store, textOrEmpty(path), &size));
    }
    return size;
}

void KV_getDoubleArrayFromJSON(void* handle, const char* path, double* values, int n)
{
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        // Has to come first, since the read writes through values. If the check fails, the report
        // ends the call here.
        reportFailure(json, checkStorage(values, n, textOrEmpty(path)));
        reportFailure(json, readJsonRealArray(&json->store, textOrEmpty(path), values, n));
    }
}

void KV_getIntArrayFromJSON(void* handle, const char* path, int* values, int n)
{
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        reportFailure(json, checkStorage(values, n, textOrEmpty(path)));
        reportFailure(json, readJsonIntegerArray(&json->store, textOrEmpty(path), values, n));
    }
}

void KV_getBooleanArrayFromJSON(void* handle, const char* path, int* values, int n)
{
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        // The elements are ints holding truth values, so the storage is counted in ints.
        reportFailure(json, checkStorage(values, n, textOrEmpty(path)));
        reportFailure(json, readJsonBooleanArray(&json->store, textOrEmpty(path), values, n));
    }
}

void KV_getStringArrayFromJSON(void* handle, const char* path, const char** values, int n)
{
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        reportFailure(json, checkStorage(values, n, textOrEmpty(path)));
        // Each text is allocated through the handle's host and belongs to the tool. The allocator
        // keeps only a pointer to that host, which is enough as it is used during this call alone.
        reportFailure(json, readJsonTextArray(&json->store, textOrEmpty(path), values, n,
                                              hostTextAllocator(&json->host)));
    }
}

void KV_getMatrixSizeFromJSON(void* handle, const char* path, int* rows, int* columns)
{
    // Both stay 0 for a null handle, which therefore reports a table of 0 by 0.
    int32_t tableRows = 0;
    int32_t tableColumns = 0;
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        // One check covers both outputs: if either pointer is null, null is passed on; otherwise
        // rows stands for the two. With rows given and columns null, the check sees a null pointer
        // and a count of 1.
        reportFailure(json, checkStorage(rows == nullptr || columns == nullptr ? nullptr : rows, 1,
                                         textOrEmpty(path)));
        reportFailure(
            json, readJsonTableShape(&json->store, textOrEmpty(path), &tableRows, &tableColumns));
    }
    // Still tested here because a null handle skips the check above, so either pointer may be null
    // at this point.
    if (rows != nullptr) {
        *rows = tableRows;
    }
    if (columns != nullptr) {
        *columns = tableColumns;
    }
}

void KV_getDoubleMatrixFromJSON(void* handle, const char* path, double* values, int rows,
                                int columns)
{
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        // The product means something only for two positive sizes: -2 by -3 would look like 6
        // elements. Other sizes go on to the read as they are.
        if (rows > 0 && columns > 0) {
            // 1LL makes the multiplication 64-bit. 50000 by 50000 is 2500000000, more than a
            // 32-bit int can hold.
            reportFailure(json, checkStorage(values, 1LL * rows * columns, textOrEmpty(path)));
        }
        reportFailure(json,
                      readJsonRealTable(&json->store, textOrEmpty(path), values, rows, columns));
    }
}

void KV_getIntMatrixFromJSON(void* handle, const char* path, int* values, int rows, int columns)
{
    if (auto* json = static_cast<JsonHandle*>(handle)) {
        // Same guard as for the real matrix: 3 by 4 is checked as 12 ints, while 0 by 4 skips the
        // check and is left to the read.
        if (rows > 0 && columns > 0) {
            reportFailure(json, checkStorage(values, 1LL * rows * columns, textOrEmpty(path)));
        }
        reportFailure(json,
                      readJsonIntegerTable(&json->store, textOrEmpty(path), values, rows, columns));
    }
}

}  // extern "C"
