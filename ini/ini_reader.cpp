// The INI reader's core: the section store, filled from the line scanner, and its lookups.
#include "ini_reader.h"

#include "allocation.h"
#include "ini_scanner.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Room for the entries of a small file in the block of the entry array itself.
constexpr int32_t FIRST_ENTRIES_RESERVED = 16;

// A new section record whose stretch of entries starts at the end of the store's entries.
IniSection* addSection(IniStore* store, const char* name, size_t nameLength)
{
    char* nameCopy = copyToStorage(&store->names, name, nameLength);
    auto* section =
        nameCopy != nullptr ? static_cast<IniSection*>(appendRecord(store->sections)) : nullptr;
    if (section == nullptr) {
        return nullptr;
    }
    *section = IniSection{nameCopy, store->entries->count, 0, nullptr};
    return section;
}

bool addEntry(HandleStorage* strings, RecordArray* entries, const IniEntryText* text)
{
    char* keyCopy = reserveInStorage(strings, text->keyLength + text->valueLength + 2);
    auto* entry = keyCopy != nullptr ? static_cast<IniEntry*>(appendRecord(entries)) : nullptr;
    if (entry == nullptr) {
        return false;
    }
    copyWithTerminator(keyCopy, text->key, text->keyLength);
    copyWithTerminator(keyCopy + text->keyLength + 1, text->value, text->valueLength);
    *entry = IniEntry{keyCopy, INI_LIST_UNCOUNTED, text->quoted, entries->count - 1};
    return true;
}

// Makes the section of entry the current one of the load: the one before it when a header
// named it again, else a new record. False when memory runs out.
bool enterSection(IniLoad* load, const IniEntryText* entry)
{
    RecordArray* sections = load->store->sections;
    load->headerLine = entry->headerLine;
    if (load->currentSection >= 0 &&
        std::strcmp(static_cast<IniSection*>(sections->items)[load->currentSection].name,
                    entry->section) == 0) {
        return true;
    }
    if (addSection(load->store, entry->section, entry->sectionLength) == nullptr) {
        return false;
    }
    load->currentSection = sections->count - 1;
    return true;
}

// The scanner's userData while a file loads: the store's load, and the inspector told of it.
struct InspectedLoad {
    IniLoad load;
    const IniInspector* inspector;  // none: nobody
    int64_t line;                   // the line being handled
};

void inspectLine(int64_t lineNumber, IniLineKind kind, const char* line, void* userData)
{
    auto* inspected = static_cast<InspectedLoad*>(userData);
    inspected->line = lineNumber;
    const IniInspector* inspector = inspected->inspector;
    if (inspector->onLine != nullptr) {
        inspector->onLine(inspector->userData, lineNumber, kind, line);
    }
}

int inspectEntry(const IniEntryText* text, void* userData)
{
    auto* inspected = static_cast<InspectedLoad*>(userData);
    if (storeIniEntry(text, &inspected->load) == 0) {
        return 0;
    }
    const IniInspector* inspector = inspected->inspector;
    if (inspector->onEntry != nullptr) {
        // the store has just appended the entry to its entries
        const RecordArray* entries = inspected->load.store->entries;
        const IniEntry& entry = static_cast<IniEntry*>(entries->items)[entries->count - 1];
        inspector->onEntry(inspector->userData, text, iniEntryValue(&entry), inspected->line);
    }
    return 1;
}

}  // namespace

int storeIniEntry(const IniEntryText* entry, void* userData)
{
    auto* load = static_cast<IniLoad*>(userData);
    IniStore* store = load->store;
    // entries come in runs under one header, so the section is looked at only after a header
    if ((load->currentSection < 0 || entry->headerLine != load->headerLine) &&
        !enterSection(load, entry)) {
        load->outOfMemory = true;
        return 0;
    }
    if (!addEntry(&store->strings, store->entries, entry)) {
        load->outOfMemory = true;
        return 0;
    }
    static_cast<IniSection*>(store->sections->items)[load->currentSection].entryCount += 1;
    return 1;
}

bool joinRepeatedSections(IniStore* store)
{
    RecordArray* sections = store->sections;
    RecordArray* entries = store->entries;
    sortRecordArray(sections, compareByKey);  // stable: runs of one name stay in file order
    auto* records = static_cast<IniSection*>(sections->items);
    auto sameName = [records](int32_t left, int32_t right) {
        return compareByKey(&records[left], &records[right]) == 0;
    };
    // the entries of a name given in several places are copied to one new stretch at the end
    int64_t joinedEntries = 0;
    for (int32_t s = 0; s < sections->count; ++s) {
        bool repeated =
            (s > 0 && sameName(s - 1, s)) || (s + 1 < sections->count && sameName(s, s + 1));
        joinedEntries += repeated ? records[s].entryCount : 0;
    }
    if (joinedEntries == 0) {
        return true;
    }
    if (joinedEntries > INT32_MAX - entries->count ||
        !reserveRecords(entries, entries->count + static_cast<int32_t>(joinedEntries))) {
        return false;
    }
    auto* entryRecords = static_cast<IniEntry*>(entries->items);
    int32_t kept = 0;
    for (int32_t first = 0; first < sections->count;) {
        int32_t end = first + 1;
        while (end < sections->count && sameName(first, end)) {
            ++end;
        }
        if (end - first > 1) {
            int32_t start = entries->count;
            for (int32_t place = first; place < end; ++place) {
                std::memcpy(entryRecords + entries->count, entryRecords + records[place].firstEntry,
                            static_cast<size_t>(records[place].entryCount) * sizeof(IniEntry));
                entries->count += records[place].entryCount;
            }
            records[first].firstEntry = start;
            records[first].entryCount = entries->count - start;
        }
        records[kept++] = records[first];
        first = end;
    }
    sections->count = kept;
    return true;
}

