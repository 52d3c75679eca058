// The typed reads of a loaded INI file, on the store's lookups and the list walk.
#include "ini_reads.h"

#include <cstring>

namespace {

// The entry of key in section when its list has n elements.
ReadOutcome findList(IniStore* store, const char* key, const char* section, int n, IniEntry** entry)
{
    ReadOutcome outcome = findIniKey(store, key, section, entry);
    if (outcome.kind != OUTCOME_OK) {
        return outcome;
    }
    int32_t count = iniListSizeOf(*entry);
    return count == n ? OUTCOME_DONE : failedOnLength(key, -1, count, n);
}

// The element's text as its own string: unquoted, terminated, in storage from allocator.
char* copyOfElement(const IniListElement& element, const TextAllocator& allocator)
{
    char* copy = allocator.allocate(allocator.context, element.length);
    copyValue(copy, element.text, element.length, element.length + 1, element.mode);
    return copy;
}

// Reads the n elements of the list of key in section with read(element, value), which tells
// whether the element is a value of the kind; notConverted names the first element that is
// not, its text copied by allocator.
template <typename Value, typename Read>
ReadOutcome readList(IniStore* store, const char* key, const char* section, Value* values, int n,
                     OutcomeKind notConverted, const TextAllocator& allocator, Read read)
{
    IniEntry* entry = nullptr;
    ReadOutcome outcome = findList(store, key, section, n, &entry);
    if (outcome.kind != OUTCOME_OK) {
        return outcome;
    }
    IniListWalk walk = startIniList(iniEntryValue(entry), entry->quoted);
    IniListElement element{};
    for (int i = 0; i < n && nextIniListElement(&walk, &element); ++i) {
        Value value{};
        if (!read(element, &value)) {
            ReadOutcome failed =
                failedAtValue(notConverted, copyOfElement(element, allocator), key, i, -1);
            failed.keyPath = true;
            return failed;
        }
        values[i] = value;
    }
    return OUTCOME_DONE;
}

// readList for a conversion convert(text, end, value) of an element's text, which runs on
// after end. An element is converted where it lies: the byte after it is a separator, a quote
// or the value's end, which no value takes in; one with a quote pair in it converts in neither
// form.
template <typename Value, typename Convert>
ReadOutcome convertList(IniStore* store, const char* key, const char* section, Value* values, int n,
                        OutcomeKind notConverted, const TextAllocator& allocator, Convert convert)
{
    return readList(store, key, section, values, n, notConverted, allocator,
                    [&convert](const IniListElement& element, Value* value) {
                        return convert(element.text, element.text + element.length, value);
                    });
}

// The value text of key in section converted by convert(text, value), which tells whether it
// converts; notConverted names the text where it does not.
template <typename Value, typename Convert>
ReadOutcome readConverted(IniStore* store, const char* key, const char* section, Value* value,
                          OutcomeKind notConverted, Convert convert)
{
    const char* text = nullptr;
    ReadOutcome outcome = findIniValue(store, key, section, &text);
    if (outcome.kind == OUTCOME_OK && !convert(text, value)) {
        outcome = failedWith(notConverted, text);
    }
    return outcome;
}

}  // namespace

ReadOutcome readIniText(IniStore* store, const char* key, const char* section, const char** text)
{
    return findIniValue(store, key, section, text);
}

ReadOutcome readIniReal(IniStore* store, const char* key, const char* section, double* value)
{
    return readConverted(store, key, section, value, OUTCOME_NOT_DOUBLE,
                         [](const char* text, double* real) { return readDouble(text, real); });
}

ReadOutcome readIniInteger(IniStore* store, const char* key, const char* section, int* value)
{
    return readConverted(store, key, section, value, OUTCOME_NOT_INT,
                         [](const char* text, int* integer) {
                             int32_t number = 0;
                             bool converts = readInt32(text, &number);
                             *integer = number;
                             return converts;
                         });
}

ReadOutcome readIniBoolean(IniStore* store, const char* key, const char* section, int* value)
{
    return readConverted(store, key, section, value, OUTCOME_NOT_BOOLEAN,
                         [](const char* text, int* truth) {
                             bool word = false;
                             bool converts = parseIniBooleanWord(text, std::strlen(text), &word);
                             *truth = word;
                             return converts;
                         });
}

ReadOutcome readIniListSize(IniStore* store, const char* key, const char* section, int32_t* size)
{
    IniEntry* entry = nullptr;
    ReadOutcome outcome = findIniKey(store, key, section, &entry);
    if (outcome.kind == OUTCOME_OK) {
        *size = iniListSizeOf(entry);
    }
    return outcome;
}

ReadOutcome readIniRealList(IniStore* store, const char* key, const char* section, double* values,
                            int n, const TextAllocator& allocator)
{
    return convertList(store, key, section, values, n, OUTCOME_NOT_DOUBLE, allocator,
                       [](const char* text, const char* end, double* value) {
                           return readDoubleUpTo(text, end, value);
                       });
}

ReadOutcome readIniIntegerList(IniStore* store, const char* key, const char* section, int* values,
                               int n, const TextAllocator& allocator)
{
    return convertList(store, key, section, values, n, OUTCOME_NOT_INT, allocator,
                       [](const char* text, const char* end, int* value) {
                           int32_t number = 0;
                           bool converts = readInt32UpTo(text, end, &number);
                           *value = number;
                           return converts;
                       });
}

ReadOutcome readIniBooleanList(IniStore* store, const char* key, const char* section, int* values,
                               int n, const TextAllocator& allocator)
{
    return convertList(store, key, section, values, n, OUTCOME_NOT_BOOLEAN, allocator,
                       [](const char* text, const char* end, int* value) {
                           bool truth = false;
                           bool converts =
                               parseIniBooleanWord(text, static_cast<size_t>(end - text), &truth);
                           *value = truth;
                           return converts;
                       });
}

ReadOutcome readIniTextList(IniStore* store, const char* key, const char* section,
                            const char** values, int n, const TextAllocator& allocator)
{
    // every element reads as a text: once the length agrees, nothing can fail
    return readList(store, key, section, values, n, OUTCOME_OK, allocator,
                    [&allocator](const IniListElement& element, const char** value) {
                        *value = copyOfElement(element, allocator);
                        return true;
                    });
}
