// Growable record array, byte-wise comparisons and the stable sort-then-search lookup.
#include "record_array.h"

#include "allocation.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t STORAGE_LIMIT = INT32_MAX;  // storage size and byte positions are 32-bit

char* recordAt(const RecordArray* array, int32_t index)
{
    return static_cast<char*>(array->items) + static_cast<int64_t>(index) * array->recordSize;
}

// Where the first storage of an array made by createRecordArray lies: right behind the record.
// An embedded array's storage is a heap block of its own, never there.
inline void* inlineStorage(RecordArray* array) { return array + 1; }

// strcmp compares bytes as unsigned values, which is the order wanted.
inline int compareTexts(const char* left, const char* right)
{
    if (left == nullptr || right == nullptr) {
        return left == right ? 0 : (left == nullptr ? -1 : 1);
    }
    int order = std::strcmp(left, right);
    return (order > 0) - (order < 0);
}

inline const char* keyOf(const void* record) { return *static_cast<const char* const*>(record); }

inline const char* nameOf(const void* record)
{
    return static_cast<const NamedRecordHead*>(record)->name;
}

// Records hold pointers, so a block keeps their alignment wherever the sort puts a copy.
template <int32_t Size>
struct alignas(8) RecordBytes {
    unsigned char bytes[Size];
};

// Records that come in at most this many ascending runs are merged run by run, which costs
// less than sorting them anew: names numbered 1 to 100000 make five runs in byte order (1 to
// 9, then 10 to 99, ...).
constexpr int32_t MOST_RUNS_MERGED = 8;

// std::stable_sort and std::inplace_merge need an element type; records of one size are sorted
// as blocks of bytes. When they cannot get a buffer they merge in place instead of failing. An
// array that is in order already (sections written in order, or records added in order) is
// left as it is.
template <int32_t Size, typename Less>
void sortBlocks(RecordArray* array, Less less)
{
    auto* first = static_cast<RecordBytes<Size>*>(array->items);
    auto* last = first + array->count;
    auto lessBlock = [less](const RecordBytes<Size>& left, const RecordBytes<Size>& right) {
        return less(&left, &right);
    };
    RecordBytes<Size>* runEnds[MOST_RUNS_MERGED];
    int32_t runs = 0;
    auto* runEnd = first;
    while (runEnd != last && runs < MOST_RUNS_MERGED) {
        runEnd = std::is_sorted_until(runEnd, last, lessBlock);
        runEnds[runs++] = runEnd;
    }
    if (runEnd != last) {
        std::stable_sort(first, last, lessBlock);
        return;
    }
    for (int32_t run = 1; run < runs; ++run) {
        std::inplace_merge(first, runEnds[run - 1], runEnds[run], lessBlock);
    }
}

// The two comparisons of the readers are sorted with the string reads inlined.
template <int32_t Size>
void sortRecordsOfSize(RecordArray* array, RecordComparison comparison)
{
    if (comparison == compareByKey) {
        sortBlocks<Size>(array, [](const void* left, const void* right) {
            return compareTexts(keyOf(left), keyOf(right)) < 0;
        });
        return;
    }
    if constexpr (Size >= sizeof(NamedRecordHead)) {  // smaller records hold no name
        if (comparison == compareByName) {
            sortBlocks<Size>(array, [](const void* left, const void* right) {
                return compareTexts(nameOf(left), nameOf(right)) < 0;
            });
            return;
        }
    }
    sortBlocks<Size>(array, [comparison](const void* left, const void* right) {
        return comparison(left, right) < 0;
    });
}

void sortRecords(RecordArray* array, RecordComparison comparison)
{
    if (array->count < 2) {
        return;
    }
    switch (array->recordSize) {
    case 8: sortRecordsOfSize<8>(array, comparison); break;
    case 16: sortRecordsOfSize<16>(array, comparison); break;
    case 24: sortRecordsOfSize<24>(array, comparison); break;
    case 32: sortRecordsOfSize<32>(array, comparison); break;
    case 40: sortRecordsOfSize<40>(array, comparison); break;
    case 48: sortRecordsOfSize<48>(array, comparison); break;
    case 56: sortRecordsOfSize<56>(array, comparison); break;
    case 64: sortRecordsOfSize<64>(array, comparison); break;
    default: break;  // createRecordArray admits no other size
    }
}

}  // namespace

