// KV_IniReader's exported functions and the section store they read.
#include "KV_IniReader.h"

#include "allocation.h"
#include "ini_reader.h"
#include "ini_scanner.h"
#include "modelica_utilities.h"

#include <cstdint>
#include <cstring>

namespace {

const char OUT_OF_MEMORY[] = "Memory allocation error\n";

// A new section gets room for as many entries as the one before it, since the sections of a
// file tend to be alike, within these bounds.
constexpr int32_t FEWEST_ENTRIES_RESERVED = 4;
constexpr int32_t MOST_ENTRIES_RESERVED = 64;

IniSection* addSection(IniHandle* handle, const char* name, size_t nameLength, int32_t capacity)
{
    char* nameCopy = copyToPool(&handle->names, name, nameLength);
    RecordArray* entries =
        nameCopy != nullptr ? createRecordArray(capacity, sizeof(IniEntry)) : nullptr;
    auto* section =
        entries != nullptr ? static_cast<IniSection*>(appendRecord(handle->sections)) : nullptr;
    if (section == nullptr) {
        destroyRecordArray(entries);
        return nullptr;
    }
    section->name = nameCopy;
    section->entries = entries;
    return section;
}

// Copies length bytes, from sizeof(Word) to twice that, as two words that may overlap.
template <typename Word>
void copyAsTwoWords(char* dest, const char* source, size_t length)
{
    Word head = 0;
    Word tail = 0;
    std::memcpy(&head, source, sizeof(Word));
    std::memcpy(&tail, source + length - sizeof(Word), sizeof(Word));
    std::memcpy(dest, &head, sizeof(Word));
    std::memcpy(dest + length - sizeof(Word), &tail, sizeof(Word));
}

// Copies length bytes and a terminator. Most keys and values are short, and a short one is
// copied without a call.
void copyText(char* dest, const char* source, size_t length)
{
    if (length >= 8 && length <= 16) {
        copyAsTwoWords<uint64_t>(dest, source, length);
    } else if (length >= 4 && length < 8) {
        copyAsTwoWords<uint32_t>(dest, source, length);
    } else {
        std::memcpy(dest, source, length);
    }
    dest[length] = '\0';
}

bool addEntry(StringPool* strings, RecordArray* entries, const IniEntryText* text)
{
    char* keyCopy = reserveInPool(strings, text->keyLength + text->valueLength + 2);
    auto* entry = keyCopy != nullptr ? static_cast<IniEntry*>(appendRecord(entries)) : nullptr;
    if (entry == nullptr) {
        return false;
    }
    copyText(keyCopy, text->key, text->keyLength);
    copyText(keyCopy + text->keyLength + 1, text->value, text->valueLength);
    entry->key = keyCopy;
    return true;
}

// Makes the section of entry the current one of the load: the one before it when a header
// named it again, else a new record. False when memory runs out.
bool enterSection(IniLoad* load, const IniEntryText* entry)
{
    RecordArray* sections = load->handle->sections;
    IniSection* current = load->currentSection >= 0
                              ? static_cast<IniSection*>(sections->items) + load->currentSection
                              : nullptr;
    load->headerLine = entry->headerLine;
    if (current != nullptr && std::strcmp(current->name, entry->section) == 0) {
        return true;
    }
    int32_t capacity = current != nullptr ? current->entries->count : 0;
    capacity = capacity < FEWEST_ENTRIES_RESERVED ? FEWEST_ENTRIES_RESERVED
               : capacity > MOST_ENTRIES_RESERVED ? MOST_ENTRIES_RESERVED
                                                  : capacity;
    current = addSection(load->handle, entry->section, entry->sectionLength, capacity);
    if (current == nullptr) {
        return false;
    }
    load->currentSection = sections->count - 1;
    load->entries = current->entries;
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
    IniEntry entryKey{const_cast<char*>(key)};
    auto* entry = static_cast<IniEntry*>(findRecord(found->entries, &entryKey, compareByKey));
    if (entry == nullptr) {
        ModelicaFormatError("Error when reading key \"%s\" from file \"%s\"\n", key,
                            handle->fileName);
    }
    return iniEntryValue(entry);
}

}  // namespace

int storeIniEntry(const IniEntryText* entry, void* userData)
{
    auto* load = static_cast<IniLoad*>(userData);
    // entries come in runs under one header, so the section is looked at only after a header
    if ((load->entries == nullptr || entry->headerLine != load->headerLine) &&
        !enterSection(load, entry)) {
        load->outOfMemory = true;
        return 0;
    }
    if (!addEntry(&load->handle->strings, load->entries, entry)) {
        load->outOfMemory = true;
        return 0;
    }
    return 1;
}

bool joinRepeatedSections(IniHandle* handle)
{
    RecordArray* sections = handle->sections;
    sortRecordArray(sections, compareByKey);  // stable: runs of one name stay in file order
    auto* records = static_cast<IniSection*>(sections->items);
    int32_t kept = 0;
    for (int32_t first = 0; first < sections->count;) {
        int32_t end = first + 1;
        int32_t total = records[first].entries->count;
        while (end < sections->count && compareByKey(&records[first], &records[end]) == 0) {
            total += records[end].entries->count;
            ++end;
        }
        RecordArray* entries = records[first].entries;
        if (!reserveRecords(entries, total)) {
            // close the gap left by the records joined so far, so each is held once
            std::memmove(&records[kept], &records[first],
                         static_cast<size_t>(sections->count - first) * sizeof(IniSection));
            sections->count = kept + (sections->count - first);
            return false;
        }
        for (int32_t later = first + 1; later < end; ++later) {
            RecordArray* moved = records[later].entries;
            std::memcpy(static_cast<IniEntry*>(entries->items) + entries->count, moved->items,
                        static_cast<size_t>(moved->count) * sizeof(IniEntry));
            entries->count += moved->count;
            moved->count = 0;  // the entries belong to the first record now
        }
        // the joined records go only after the moves succeeded, so a failure leaks nothing
        for (int32_t later = first + 1; later < end; ++later) {
            destroyRecordArray(records[later].entries);
        }
        records[kept++] = records[first];
        first = end;
    }
    sections->count = kept;
    return true;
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
            destroyRecordArray(sections[s].entries);
        }
        destroyRecordArray(handle->sections);
    }
    releaseStringPool(&handle->names);
    releaseStringPool(&handle->strings);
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
    initStringPool(&handle->names);
    initStringPool(&handle->strings);
    handle->fileName = duplicateText(path);
    if (handle->fileName != nullptr) {
        handle->sections = createRecordArray(1, sizeof(IniSection));
    }
    if (handle->sections == nullptr) {
        releaseIniHandle(handle);
        ModelicaError(OUT_OF_MEMORY);
    }
    IniLoad load{handle, -1, 0, nullptr, false};
    IniParseResult result = parseIniFile(path, storeIniEntry, &load);
    if (result == INI_PARSE_UNREADABLE) {
        releaseIniHandle(handle);
        ModelicaFormatError("Error: Cannot read \"%s\"\n", path);
    }
    // the locale object is made only once the file has been read
    if (result == INI_PARSE_DONE && !load.outOfMemory && joinRepeatedSections(handle)) {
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