IniStore* createIniStore()
{
    auto* store = static_cast<IniStore*>(allocateMemory(sizeof(IniStore)));
    if (store == nullptr) {
        return nullptr;
    }
    initHandleStorage(&store->names);
    initHandleStorage(&store->strings);
    store->sections = createRecordArray(1, sizeof(IniSection));
    store->entries = store->sections != nullptr
                         ? createRecordArray(FIRST_ENTRIES_RESERVED, sizeof(IniEntry))
                         : nullptr;
    if (store->entries == nullptr) {
        releaseIniStore(store);
        return nullptr;
    }
    return store;
}

ReadOutcome loadIniFile(IniStore* store, const char* path, const IniInspector* inspector)
{
    InspectedLoad inspected{{store, -1, 0, false}, inspector, 0};
    IniParseResult result = inspector != nullptr
                                ? parseIniFileObserved(path, inspectEntry, inspectLine, &inspected)
                                : parseIniFile(path, storeIniEntry, &inspected.load);
    if (result == INI_PARSE_UNREADABLE) {
        return failedWith(OUTCOME_CANNOT_READ);
    }
    if (result == INI_PARSE_SAVED_AS_UTF16 || result == INI_PARSE_SAVED_AS_UTF32) {
        return failedWith(result == INI_PARSE_SAVED_AS_UTF16 ? OUTCOME_SAVED_AS_UTF16
                                                             : OUTCOME_SAVED_AS_UTF32);
    }
    if (result != INI_PARSE_DONE || inspected.load.outOfMemory || !joinRepeatedSections(store)) {
        return failedWith(OUTCOME_NO_MEMORY);
    }
    return OUTCOME_DONE;
}

IniSection* findIniSection(IniStore* store, const char* name)
{
    IniSection sectionKey{const_cast<char*>(name), 0, 0, nullptr};
    return static_cast<IniSection*>(findRecord(store->sections, &sectionKey, compareByKey));
}

IniEntry* findIniEntry(IniStore* store, IniSection* section, const char* key)
{
    // the section's stretch as an array of its own, which the lookup sorts where it lies; the
    // section keeps its order, as lookups in other threads see the stretch too
    RecordArray stretch{section->entryCount, section->entryCount,
                        static_cast<IniEntry*>(store->entries->items) + section->firstEntry,
                        sizeof(IniEntry), nullptr};
    IniEntry entryKey{const_cast<char*>(key), INI_LIST_UNCOUNTED, false, 0};
    return static_cast<IniEntry*>(
        findRecord(&stretch, &section->entriesSortedBy, &entryKey, compareByKey));
}

ReadOutcome lookUpIniSection(IniStore* store, const char* section, IniSection** found)
{
    *found = findIniSection(store, section);
    if (*found == nullptr) {
        return section[0] == '\0' ? failedWith(OUTCOME_NO_EMPTY_SECTION)
                                  : failedWith(OUTCOME_NO_SECTION, section);
    }
    return OUTCOME_DONE;
}

ReadOutcome findIniKey(IniStore* store, const char* key, const char* section, IniEntry** entry)
{
    IniSection* found = nullptr;
    ReadOutcome outcome = lookUpIniSection(store, section, &found);
    if (outcome.kind != OUTCOME_OK) {
        return outcome;
    }
    *entry = findIniEntry(store, found, key);
    if (*entry == nullptr) {
        return failedWith(OUTCOME_NO_KEY, key);
    }
    return OUTCOME_DONE;
}

ReadOutcome findIniValue(IniStore* store, const char* key, const char* section, const char** value)
{
    IniEntry* entry = nullptr;
    ReadOutcome outcome = findIniKey(store, key, section, &entry);
    if (outcome.kind == OUTCOME_OK) {
        *value = iniEntryValue(entry);
    }
    return outcome;
}

bool parseIniBooleanWord(const char* text, size_t length, bool* value)
{
    struct Word {
        std::string_view word;
        bool value;
    };
    static constexpr Word words[] = {
        {"1", true},  {"yes", true}, {"true", true},   {"on", true},
        {"0", false}, {"no", false}, {"false", false}, {"off", false},
    };
    for (const auto& candidate : words) {
        if (candidate.word.size() != length) {
            continue;
        }
        size_t at = 0;
        // only letters differ by case here: 'A' to 'Z' and 'a' to 'z' are 32 apart
        while (at < length &&
               (text[at] == candidate.word[at] ||
                (text[at] >= 'A' && text[at] <= 'Z' && text[at] + 32 == candidate.word[at]))) {
            ++at;
        }
        if (at == length) {
            *value = candidate.value;
            return true;
        }
    }
    return false;
}

