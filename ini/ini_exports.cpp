// KV_IniReader's exported functions: they run the reader's core and speak to the host.
#include "KV_IniReader.h"

#include "allocation.h"
#include "host_report.h"
#include "ini_reader.h"
#include "ini_scanner.h"

#include <cstring>

namespace {

// An element of at most this many bytes is converted from a copy on the stack, a longer one
// from a block of its own.
constexpr size_t ELEMENT_ROOM = 64;

// A list of at most this many elements is converted on the stack before it is handed over,
// a longer one in a block of its own.
constexpr int LIST_ROOM = 256;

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

// The entry of key in section; reports the lookup's failure.
IniEntry* entryOrReport(IniHandle* ini, const char* key, const char* section)
{
    IniEntry* entry = nullptr;
    ReadOutcome outcome = findIniKey(ini, key, section, &entry);
    if (outcome.kind != OUTCOME_OK) {
        reportOutcome(ini->host, outcome, ini->fileName);
    }
    return entry;
}

// The entry of key in section when its list has n elements; reports the lookup's failure and
// a list of another length.
IniEntry* listOrReport(IniHandle* ini, const char* key, const char* section, int n)
{
    IniEntry* entry = entryOrReport(ini, key, section);
    int32_t count = iniListSizeOf(entry);
    if (count != n) {
        reportOutcome(ini->host, failedOnLength(key, -1, count, n), ini->fileName);
    }
    return entry;
}

// A terminated copy of element, unquoted, in room (ELEMENT_ROOM bytes) when it fits, else in a
// block from allocateMemory; none when memory runs out. Sets *length to the copy's bytes.
char* copyElement(const IniListElement& element, char* room, size_t* length)
{
    char* copy = element.length < ELEMENT_ROOM
                     ? room
                     : static_cast<char*>(allocateMemory(element.length + 1));
    if (copy != nullptr) {
        *length = copyValue(copy, element.text, element.length, element.length + 1, element.mode);
    }
    return copy;
}

// Converts the n elements of the list of key in section with convert(text, length, value),
// which tells whether an element's terminated text is a value of the kind, and hands them to
// values once every one has converted. Reports as listOrReport, and notConverted with the
// text of the first element that does not convert, after releasing what the call holds.
template <typename Value, typename Convert>
void readListOrReport(IniHandle* ini, const char* key, const char* section, Value* values,
                      int n, OutcomeKind notConverted, Convert convert)
{
    IniEntry* entry = listOrReport(ini, key, section, n);
    if (n == 0) {
        return;
    }
    Value room[LIST_ROOM];
    auto* converted = n <= LIST_ROOM
                          ? room
                          : static_cast<Value*>(allocateMemory(sizeof(Value) * size_t(n)));
    if (converted == nullptr) {
        reportOutOfMemory(ini->host);
    }
    IniListWalk walk = startIniList(iniEntryValue(entry), entry->quoted);
    IniListElement element{};
    for (int i = 0; nextIniListElement(&walk, &element); ++i) {
        char textRoom[ELEMENT_ROOM];
        size_t length = 0;
        char* text = copyElement(element, textRoom, &length);
        if (text != nullptr && convert(text, length, &converted[i])) {
            if (text != textRoom) {
                releaseMemory(text);
            }
            continue;
        }
        // the message outlives the blocks released before it: a long text goes in a copy
        // that the tool owns
        const char* shown = text == nullptr || text == textRoom
                                ? text
                                : copyToHostString(ini->host, text);
        if (text != textRoom) {
            releaseMemory(text);
        }
        if (converted != room) {
            releaseMemory(converted);
        }
        if (shown == nullptr) {
            reportOutOfMemory(ini->host);
        }
        reportOutcome(ini->host, failedWith(notConverted, shown), ini->fileName);
    }
    std::memcpy(values, converted, sizeof(Value) * size_t(n));
    if (converted != room) {
        releaseMemory(converted);
    }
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

int KV_hasKeyInINI(void* handle, const char* key, const char* section)
{
    if (handle == nullptr) {
        return 0;
    }
    IniEntry* entry = nullptr;
    return findIniKey(static_cast<IniHandle*>(handle), key, section, &entry).kind == OUTCOME_OK;
}

int KV_hasSectionInINI(void* handle, const char* section)
{
    if (handle == nullptr) {
        return 0;
    }
    return findIniSection(static_cast<IniHandle*>(handle), section) != nullptr;
}

int KV_getBooleanFromINI(void* handle, const char* key, const char* section)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* ini = static_cast<IniHandle*>(handle);
    const char* value = valueOrReport(ini, key, section);
    bool truth = false;
    if (!readIniBoolean(value, std::strlen(value), &truth)) {
        reportOutcome(ini->host, failedWith(OUTCOME_NOT_BOOLEAN, value), ini->fileName);
    }
    return truth;
}

int KV_getArraySizeFromINI(void* handle, const char* key, const char* section)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* ini = static_cast<IniHandle*>(handle);
    return iniListSizeOf(entryOrReport(ini, key, section));
}

void KV_getDoubleArrayFromINI(void* handle, const char* key, const char* section,
                              double* values, int n)
{
    if (handle == nullptr) {
        return;
    }
    auto* ini = static_cast<IniHandle*>(handle);
    NumericLocale locale = ini->numericLocale;
    readListOrReport(ini, key, section, values, n, OUTCOME_NOT_DOUBLE,
                     [locale](const char* text, size_t, double* value) {
                         return readDouble(text, locale, value);
                     });
}

void KV_getIntArrayFromINI(void* handle, const char* key, const char* section, int* values,
                           int n)
{
    if (handle == nullptr) {
        return;
    }
    auto* ini = static_cast<IniHandle*>(handle);
    NumericLocale locale = ini->numericLocale;
    readListOrReport(ini, key, section, values, n, OUTCOME_NOT_INT,
                     [locale](const char* text, size_t, int* value) {
                         int32_t number = 0;
                         bool converts = readInt32(text, locale, &number);
                         *value = number;
                         return converts;
                     });
}

void KV_getBooleanArrayFromINI(void* handle, const char* key, const char* section, int* values,
                               int n)
{
    if (handle == nullptr) {
        return;
    }
    readListOrReport(static_cast<IniHandle*>(handle), key, section, values, n,
                     OUTCOME_NOT_BOOLEAN, [](const char* text, size_t length, int* value) {
                         bool truth = false;
                         bool converts = readIniBoolean(text, length, &truth);
                         *value = truth;
                         return converts;
                     });
}

void KV_getStringArrayFromINI(void* handle, const char* key, const char* section,
                              const char** values, int n)
{
    if (handle == nullptr) {
        return;
    }
    auto* ini = static_cast<IniHandle*>(handle);
    // every element is a string: once the length agrees, nothing but the tool's storage can fail
    IniEntry* entry = listOrReport(ini, key, section, n);
    IniListWalk walk = startIniList(iniEntryValue(entry), entry->quoted);
    IniListElement element{};
    for (int i = 0; nextIniListElement(&walk, &element); ++i) {
        char* copy = allocateHostString(ini->host, element.length);
        copyValue(copy, element.text, element.length, element.length + 1, element.mode);
        values[i] = copy;
    }
}

}  // extern "C"
