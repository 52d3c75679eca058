// KV_IniReader's exported functions: each runs the INI core and reports its outcome once.
#include "KV_IniReader.h"

#include "allocation.h"
#include "host_report.h"
#include "ini_reads.h"
#include "ini_handle.h"
#include "null_arguments.h"

#include <cstring>

namespace {

// Reports outcome through the handle where it failed.
void reportFailure(const IniHandle* ini, const ReadOutcome& outcome)
{
    // reportOutcome does not return, so code after a call of this function may take the read as
    // successful and its result as set.
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(ini->host, outcome, ini->fileName);
    }
}

// Releases a handle, complete or partly built.
void releaseHandle(IniHandle* ini)
{
    // The store pointer sits inside the handle's block, so the store has to go first. It is null
    // when createIniHandle comes here because no store could be made. The file name needs no
    // release of its own.
    releaseIniStore(ini->store);
    releaseMemory(ini);
}

}  // namespace

void* createIniHandle(const char* path, const ModelicaFunctions& host)
{
    // A null path becomes the empty one before strlen and memcpy read it.
    path = textOrEmpty(path);
    // the copy of the file name lies in the handle's own block, after the record
    size_t nameSize = std::strlen(path) + 1;
    // One allocation holds the record and the name: for the path "a.ini", nameSize is 6 and the
    // block is sizeof(IniHandle) + 6 bytes, with fileName pointing at the first byte after the
    // record.
    auto* handle = static_cast<IniHandle*>(allocateMemory(sizeof(IniHandle) + nameSize));
    if (handle == nullptr) {
        reportOutOfMemory(host);
    }
    *handle = IniHandle{createIniStore(), reinterpret_cast<char*>(handle + 1), host};
    std::memcpy(handle->fileName, path, nameSize);
    // Tested only after the whole record is filled, because releaseHandle reads the store pointer
    // from it.
    if (handle->store == nullptr) {
        releaseHandle(handle);
        reportOutOfMemory(host);
    }
    ReadOutcome outcome = loadIniFile(handle->store, path, nullptr);
    // The report does not return, so the handle must be released before it. For the same reason
    // the report takes the caller's host and path: the copies in the handle are gone by then.
    if (outcome.kind != OUTCOME_OK) {
        releaseHandle(handle);
        reportOutcome(host, outcome, path);
    }
    return handle;
}

