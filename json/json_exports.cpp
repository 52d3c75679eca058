// KV_JsonReader's exported functions: they run the reader's core and speak to the host.
#include "KV_JsonReader.h"

#include "allocation.h"
#include "host_report.h"
#include "json_reader.h"

namespace {

// The value text at elementPath, in either form; reports the lookup's failure.
const char* valueOrReport(const JsonHandle* json, const char* elementPath)
{
    const char* value = nullptr;
    ReadOutcome outcome = json->form == JSON_FORM_STANDARD
                              ? findStandardText(&json->document, elementPath, &value)
                              : findElementValue(json->root, elementPath, &value);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(json->host, outcome, json->fileName);
    }
    return value;
}

// A new handle of the form given, which takes over storage with the tree or the document in
// it; reports through host, releasing storage first, when memory runs out.
void* handleOf(const ModelicaFunctions& host, const char* fileName, JsonForm form, JsonNode* root,
               const StandardValue& document, HandleStorage* storage)
{
    auto* handle = static_cast<JsonHandle*>(allocateMemory(sizeof(JsonHandle)));
    if (handle == nullptr) {
        releaseHandleStorage(storage);
        reportOutOfMemory(host);
    }
    handle->form = form;
    handle->root = root;
    handle->document = document;
    handle->storage = *storage;
    handle->host = host;
    handle->fileName = duplicateText(fileName);
    handle->numericLocale = handle->fileName != nullptr ? createNumericLocale() : nullptr;
    if (handle->numericLocale == nullptr) {
        KV_destroyJSON(handle);
        reportOutOfMemory(host);
    }
    return handle;
}

// 1 for a JSON true, 0 for false; reports any other text.
int booleanOrReport(const JsonHandle* json, const char* text)
{
    int truth = 0;
    if (!readJsonBoolean(text, &truth)) {
        reportOutcome(json->host, failedWith(OUTCOME_NOT_BOOLEAN, text), json->fileName);
    }
    return truth;
}

// The standard document, in which arrays are looked for; on a dialect handle, whose tree keeps
// no array elements, reports the array message for path.
const StandardValue* arrayDocumentOrReport(const JsonHandle* json, const char* path)
{
    if (json->form != JSON_FORM_STANDARD) {
        reportOutcome(json->host, failedWith(OUTCOME_NOT_ARRAY, path), json->fileName);
    }
    return &json->document;
}

// The array at path; reports where there is none.
const StandardValue* arrayOrReport(const JsonHandle* json, const char* path)
{
    const StandardValue* array = nullptr;
    ReadOutcome outcome = findStandardArray(arrayDocumentOrReport(json, path), path, &array);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(json->host, outcome, json->fileName);
    }
    return array;
}

// Reports an array of length elements, at path or at its element row when that is 0 or more,
// where expected were asked for.
void checkLength(const JsonHandle* json, const char* path, int32_t row, uint32_t length,
                 int expected)
{
    if (expected < 0 || length != static_cast<uint32_t>(expected)) {
        reportOutcome(json->host,
                      failedOnLength(path, row, static_cast<int32_t>(length), expected),
                      json->fileName);
    }
}

// The text of element, element index (and within it innerIndex, when 0 or more) of the array
// at path, as the scalar getters read it; reports an object, an array or a string that holds
// U+0000.
const char* elementTextOrReport(const JsonHandle* json, const StandardValue& element,
                                const char* path, uint32_t index, int32_t innerIndex = -1)
{
    const char* text = nullptr;
    OutcomeKind kind = standardTextOf(&element, &text);
    if (kind != OUTCOME_OK) {
        ReadOutcome outcome = failedAtElement(kind, path, static_cast<int32_t>(index));
        outcome.innerElement = innerIndex;
        reportOutcome(json->host, outcome, json->fileName);
    }
    return text;
}

