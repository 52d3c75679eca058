// KV_JsonReader's exported functions: they run the reader's core and speak to the host.
#include "KV_JsonReader.h"

#include "allocation.h"
#include "host_report.h"
#include "json_reader.h"

namespace {

// The value text at elementPath; reports the lookup's failure.
const char* valueOrReport(const JsonHandle* json, const char* elementPath)
{
    const char* value = nullptr;
    ReadOutcome outcome = findElementValue(json->root, elementPath, &value);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(json->host, outcome, json->fileName);
    }
    return value;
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
    auto* handle = static_cast<JsonHandle*>(allocateMemory(sizeof(JsonHandle)));
    if (handle == nullptr) {
        releaseHandleStorage(&builder.storage);
        reportOutOfMemory(host);
    }
    handle->root = builder.root;
    handle->storage = builder.storage;
    handle->host = host;
    handle->fileName = duplicateText(fileName);
    handle->numericLocale = handle->fileName != nullptr ? createNumericLocale() : nullptr;
    if (handle->numericLocale == nullptr) {
        KV_destroyJSON(handle);
        reportOutOfMemory(host);
    }
    return handle;
}

void KV_destroyJSON(void* handle)
{
    if (handle == nullptr) {
        return;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    releaseMemory(json->fileName);
    releaseHandleStorage(&json->storage);  // the tree with it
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