extern "C" {

void* KV_createINIWithUtilities(const char* path, const KV_ModelicaUtilities* utilities)
{
    ModelicaFunctions host{};
    // When the table is not taken there is no handle, and the caller gets null. The other exports
    // accept that null and answer with a neutral value.
    if (!takeUtilityTable(utilities, &host)) {
        return nullptr;
    }
    // host is a local of this call, which is enough because the handle keeps its own copy.
    return createIniHandle(path, host);
}

void KV_destroyINI(void* handle)
{
    // A null handle, as a create call with a refused table gives, is ignored.
    if (handle != nullptr) {
        releaseHandle(static_cast<IniHandle*>(handle));
    }
}

double KV_getDoubleFromINI(void* handle, const char* key, const char* section)
{
    // This value is returned only for a null handle or after a successful read; a failed read
    // never reaches the return.
    double value = 0.0;
    if (auto* ini = static_cast<IniHandle*>(handle)) {
        reportFailure(ini, readIniReal(ini->store, textOrEmpty(key), textOrEmpty(section), &value));
    }
    return value;
}

int KV_getIntFromINI(void* handle, const char* key, const char* section)
{
    int value = 0;
    if (auto* ini = static_cast<IniHandle*>(handle)) {
        reportFailure(ini,
                      readIniInteger(ini->store, textOrEmpty(key), textOrEmpty(section), &value));
    }
    return value;
}

const char* KV_getStringFromINI(void* handle, const char* key, const char* section)
{
    if (handle == nullptr) {
        // Without a handle there are no host functions to allocate through, so this is a constant
        // string and not tool storage.
        return "";
    }
    auto* ini = static_cast<IniHandle*>(handle);
    const char* text = nullptr;
    reportFailure(ini, readIniText(ini->store, textOrEmpty(key), textOrEmpty(section), &text));
    // text is set here, since a failed read has ended in the report. The tool gets a copy and not
    // a pointer into the store, so the string does not depend on how long the handle lives.
    return copyToHostString(ini->host, text);
}

int KV_hasKeyInINI(void* handle, const char* key, const char* section)
{
    if (handle == nullptr) {
        return 0;
    }
    IniEntry* entry = nullptr;
    // Failures of every kind become 0 and nothing is reported, so a model can ask for a key that
    // may be missing. The entry found is not used.
    return findIniKey(static_cast<IniHandle*>(handle)->store, textOrEmpty(key),
                      textOrEmpty(section), &entry)
               .kind == OUTCOME_OK;
}

int KV_hasSectionInINI(void* handle, const char* section)
{
    if (handle == nullptr) {
        return 0;
    }
    return findIniSection(static_cast<IniHandle*>(handle)->store, textOrEmpty(section)) != nullptr;
}

int KV_getBooleanFromINI(void* handle, const char* key, const char* section)
{
    int value = 0;
    if (auto* ini = static_cast<IniHandle*>(handle)) {
        reportFailure(ini,
                      readIniBoolean(ini->store, textOrEmpty(key), textOrEmpty(section), &value));
    }
    return value;
}

int KV_getArraySizeFromINI(void* handle, const char* key, const char* section)
{
    // The read writes through an int32_t pointer, hence this type and not the int that is
    // returned.
    int32_t size = 0;
    if (auto* ini = static_cast<IniHandle*>(handle)) {
        reportFailure(ini,
                      readIniListSize(ini->store, textOrEmpty(key), textOrEmpty(section), &size));
    }
    return size;
}

void KV_getDoubleArrayFromINI(void* handle, const char* key, const char* section, double* values,
                              int n)
{
    if (auto* ini = static_cast<IniHandle*>(handle)) {
        // Checked before the read, which writes through values; a failed check does not return, so
        // the read is then never started.
        reportFailure(ini, checkStorage(values, n, textOrEmpty(key)));
        // Declared ahead of the read because a failed outcome may point into it until the report
        // is made. A text of up to 63 bytes fits with its terminator; one of 64 goes to the tool's
        // storage.
        MessageTextRoom room;
        room.host = &ini->host;
        reportFailure(ini, readIniRealList(ini->store, textOrEmpty(key), textOrEmpty(section),
                                           values, n, messageTextAllocator(&room)));
    }
}

void KV_getIntArrayFromINI(void* handle, const char* key, const char* section, int* values, int n)
{
    if (auto* ini = static_cast<IniHandle*>(handle)) {
        reportFailure(ini, checkStorage(values, n, textOrEmpty(key)));
        MessageTextRoom room;
        room.host = &ini->host;
        reportFailure(ini, readIniIntegerList(ini->store, textOrEmpty(key), textOrEmpty(section),
                                              values, n, messageTextAllocator(&room)));
    }
}

void KV_getBooleanArrayFromINI(void* handle, const char* key, const char* section, int* values,
                               int n)
{
    if (auto* ini = static_cast<IniHandle*>(handle)) {
        // Booleans are stored as ints, so n counts ints here.
        reportFailure(ini, checkStorage(values, n, textOrEmpty(key)));
        MessageTextRoom room;
        room.host = &ini->host;
        reportFailure(ini, readIniBooleanList(ini->store, textOrEmpty(key), textOrEmpty(section),
                                              values, n, messageTextAllocator(&room)));
    }
}

void KV_getStringArrayFromINI(void* handle, const char* key, const char* section,
                              const char** values, int n)
{
    if (auto* ini = static_cast<IniHandle*>(handle)) {
        reportFailure(ini, checkStorage(values, n, textOrEmpty(key)));
        // These texts outlive the call, so they need fresh tool storage for each. A
        // MessageTextRoom would not do: it lies on this stack and hands out the same 64 bytes
        // every time.
        reportFailure(ini, readIniTextList(ini->store, textOrEmpty(key), textOrEmpty(section),
                                           values, n, hostTextAllocator(&ini->host)));
    }
}

}  // extern "C"
