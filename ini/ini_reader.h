// The INI section store: loaded from a file, looked up by section and key. Loads and lookups
// return outcomes; the typed reads of values and lists on top of them are in ini_reads.h.
#pragma once

#include "c_numeric.h"
#include "handle_storage.h"
#include "ini_scanner.h"
#include "read_outcome.h"
#include "record_array.h"

#include <cstring>

struct IniStore {
    RecordArray* sections;  // IniSection records, owned
    RecordArray* entries;   // IniEntry records of every section, owned; a section's
                            // entries are one stretch of them
    HandleStorage names;    // every section name, owned; apart from the entries, so that
                            // sorting the sections by name stays within a small stretch
    HandleStorage strings;  // every key and value, owned
};

struct IniSection {
    char* name;                        // in names; "" holds the lines before the first header
    int32_t firstEntry;                // index in the store's entries of the stretch's start
    int32_t entryCount;                // records in the stretch: file order until a lookup
                                       // sorts them
    RecordComparison entriesSortedBy;  // the stretch's order now, or none, as sortRecordArray
                                       // keeps an array's sortedBy
};

struct IniEntry {
    char* key;          // copy of the key, in strings, followed by the copy of its cleaned value
    int32_t listSize;   // elements of the value read as a list, or INI_LIST_UNCOUNTED until a
                        // lookup first asks; any thread may store it, always the same number
    bool quoted;        // the value stood wholly in quotes, which the scanner took off
    int32_t fileOrder;  // its place among the file's entries, from 0: a section's keys in file
                        // order once lookups have sorted them (the columns of a table)
};

constexpr int32_t INI_LIST_UNCOUNTED = -1;

// The value of an entry: it starts after the key's terminator.
inline const char* iniEntryValue(const IniEntry* entry)
{
    return entry->key + std::strlen(entry->key) + 1;
}

// An empty store, or none when memory runs out.
IniStore* createIniStore();

// What storeIniEntry works on while a file is loaded.
struct IniLoad {
    IniStore* store;         // the store being filled
    int32_t currentSection;  // index of the section the previous entry went to, or -1
    int64_t headerLine;      // the headerLine of the previous entry
    bool outOfMemory;        // an entry could not be stored; the load is to be abandoned
};

// The entry handler of a load: stores one entry in the store of an IniLoad. Returns 1, or 0
// after an allocation failure (recorded in the IniLoad), which stops the scan. Each run of
// entries under one section name gets a section record of its own while the file is read; the
// load joins them afterwards.
int storeIniEntry(const IniEntryText* entry, void* userData);

// Joins the section records of one name into the first, keeping the entries in file order,
// and leaves the sections sorted by name; loadIniFile does so after the scan. False when memory
// runs out; the store stays releasable.
bool joinRepeatedSections(IniStore* store);

// What a tool that shows how a file is read is told while it loads, beside the store's own
// work. Lines count from 1, as editors count.
struct IniInspector {
    void* userData;  // handed to every callback
    // every line of the file, with what it is to the scanner and its text as read (line feed
    // included, up to its first NUL), before it is handled
    void (*onLine)(void* userData, int64_t line, IniLineKind kind, const char* text);
    // an entry of line was stored; storedValue is the store's copy of its value, what a getter
    // returns
    void (*onEntry)(void* userData, const IniEntryText* entry, const char* storedValue,
                    int64_t line);
};

// Reads the INI file at path into store, an empty store from createIniStore, telling inspector
// (none: nobody) of every line and entry, and joins the sections given in several places.
// OUTCOME_CANNOT_READ or OUTCOME_NO_MEMORY leave the store partly filled, to be released.
ReadOutcome loadIniFile(IniStore* store, const char* path, const IniInspector* inspector);

// The section of a loaded store with that name, or none.
IniSection* findIniSection(IniStore* store, const char* name);

// Sets *found to the section named section; OUTCOME_NO_EMPTY_SECTION or OUTCOME_NO_SECTION
// (naming it) where there is none.
ReadOutcome lookUpIniSection(IniStore* store, const char* section, IniSection** found);

// The entry of a section that a getter reads for key (of equal keys the last in the file), or
// none.
IniEntry* findIniEntry(IniStore* store, IniSection* section, const char* key);

// Sets *entry to the entry that a getter reads for key in section. OUTCOME_NO_EMPTY_SECTION,
// OUTCOME_NO_SECTION (naming the section) or OUTCOME_NO_KEY (naming the key) when there is
// none.
ReadOutcome findIniKey(IniStore* store, const char* key, const char* section, IniEntry** entry);

// Sets *value to the value text of key in section, which lives as long as the store; fails
// as findIniKey.
ReadOutcome findIniValue(IniStore* store, const char* key, const char* section, const char** value);

// Whether text is one of the boolean words, in any case, and which: 1, yes, true and on give
// true, 0, no, false and off false. The whole text must be the word, blanks included.
bool parseIniBooleanWord(const char* text, size_t length, bool* value);

// One element of a list, where it lies in the stored value.
struct IniListElement {
    const char* text;  // its first byte, in the store's stored value; not terminated
    size_t length;     // its bytes, without the blanks around it and the quotes around it
    CopyMode mode;     // COPY_UNQUOTE when "" and \" in it stand for "
};

// A walk over the elements of a value read as a list. A list is a value's elements separated
// by commas, or by runs of blanks (spaces and tabs) when it holds no comma; the blanks around
// an element are dropped and an empty value is a list of none. Double quotes group as they do
// in a value: a separator between quotes separates nothing, and an element that starts and
// ends with a quote is read without them. The list is read from the value as the file has it:
// where the scanner took quotes off a whole value, the walk reads the value as standing in
// them, so "a, b" is one element and "a", "b" two.
struct IniListWalk {
    const char* next;  // where the next element starts, or none after the last one
    bool byCommas;     // commas separate the elements, else blanks
    bool quoted;       // the value stood wholly in quotes, which the scanner took off
    bool inQuotes;     // the next element starts inside those quotes: it is the first
};

IniListWalk startIniList(const char* value, bool quoted);

// Sets *element to the next element of the walk and moves past it; false after the last one.
bool nextIniListElement(IniListWalk* walk, IniListElement* element);

// The number of elements of entry's value read as a list: one walk over the value at the
// first ask, kept in the entry for every later one.
int32_t iniListSizeOf(IniEntry* entry);

// Releases a store, complete or partly built; none does nothing.
void releaseIniStore(IniStore* store);
