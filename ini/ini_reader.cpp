// KV_IniReader's exported functions and the section store they read.
#include "KV_IniReader.h"

#include "allocation.h"
#include "ini_reader.h"
#include "ini_scanner.h"
#include "modelica_utilities.h"

#include <cstring>

namespace {

const char OUT_OF_MEMORY[] = "Memory allocation error\n";

IniSection* addSection(RecordArray* sections, const char* name)
{
    char* nameCopy = duplicateText(name);
    RecordArray* entries = createRecordArray(4, sizeof(IniEntry));
    auto* section = nameCopy != nullptr && entries != nullptr
                        ? static_cast<IniSection*>(appendRecord(sections))
                        : nullptr;
    if (section == nullptr) {
        releaseMemory(nameCopy);
        destroyRecordArray(entries);
        return nullptr;
    }
    section->name = nameCopy;
    section->entries = entries;
    return section;
}

bool addEntry(RecordArray* entries, const char* key, const char* value)
{
    char* keyCopy = duplicateText(key);
    char* valueCopy = duplicateText(value);
    auto* entry = keyCopy != nullptr && valueCopy != nullptr
                      ? static_cast<IniEntry*>(appendRecord(entries))
                      : nullptr;
    if (entry == nullptr) {
        releaseMemory(keyCopy);
        releaseMemory(valueCopy);
        return false;
    }
    entry->key = keyCopy;
    entry->value = valueCopy;
    return true;
}

// The value text of key in section; reports the section or key error when there is none.
const char* findIniValue(IniHandle* handle, const char* key, const char* section)
{
    IniSection sectionKey{const_cast<char*>(section), nullptr};
    auto* found = static_cast<IniSection*>(findRecord(handle->sections, &sectionKey, compareByKey));
    if (found == nullptr) {
        if (section[0] == '\0') {
            ModelicaFormatError("Error when reading empty section from file \"%s\"\n",
                                handle->fileName);
        }
        ModelicaFormatError("Error when reading section \"%s\" from file \"%s\"\n", section,
                            handle->fileName);
    }
    IniEntry entryKey{const_cast<char*>(key), nullptr};
    auto* entry = static_cast<IniEntry*>(findRecord(found->entries, &entryKey, compareByKey));
    if (entry == nullptr) {
        ModelicaFormatError("Error when reading key \"%s\" from file \"%s\"\n", key,
                            handle->fileName);
    }
    return entry->value;
}

}  // namespace

int storeIniEntry(const char* section, const char* key, const char* value, void* userData)
{
    auto* load = static_cast<IniLoad*>(userData);
    RecordArray* sections = load->handle->sections;
    IniSection sectionKey{const_cast<char*>(section), nullptr};
    auto* found = static_cast<IniSection*>(findRecord(sections, &sectionKey, compareByKey));
    if (found == nullptr) {
        found = addSection(sections, section);
    }
    if (found == nullptr || !addEntry(found->entries, key, value)) {
        load->outOfMemory = true;
        return 0;
    }
    return 1;
}

void releaseIniHandle(IniHandle* handle)
{
    if (handle == nullptr) {
        return;
    }
    releaseMemory(handle->fileName);
    releaseNumericLocale(handle->numericLocale);
    if (handle->sections != nullptr) {
        auto* sections = static_cast<IniSection*>(handle->sections->items);
        for (int32_t s = 0; s < handle->sections->count; ++s) {
            releaseMemory(sections[s].name);
            auto* entries = static_cast<IniEntry*>(sections[s].entries->items);
            for (int32_t e = 0; e < sections[s].entries->count; ++e) {
                releaseMemory(entries[e].key);
                releaseMemory(entries[e].value);
            }
            destroyRecordArray(sections[s].entries);
        }
        destroyRecordArray(handle->sections);
    }
    releaseMemory(handle);
}

extern "C" {

void* KV_createINI(const char* path)
{
    auto* handle = static_cast<IniHandle*>(allocateMemory(sizeof(IniHandle)));
    if (handle == nullptr) {
        ModelicaError(OUT_OF_MEMORY);
    }
    handle->numericLocale = nullptr;
    handle->sections = nullptr;
    handle->fileName = duplicateText(path);
    if (handle->fileName != nullptr) {
        handle->sections = createRecordArray(1, sizeof(IniSection));
    }
    if (handle->sections == nullptr) {
        releaseIniHandle(handle);
        ModelicaError(OUT_OF_MEMORY);
    }
    IniLoad load{handle, false};
    IniParseResult result = parseIniFile(path, storeIniEntry, &load);
    if (result == INI_PARSE_UNREADABLE) {
        releaseIniHandle(handle);
        ModelicaFormatError("Error: Cannot read \"%s\"\n", path);
    }
    // the locale object is made only once the file has been read
    if (result == INI_PARSE_DONE && !load.outOfMemory) {
        handle->numericLocale = createNumericLocale();
    }
    if (handle->numericLocale == nullptr) {
        releaseIniHandle(handle);
        ModelicaError(OUT_OF_MEMORY);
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
    const char* value = findIniValue(ini, key, section);
    double number = 0.0;
    if (!readDouble(value, ini->numericLocale, &number)) {
        ModelicaFormatError("Error when reading double value \"%s\" from file \"%s\"\n", value,
                            ini->fileName);
    }
    return number;
}

int KV_getIntFromINI(void* handle, const char* key, const char* section)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* ini = static_cast<IniHandle*>(handle);
    const char* value = findIniValue(ini, key, section);
    int32_t number = 0;
    if (!readInt32(value, ini->numericLocale, &number)) {
        ModelicaFormatError("Error when reading int value \"%s\" from file \"%s\"\n", value,
                            ini->fileName);
    }
    return number;
}

const char* KV_getStringFromINI(void* handle, const char* key, const char* section)
{
    if (handle == nullptr) {
        return "";
    }
    const char* value = findIniValue(static_cast<IniHandle*>(handle), key, section);
    size_t length = std::strlen(value);
    char* copy = ModelicaAllocateString(length);
    std::memcpy(copy, value, length + 1);
    return copy;
}

}  // extern "C"
