// KV_IniReader's exported functions: they run the reader's core and speak to the host.
#include "KV_IniReader.h"

#include "allocation.h"
#include "host_report.h"
#include "ini_reader.h"

namespace {

// The value text of key in section; reports the lookup's failure.
const char* valueOrReport(IniHandle* ini, const char* key, const char* section)
{
    const char* value = nullptr;
    ReadOutcome outcome = findIniValue(ini, key, section, &value);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(ini->host, outcome, ini->fileName);
    }
    return value;
}

}  // namespace

extern "C" {

void* KV_createINI(const char* path)
{
    return KV_createINIWithUtilities(path, nullptr);
}

void* KV_createINIWithUtilities(const char* path, const KV_ModelicaUtilities* utilities)
{
    ModelicaFunctions host = modelicaFunctionsOf(utilities);
    IniHandle* handle = createIniStore();
    if (handle == nullptr) {
        reportOutOfMemory(host);
    }
    handle->host = host;
    handle->fileName = duplicateText(path);
    if (handle->fileName == nullptr) {
        releaseIniHandle(handle);
        reportOutOfMemory(host);
    }
    ReadOutcome outcome = loadIniFile(handle, path, nullptr);
    // the locale object is made only once the file has been read
    if (outcome.kind == OUTCOME_OK) {
        handle->numericLocale = createNumericLocale();
        if (handle->numericLocale == nullptr) {
            outcome = failedWith(OUTCOME_NO_MEMORY);
        }
    }
    if (outcome.kind != OUTCOME_OK) {
        releaseIniHandle(handle);
        reportOutcome(host, outcome, path);
    }
    return handle;
}

void KV_destroyINI(void* handle)
{
    releaseIniHandle(static_cast<IniHandle*>(handle));
}

double KV_getDoubleFromINI(void* handle, const char* key, const char* section)
{
    if (handle == nullptr) {
        return 0.0;
    }
    auto* ini = static_cast<IniHandle*>(handle);
    return realOrReport(ini->host, valueOrReport(ini, key, section), ini->numericLocale,
                        ini->fileName);
}

int KV_getIntFromINI(void* handle, const char* key, const char* section)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* ini = static_cast<IniHandle*>(handle);
    return integerOrReport(ini->host, valueOrReport(ini, key, section), ini->numericLocale,
                           ini->fileName);
}

const char* KV_getStringFromINI(void* handle, const char* key, const char* section)
{
    if (handle == nullptr) {
        return "";
    }
    auto* ini = static_cast<IniHandle*>(handle);
    return copyToHostString(ini->host, valueOrReport(ini, key, section));
}

}  // extern "C"
