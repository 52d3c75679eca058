// The one container of both readers: a growable array of fixed-size records moved as plain
// bytes, the byte-wise comparisons by a record's string, and the sort-then-search lookup.
#pragma once

#include <cstdint>

// Orders two records by a string the record points to, as qsort and bsearch expect: -1, 0 or +1.
using RecordComparison = int (*)(const void* left, const void* right);

struct RecordArray {
    int32_t count;              // records in use: the first count records of items
    int32_t capacity;           // records for which items has room
    void* items;                // capacity records of recordSize bytes, owned by the array
    int32_t recordSize;         // bytes of one record; fixed at creation
    RecordComparison sortedBy;  // the order the records are in now, or none; cleared by
                                // every append and removal. Read and set by searches through
                                // sortRecordArray only, which may run in several threads
};

// The head of a record compared by compareByName: a 32-bit kind, then the name pointer.
// A JSON node begins this way.
struct NamedRecordHead {
    int32_t kind;      // read by the owner only
    const char* name;  // the name, or none for an unnamed record
};

// Record sizes that findRecord can sort: multiples of 8 bytes up to 64.
constexpr bool isSortableRecordSize(int32_t size)
{
    return size > 0 && size <= 64 && size % 8 == 0;
}

// A new array with zero-filled storage for capacity records, or none when the record or its
// storage cannot be allocated or recordSize is not sortable.
RecordArray* createRecordArray(int32_t capacity, int32_t recordSize);

// Sets up an array embedded in another record; false when its storage cannot be allocated,
// and the array then holds no storage. Its end is releaseRecordStorage.
bool initRecordArray(RecordArray* array, int32_t capacity, int32_t recordSize);
void releaseRecordStorage(RecordArray* array);

// appendRecord when the storage is full.
void* appendRecordGrowing(RecordArray* array);

// A pointer to a new record at the end, holding whatever the storage held; none when the
// storage cannot grow, and the array is then unchanged.
inline void* appendRecord(RecordArray* array)
{
    if (array->count >= array->capacity) {
        return appendRecordGrowing(array);
    }
    void* record =
        static_cast<char*>(array->items) + static_cast<int64_t>(array->count) * array->recordSize;
    array->count += 1;
    array->sortedBy = nullptr;
    return record;
}

// Takes the record at index out, keeping the order of the others; returns a pointer to a copy
// of it, readable until the next appendRecord. The caller guarantees 0 <= index < count.
void* removeRecord(RecordArray* array, int32_t index);

// Makes room for at least total records, by the growth rule of appendRecord; false when the
// storage cannot grow, and the array is then unchanged.
bool reserveRecords(RecordArray* array, int32_t total);

void destroyRecordArray(RecordArray* array);

// Byte order of the string in the first field (compareByKey) or in the name field of a
// NamedRecordHead (compareByName). A record without a string sorts before every string and
// never equals one.
int compareByKey(const void* left, const void* right);
int compareByName(const void* left, const void* right);

// Several threads may search one array at once. The first search sorts it, and order records
// what it holds: the comparison the records are sorted by, none, or while one thread sorts
// them a mark that makes the others wait. order is the array's own sortedBy, or, for a stretch
// of another array viewed as an array of its own, a field that outlives the view. Threads that
// share an array search it by one comparison: a sort by another would move records under them.

// The state of order as the searching threads see it; a sort done by another thread is seen
// whole once this returns the comparison.
inline RecordComparison sharedOrderOf(RecordComparison* order)
{
    // the compiler's atomic built-ins, which need no function of a runtime library and leave
    // no inline function behind that a static library would have to keep apart from another's
    RecordComparison seen = nullptr;
    __atomic_load(order, &seen, __ATOMIC_ACQUIRE);
    return seen;
}

// sortRecordArray when the array is not in that order yet: sorts it or waits for the thread
// that does.
void sortRecordArrayNow(RecordArray* array, RecordComparison* order, RecordComparison comparison);

// Sorts the array stably by the comparison unless it is in that order already.
inline void sortRecordArray(RecordArray* array, RecordComparison* order,
                            RecordComparison comparison)
{
    if (sharedOrderOf(order) != comparison) {
        sortRecordArrayNow(array, order, comparison);
    }
}

inline void sortRecordArray(RecordArray* array, RecordComparison comparison)
{
    sortRecordArray(array, &array->sortedBy, comparison);
}

// Sorts the array stably by the comparison, unless it is in that order already, and returns
// the last record equal to keyRecord (so of duplicates the one appended last wins), or none.
// order as for sortRecordArray.
void* findRecord(RecordArray* array, RecordComparison* order, const void* keyRecord,
                 RecordComparison comparison);

inline void* findRecord(RecordArray* array, const void* keyRecord, RecordComparison comparison)
{
    return findRecord(array, &array->sortedBy, keyRecord, comparison);
}

// The last record of a sorted array that compareWithKey(record) finds equal (0) to the key it
// knows, or none; compareWithKey orders the key against a record as the sort ordered records.
template <typename CompareWithKey>
void* searchLastEqual(const RecordArray* array, CompareWithKey compareWithKey)
{
    auto recordAt = [array](int32_t index) {
        return static_cast<char*>(array->items) + static_cast<int64_t>(index) * array->recordSize;
    };
    // the first record that sorts after the key; the one before it is the last equal record
    int32_t low = 0;
    int32_t high = array->count;
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (compareWithKey(static_cast<const void*>(recordAt(middle))) < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    if (low > 0 && compareWithKey(static_cast<const void*>(recordAt(low - 1))) == 0) {
        return recordAt(low - 1);
    }
    return nullptr;
}