bool initRecordArray(RecordArray* array, int32_t capacity, int32_t recordSize)
{
    array->count = 0;
    array->capacity = 0;
    array->items = nullptr;
    array->recordSize = recordSize;
    array->sortedBy = nullptr;
    if (!isSortableRecordSize(recordSize) || capacity < 0 ||
        static_cast<int64_t>(capacity) * recordSize > STORAGE_LIMIT) {
        return false;
    }
    size_t storageSize = static_cast<size_t>(capacity) * static_cast<size_t>(recordSize);
    if (storageSize > 0) {
        array->items = allocateMemory(storageSize);
        if (array->items == nullptr) {
            return false;
        }
        std::memset(array->items, 0, storageSize);
    }
    array->capacity = capacity;
    return true;
}

void releaseRecordStorage(RecordArray* array)
{
    releaseMemory(array->items);
    array->items = nullptr;
    array->count = 0;
    array->capacity = 0;
}

RecordArray* createRecordArray(int32_t capacity, int32_t recordSize)
{
    if (!isSortableRecordSize(recordSize) || capacity < 0 ||
        static_cast<int64_t>(capacity) * recordSize > STORAGE_LIMIT) {
        return nullptr;
    }
    // the first storage lies in the same block as the record: one allocation an array
    size_t storageSize = static_cast<size_t>(capacity) * static_cast<size_t>(recordSize);
    auto* array = static_cast<RecordArray*>(allocateMemory(sizeof(RecordArray) + storageSize));
    if (array == nullptr) {
        return nullptr;
    }
    array->count = 0;
    array->capacity = capacity;
    array->items = inlineStorage(array);
    array->recordSize = recordSize;
    array->sortedBy = nullptr;
    std::memset(array->items, 0, storageSize);
    return array;
}

bool reserveRecords(RecordArray* array, int32_t total)
{
    if (total <= array->capacity) {
        return true;
    }
    int64_t capacity = array->capacity;
    while (capacity < total) {
        capacity = capacity * 2 + 2;
    }
    int64_t storageSize = capacity * array->recordSize;
    if (storageSize > STORAGE_LIMIT) {
        return false;
    }
    void* items = nullptr;
    if (array->items == inlineStorage(array)) {
        // storage in the array's own block moves to a block of its own
        items = allocateMemory(static_cast<size_t>(storageSize));
        if (items != nullptr) {
            std::memcpy(items, array->items,
                        static_cast<size_t>(array->capacity) * static_cast<size_t>(array->recordSize));
        }
    } else {
        items = resizeMemory(array->items, static_cast<size_t>(storageSize));
    }
    if (items == nullptr) {
        return false;
    }
    array->items = items;
    array->capacity = static_cast<int32_t>(capacity);
    return true;
}

void* appendRecordGrowing(RecordArray* array)
{
    if (array->count == INT32_MAX || !reserveRecords(array, array->count + 1)) {
        return nullptr;
    }
    char* record = recordAt(array, array->count);
    array->count += 1;
    array->sortedBy = nullptr;
    return record;
}

void* removeRecord(RecordArray* array, int32_t index)
{
    RecordBytes<64> removed;
    size_t size = static_cast<size_t>(array->recordSize);
    std::memcpy(removed.bytes, recordAt(array, index), size);
    char* last = recordAt(array, array->count - 1);
    char* slot = recordAt(array, index);
    std::memmove(slot, slot + size, static_cast<size_t>(last - slot));
    std::memcpy(last, removed.bytes, size);
    array->count -= 1;
    array->sortedBy = nullptr;
    return last;
}

void destroyRecordArray(RecordArray* array)
{
    if (array == nullptr) {
        return;
    }
    if (array->items != inlineStorage(array)) {
        releaseMemory(array->items);
    }
    releaseMemory(array);
}

int compareByKey(const void* left, const void* right)
{
    return compareTexts(keyOf(left), keyOf(right));
}

int compareByName(const void* left, const void* right)
{
    return compareTexts(nameOf(left), nameOf(right));
}

void sortRecordArrayNow(RecordArray* array, RecordComparison comparison)
{
    sortRecords(array, comparison);
    array->sortedBy = comparison;
}

void* findRecord(RecordArray* array, const void* keyRecord, RecordComparison comparison)
{
    sortRecordArray(array, comparison);
    // the two comparisons of the system are searched with the string reads inlined
    if (comparison == compareByKey) {
        const char* key = keyOf(keyRecord);
        return searchLastEqual(array, [key](const void* record) {
            return compareTexts(key, keyOf(record));
        });
    }
    if (comparison == compareByName) {
        const char* name = nameOf(keyRecord);
        return searchLastEqual(array, [name](const void* record) {
            return compareTexts(name, nameOf(record));
        });
    }
    return searchLastEqual(array, [keyRecord, comparison](const void* record) {
        return comparison(keyRecord, record);
    });
}
