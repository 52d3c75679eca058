// KV_IniReader's exported functions: they run the reader's core and speak to the host.
#include "KV_IniReader.h"

#include "allocation.h"
#include "host_report.h"
#include "ini_reader.h"
#include "ini_scanner.h"

#include <cstring>

namespace {

// The text of an element that a message names is copied to the stack when it has fewer than
// this many bytes, else to storage from the tool.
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

// Reports that element is not a value of kind notConverted, naming its text unquoted, once
// the list's block (none: the list is on the stack) is released. The message needs the text
// terminated: a text too long for the stack is copied to storage that the tool owns, which
// the report leaves to the tool.
[[noreturn]] void reportElement(IniHandle* ini, const IniListElement& element,
                                OutcomeKind notConverted, void* listBlock)
{
    // the element lies in the stored value, not in the block
    releaseMemory(listBlock);
    char room[ELEMENT_ROOM];
    char* text =
        element.length < ELEMENT_ROOM ? room : allocateHostString(ini->host, element.length);
    copyValue(text, element.text, element.length, element.length + 1, element.mode);
    reportOutcome(ini->host, failedWith(notConverted, text), ini->fileName);
}

// Converts the n elements of the list of key in section with convert(text, end, value), which
// tells whether the text of an element, which runs on after end, is a value of the kind, and
// hands them to values once every one has converted. Reports as listOrReport, and
// notConverted with the text of the first element that does not convert.
template <typename Value, typename Convert>
void readListOrReport(IniHandle* ini, const char* key, const char* section, Value* values,
                      int n, OutcomeKind notConverted, Convert convert)
{
    IniEntry* entry = listOrReport(ini, key, section, n);
    if (n == 0) {
        return;
    }
    Value room[LIST_ROOM];
    Value* listBlock = nullptr;
    if (n > LIST_ROOM) {
        listBlock = static_cast<Value*>(allocateMemory(sizeof(Value) * static_cast<size_t>(n)));
        if (listBlock == nullptr) {
            reportOutOfMemory(ini->host);
        }
    }
    Value* converted = listBlock != nullptr ? listBlock : room;
    IniListWalk walk = startIniList(iniEntryValue(entry), entry->quoted);
    IniListElement element{};
    // an element is converted where it lies: the byte after it is a separator, a quote or the
    // value's end, which no value takes in; one with a quote pair in it converts in neither
    // form
    for (int i = 0; i < n && nextIniListElement(&walk, &element); ++i) {
        if (!convert(element.text, element.text + element.length, &converted[i])) {
            reportElement(ini, element, notConverted, listBlock);
        }
    }
    std::memcpy(values, converted, sizeof(Value) * static_cast<size_t>(n));
    releaseMemory(listBlock);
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
                     [locale](const char* text, const char* end, double* value) {
                         return readDoubleUpTo(text, end, locale, value);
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
                     [locale](const char* text, const char* end, int* value) {
                         int32_t number = 0;
                         bool converts = readInt32UpTo(text, end, locale, &number);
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
                     OUTCOME_NOT_BOOLEAN, [](const char* text, const char* end, int* value) {
                         bool truth = false;
                         bool converts =
                             readIniBoolean(text, static_cast<size_t>(end - text), &truth);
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
    for (int i = 0; i < n && nextIniListElement(&walk, &element); ++i) {
        char* copy = allocateHostString(ini->host, element.length);
        copyValue(copy, element.text, element.length, element.length + 1, element.mode);
        values[i] = copy;
    }
}

}  // extern "C"