// Fills the n values with the elements of the array at path, each text converted by convert,
// which reports what does not convert.
template <typename Value, typename Convert>
void fillFromArray(void* handle, const char* path, Value* values, int n, Convert convert)
{
    if (handle == nullptr) {
        return;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    const StandardValue* array = arrayOrReport(json, path);
    checkLength(json, path, -1, array->length, n);
    for (uint32_t index = 0; index < array->length; ++index) {
        values[index] =
            convert(json, elementTextOrReport(json, array->elements[index], path, index));
    }
}

// Fills rows times columns values, row after row, with the numbers of the table at path.
template <typename Value, typename Convert>
void fillFromTable(void* handle, const char* path, Value* values, int rows, int columns,
                   Convert convert)
{
    if (handle == nullptr) {
        return;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    const StandardValue* table = arrayOrReport(json, path);
    checkLength(json, path, -1, table->length, rows);
    ReadOutcome shape = checkStandardRows(table, path, columns);
    if (shape.kind != OUTCOME_OK) {
        reportOutcome(json->host, shape, json->fileName);
    }
    Value* into = values;
    for (uint32_t row = 0; row < table->length; ++row) {
        const StandardValue& elements = table->elements[row];
        for (uint32_t column = 0; column < elements.length; ++column) {
            *into++ = convert(json, elementTextOrReport(json, elements.elements[column], path, row,
                                                        static_cast<int32_t>(column)));
        }
    }
}

// The conversions of an element's text, those of the scalar getters.
double realOf(const JsonHandle* json, const char* text)
{
    return realOrReport(json->host, text, json->numericLocale, json->fileName);
}

int integerOf(const JsonHandle* json, const char* text)
{
    return integerOrReport(json->host, text, json->numericLocale, json->fileName);
}

}  // namespace

extern "C" {

void* KV_createJSON(const char* fileName)
{
    return KV_createJSONWithUtilities(fileName, nullptr);
}

void* KV_createJSONWithUtilities(const char* fileName, const KV_ModelicaUtilities* utilities)
{
    ModelicaFunctions host = modelicaFunctionsOf(utilities);
    JsonBuilder builder;
    ReadOutcome outcome = loadJsonFile(&builder, fileName, nullptr);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(host, outcome, fileName);
    }
    return handleOf(host, fileName, JSON_FORM_DIALECT, builder.root, StandardValue{},
                    &builder.storage);
}

void* KV_createStandardJSON(const char* fileName)
{
    return KV_createStandardJSONWithUtilities(fileName, nullptr);
}

void* KV_createStandardJSONWithUtilities(const char* fileName,
                                         const KV_ModelicaUtilities* utilities)
{
    ModelicaFunctions host = modelicaFunctionsOf(utilities);
    StandardDocument document;
    ReadOutcome outcome = loadStandardJsonFile(&document, fileName);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(host, outcome, fileName);  // its reason lies in document
    }
    return handleOf(host, fileName, JSON_FORM_STANDARD, nullptr, document.root,
                    &document.storage);
}

void KV_destroyJSON(void* handle)
{
    if (handle == nullptr) {
        return;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    releaseMemory(json->fileName);
    releaseHandleStorage(&json->storage);  // the tree or the document with it
    releaseNumericLocale(json->numericLocale);
    releaseMemory(json);
}

double KV_getDoubleFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return 0.0;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    return realOrReport(json->host, valueOrReport(json, elementPath), json->numericLocale,
                        json->fileName);
}

int KV_getIntFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    return integerOrReport(json->host, valueOrReport(json, elementPath), json->numericLocale,
                           json->fileName);
}

const char* KV_getStringFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return "";
    }
    auto* json = static_cast<JsonHandle*>(handle);
    return copyToHostString(json->host, valueOrReport(json, elementPath));
}

int KV_hasElementInJSON(void* handle, const char* path)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    if (json->form == JSON_FORM_STANDARD) {
        const StandardValue* value = nullptr;
        ReadOutcome outcome = findStandardValue(&json->document, path, &value);
        if (outcome.kind == OUTCOME_NO_MEMORY) {
            reportOutOfMemory(json->host);
        }
        return outcome.kind == OUTCOME_OK ? 1 : 0;
    }
    bool found = false;
    if (hasDialectElement(json->root, path, &found).kind != OUTCOME_OK) {
        reportOutOfMemory(json->host);
    }
    return found ? 1 : 0;
}

int KV_getBooleanFromJSON(void* handle, const char* path)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    return booleanOrReport(json, valueOrReport(json, path));
}

int KV_getArraySizeFromJSON(void* handle, const char* path)
{
    if (handle == nullptr) {
        return 0;
    }
    return static_cast<int>(arrayOrReport(static_cast<JsonHandle*>(handle), path)->length);
}

void KV_getDoubleArrayFromJSON(void* handle, const char* path, double* values, int n)
{
    fillFromArray(handle, path, values, n, realOf);
}

void KV_getIntArrayFromJSON(void* handle, const char* path, int* values, int n)
{
    fillFromArray(handle, path, values, n, integerOf);
}

void KV_getBooleanArrayFromJSON(void* handle, const char* path, int* values, int n)
{
    fillFromArray(handle, path, values, n, booleanOrReport);
}

void KV_getStringArrayFromJSON(void* handle, const char* path, const char** values, int n)
{
    // every element is checked before the first string is allocated, so that a report leaves
    // none behind
    fillFromArray(handle, path, values, n,
                  [](const JsonHandle*, const char* text) { return text; });
    if (handle == nullptr) {
        return;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    for (int index = 0; index < n; ++index) {
        values[index] = copyToHostString(json->host, values[index]);
    }
}

void KV_getMatrixSizeFromJSON(void* handle, const char* path, int* rows, int* columns)
{
    *rows = 0;
    *columns = 0;
    if (handle == nullptr) {
        return;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    int32_t tableRows = 0;
    int32_t tableColumns = 0;
    ReadOutcome outcome = findStandardTableShape(arrayDocumentOrReport(json, path), path,
                                                 &tableRows, &tableColumns);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(json->host, outcome, json->fileName);
    }
    *rows = tableRows;
    *columns = tableColumns;
}

void KV_getDoubleMatrixFromJSON(void* handle, const char* path, double* values, int rows,
                                int columns)
{
    fillFromTable(handle, path, values, rows, columns, realOf);
}

void KV_getIntMatrixFromJSON(void* handle, const char* path, int* values, int rows, int columns)
{
    fillFromTable(handle, path, values, rows, columns, integerOf);
}

}  // extern "C"
