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
        reportOutcome(outcome, json->fileName);
    }
    return value;
}

}  // namespace

extern "C" {

void* KV_createJSON(const char* fileName)
{
    JsonBuilder builder;
    ReadOutcome outcome = loadJsonFile(&builder, fileName, nullptr);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(outcome, fileName);
    }
    auto* handle = static_cast<JsonHandle*>(allocateMemory(sizeof(JsonHandle)));
    if (handle == nullptr) {
        releaseHandleStorage(&builder.storage);
        reportOutOfMemory();
    }
    handle->form = JSON_FORM_DIALECT;
    handle->root = builder.root;
    handle->storage = builder.storage;
    handle->fileName = duplicateText(fileName);
    handle->numericLocale = handle->fileName != nullptr ? createNumericLocale() : nullptr;
    if (handle->numericLocale == nullptr) {
        KV_destroyJSON(handle);
        reportOutOfMemory();
    }
    return handle;
}

void* KV_createStandardJSON(const char* fileName)
{
    StandardDocument document;
    ReadOutcome outcome = loadStandardJsonFile(&document, fileName);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(outcome, fileName);  // its reason lies in document
    }
    auto* handle = static_cast<JsonHandle*>(allocateMemory(sizeof(JsonHandle)));
    if (handle == nullptr) {
        releaseHandleStorage(&document.storage);
        reportOutOfMemory();
    }
    handle->form = JSON_FORM_STANDARD;
    handle->root = nullptr;
    handle->document = document.root;
    handle->storage = document.storage;
    handle->fileName = duplicateText(fileName);
    handle->numericLocale = handle->fileName != nullptr ? createNumericLocale() : nullptr;
    if (handle->numericLocale == nullptr) {
        KV_destroyJSON(handle);
        reportOutOfMemory();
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
    return realOrReport(valueOrReport(json, elementPath), json->numericLocale, json->fileName);
}

int KV_getIntFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    return integerOrReport(valueOrReport(json, elementPath), json->numericLocale, json->fileName);
}

const char* KV_getStringFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return "";
    }
    return copyToHostString(valueOrReport(static_cast<JsonHandle*>(handle), elementPath));
}

}  // extern "C"