namespace {

bool isListBlank(char character)
{
    return character == ' ' || character == '\t';
}

// The bytes at which the search for a separator looks closer: the value's end, the quotes
// and the backslash of a quote pair, and the separators, commas or blanks.
constexpr std::array<bool, 256> makeListStops(bool byCommas)
{
    std::array<bool, 256> stops{};
    stops['\0'] = true;
    stops['"'] = true;
    stops['\\'] = true;
    stops[','] = byCommas;
    stops[' '] = !byCommas;
    stops['\t'] = !byCommas;
    return stops;
}
constexpr std::array<bool, 256> COMMA_LIST_STOPS = makeListStops(true);
constexpr std::array<bool, 256> BLANK_LIST_STOPS = makeListStops(false);

// Where the stretch of value from at ends: at the first separator outside quotes, or at the
// value's terminator. Quotes count as in a value: "" and \" are passed over whole, and any
// other quote opens or closes a quoted stretch. inQuotes: at is inside quotes already.
const char* findListSeparator(const char* at, bool byCommas, bool inQuotes)
{
    const std::array<bool, 256>& stops = byCommas ? COMMA_LIST_STOPS : BLANK_LIST_STOPS;
    for (;; ++at) {
        while (!stops[static_cast<unsigned char>(*at)]) {
            ++at;
        }
        char character = *at;
        if (character == '\0') {
            return at;
        }
        if (character == '"' || character == '\\') {
            if (at[1] == '"') {
                ++at;  // a pair stands for a quote and opens or closes nothing
            } else if (character == '"') {
                inQuotes = !inQuotes;
            }
        } else if (!inQuotes) {
            return at;  // a separator
        }
    }
}

}  // namespace

IniListWalk startIniList(const char* value, bool quoted)
{
    if (value[0] == '\0') {
        return {nullptr, false, quoted, false};
    }
    // blanks separate unless a comma does outside quotes
    bool byCommas =
        std::strchr(value, ',') != nullptr && ((!quoted && std::strchr(value, '"') == nullptr) ||
                                               *findListSeparator(value, true, quoted) == ',');
    return {value, byCommas, quoted, quoted};
}

bool nextIniListElement(IniListWalk* walk, IniListElement* element)
{
    const char* start = walk->next;
    if (start == nullptr) {
        return false;
    }
    // the first element of a quoted value starts inside the quotes taken off, blanks and all
    bool openedBefore = walk->inQuotes;
    walk->inQuotes = false;
    if (!openedBefore) {
        while (isListBlank(*start)) {
            ++start;
        }
        if (!walk->byCommas && *start == '\0') {
            walk->next = nullptr;  // blanks after the last element
            return false;
        }
    }
    const char* stop = findListSeparator(start, walk->byCommas, openedBefore);
    // a comma always has an element after it, if only an empty one
    walk->next = *stop == ',' ? stop + 1 : (*stop == '\0' ? nullptr : stop);
    // the last element of a quoted value ends inside the quotes taken off
    bool closedAfter = walk->quoted && *stop == '\0';
    const char* end = stop;
    while (!closedAfter && end > start && isListBlank(end[-1])) {
        --end;
    }
    bool opens = openedBefore || (end > start && start[0] == '"');
    bool closes = closedAfter || (end > start && end[-1] == '"');
    if (!opens || !closes) {
        *element = {start, static_cast<size_t>(end - start), COPY_PLAIN};
        return true;
    }
    const char* first = openedBefore ? start : start + 1;
    const char* last = closedAfter ? end : end - 1;
    // a lone quote is both the first and the last: the element is empty
    size_t length = last > first ? static_cast<size_t>(last - first) : 0;
    // the scanner has already turned the pairs of a quoted value into single quotes
    *element = {first, length, walk->quoted ? COPY_PLAIN : COPY_UNQUOTE};
    return true;
}

int32_t iniListSizeOf(IniEntry* entry)
{
    // relaxed: threads that count at once store the same number
    int32_t size = __atomic_load_n(&entry->listSize, __ATOMIC_RELAXED);
    if (size != INI_LIST_UNCOUNTED) {
        return size;
    }
    size = 0;
    IniListWalk walk = startIniList(iniEntryValue(entry), entry->quoted);
    IniListElement element;
    while (nextIniListElement(&walk, &element)) {
        ++size;
    }
    __atomic_store_n(&entry->listSize, size, __ATOMIC_RELAXED);
    return size;
}

void releaseIniStore(IniStore* store)
{
    if (store == nullptr) {
        return;
    }
    destroyRecordArray(store->sections);
    destroyRecordArray(store->entries);
    releaseHandleStorage(&store->names);
    releaseHandleStorage(&store->strings);
    releaseMemory(store);
}
