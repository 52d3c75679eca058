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

}  // extern "C"
