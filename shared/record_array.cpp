// Growable record array, byte-wise comparisons and the stable sort-then-search lookup.
#include "record_array.h"

#include "allocation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sched.h>
#endif

namespace {

constexpr int64_t STORAGE_LIMIT = INT32_MAX;  // storage size and byte positions are 32-bit

char* recordAt(const RecordArray* array, int32_t index)
{
    return static_cast<char*>(array->items) + static_cast<int64_t>(index) * array->recordSize;
}

// Where the first storage of an array made by createRecordArray lies: right behind the record.
// An embedded array's storage is a heap block of its own, never there.
inline void* inlineStorage(RecordArray* array)
{
    return array + 1;
}

// strcmp compares bytes as unsigned values, which is the order wanted.
inline int compareTexts(const char* left, const char* right)
{
    if (left == nullptr || right == nullptr) {
        return left == right ? 0 : (left == nullptr ? -1 : 1);
    }
    int order = std::strcmp(left, right);
    return (order > 0) - (order < 0);
}

inline const char* keyOf(const void* record)
{
    return *static_cast<const char* const*>(record);
}

inline const char* nameOf(const void* record)
{
    return static_cast<const NamedRecordHead*>(record)->name;
}

// Records hold pointers, so a block keeps their alignment wherever the sort puts a copy.
template <int32_t Size>
struct alignas(8) RecordBytes {
    unsigned char bytes[Size];
};

// The sort is a natural merge sort: it takes the ascending runs the records already form (a
// strictly descending run is reversed into one), lengthens runs shorter than
// SHORTEST_MERGED_RUN by binary insertion, and merges neighbouring runs pass after pass through
// a buffer from the allocation seam. Records in order cost one pass and no allocation, records
// in a few runs a pass and a merge per run. Without a buffer the runs are merged in place by
// rotations: slower, and the same order.

// A run shorter than this is lengthened by binary insertion: moving a few records costs less
// than the merge passes they would take.
constexpr int32_t SHORTEST_MERGED_RUN = 16;

// The block order that the standard binary searches take.
template <int32_t Size, typename Less>
auto orderOfBlocks(Less less)
{
    return [less](const RecordBytes<Size>& left, const RecordBytes<Size>& right) {
        return less(&left, &right);
    };
}

// The end of the run that starts at first (first < end): records each not less than the one
// before, or records each less than the one before, which are reversed into order (no two of
// them are equal, so none passes an equal one).
template <int32_t Size, typename Less>
RecordBytes<Size>* endOfRun(RecordBytes<Size>* first, RecordBytes<Size>* end, Less less)
{
    RecordBytes<Size>* next = first + 1;
    if (next == end) {
        return end;
    }
    if (less(next, first)) {
        do {
            ++next;
        } while (next != end && less(next, next - 1));
        std::reverse(first, next);
        return next;
    }
    do {
        ++next;
    } while (next != end && !less(next, next - 1));
    return next;
}

// Lengthens the sorted run [first, runEnd) to SHORTEST_MERGED_RUN records, or to end if that
// is nearer, by binary insertion; returns the new end. A record goes behind every record not
// greater than it, so equal records keep their order.
template <int32_t Size, typename Less>
RecordBytes<Size>* lengthenRun(RecordBytes<Size>* first, RecordBytes<Size>* runEnd,
                               RecordBytes<Size>* end, Less less)
{
    if (runEnd - first >= SHORTEST_MERGED_RUN) {
        return runEnd;
    }
    RecordBytes<Size>* lengthenedEnd =
        end - first > SHORTEST_MERGED_RUN ? first + SHORTEST_MERGED_RUN : end;
    for (; runEnd != lengthenedEnd; ++runEnd) {
        RecordBytes<Size> moving = *runEnd;
        RecordBytes<Size>* place =
            std::upper_bound(first, runEnd, moving, orderOfBlocks<Size>(less));
        std::memmove(place + 1, place, static_cast<size_t>(runEnd - place) * Size);
        *place = moving;
    }
    return lengthenedEnd;
}

// Merges the sorted neighbours [first, middle) and [middle, end) through buffer, which has
// room for the shorter of them. Of equal records those of the left run go first.
template <int32_t Size, typename Less>
void mergeRuns(RecordBytes<Size>* first, RecordBytes<Size>* middle, RecordBytes<Size>* end,
               RecordBytes<Size>* buffer, Less less)
{
    if (!less(middle, middle - 1)) {
        return;  // in order across the seam already
    }
    // the records before the right run's first and those after the left run's last stay put
    first = std::upper_bound(first, middle, *middle, orderOfBlocks<Size>(less));
    end = std::lower_bound(middle, end, *(middle - 1), orderOfBlocks<Size>(less));
    size_t leftCount = static_cast<size_t>(middle - first);
    size_t rightCount = static_cast<size_t>(end - middle);
    if (leftCount <= rightCount) {
        // the left run into the buffer, merged from the front
        std::memcpy(buffer, first, leftCount * Size);
        RecordBytes<Size>* left = buffer;
        RecordBytes<Size>* leftEnd = buffer + leftCount;
        RecordBytes<Size>* right = middle;
        RecordBytes<Size>* out = first;
        *out++ = *right++;  // the right run's first sorts before all of the left run
        while (left != leftEnd && right != end) {
            *out++ = less(right, left) ? *right++ : *left++;
        }
        std::memcpy(out, left, static_cast<size_t>(leftEnd - left) * Size);
    } else {
        // the right run into the buffer, merged from the back
        std::memcpy(buffer, middle, rightCount * Size);
        RecordBytes<Size>* rightEnd = buffer + rightCount;
        RecordBytes<Size>* leftEnd = middle;
        RecordBytes<Size>* out = end;
        *--out = *--leftEnd;  // the left run's last sorts after all of the right run
        while (rightEnd != buffer && leftEnd != first) {
            *--out = less(rightEnd - 1, leftEnd - 1) ? *--leftEnd : *--rightEnd;
        }
        std::memcpy(first, buffer, static_cast<size_t>(rightEnd - buffer) * Size);
    }
}

// mergeRuns without a buffer: a cut in the longer run, the records of the other run that
// belong before it rotated in front of it, and the two halves merged alike. The smaller half
// goes by recursion, so the depth stays within log2 of the record count.
template <int32_t Size, typename Less>
void mergeRunsInPlace(RecordBytes<Size>* first, RecordBytes<Size>* middle, RecordBytes<Size>* end,
                      Less less)
{
    while (first != middle && middle != end && less(middle, middle - 1)) {
        ptrdiff_t leftCount = middle - first;
        ptrdiff_t rightCount = end - middle;
        if (leftCount + rightCount == 2) {
            std::swap(*first, *middle);
            return;
        }
        RecordBytes<Size>* leftCut = nullptr;
        RecordBytes<Size>* rightCut = nullptr;
        if (leftCount > rightCount) {
            leftCut = first + leftCount / 2;
            rightCut = std::lower_bound(middle, end, *leftCut, orderOfBlocks<Size>(less));
        } else {
            rightCut = middle + rightCount / 2;
            leftCut = std::upper_bound(first, middle, *rightCut, orderOfBlocks<Size>(less));
        }
        RecordBytes<Size>* newMiddle = std::rotate(leftCut, middle, rightCut);
        if (newMiddle - first < end - newMiddle) {
            mergeRunsInPlace<Size>(first, leftCut, newMiddle, less);
            first = newMiddle;
            middle = rightCut;
        } else {
            mergeRunsInPlace<Size>(newMiddle, rightCut, end, less);
            end = newMiddle;
            middle = leftCut;
        }
    }
}

// The sort when no buffer can be had, given the first run, lengthened: the other runs taken
// alike, then neighbours merged in place, pass after pass; each pass finds the runs anew.
template <int32_t Size, typename Less>
void sortBlocksInPlace(RecordBytes<Size>* first, RecordBytes<Size>* firstRunEnd,
                       RecordBytes<Size>* end, Less less)
{
    for (RecordBytes<Size>* start = firstRunEnd; start != end;) {
        start = lengthenRun<Size>(start, endOfRun<Size>(start, end, less), end, less);
    }
    while (endOfRun<Size>(first, end, less) != end) {
        RecordBytes<Size>* start = first;
        while (start != end) {
            RecordBytes<Size>* middle = endOfRun<Size>(start, end, less);
            if (middle == end) {
                break;
            }
            RecordBytes<Size>* runEnd = endOfRun<Size>(middle, end, less);
            mergeRunsInPlace<Size>(start, middle, runEnd, less);
            start = runEnd;
        }
    }
}

// The natural merge sort described above, of the array's records of Size bytes.
template <int32_t Size, typename Less>
void sortBlocks(RecordArray* array, Less less)
{
    auto* first = static_cast<RecordBytes<Size>*>(array->items);
    RecordBytes<Size>* end = first + array->count;
    RecordBytes<Size>* runEnd =
        lengthenRun<Size>(first, endOfRun<Size>(first, end, less), end, less);
    if (runEnd == end) {
        return;  // in order, or put in order by one reversal or a few insertions
    }
    // the buffer: room for the shorter run of any merge, then the end of every run
    size_t bufferSize = static_cast<size_t>(array->count / 2) * Size;
    int32_t mostRuns = array->count / SHORTEST_MERGED_RUN + 1;
    void* storage = allocateMemory(bufferSize + static_cast<size_t>(mostRuns) * sizeof(void*));
    if (storage == nullptr) {
        sortBlocksInPlace<Size>(first, runEnd, end, less);
        return;
    }
    auto* buffer = static_cast<RecordBytes<Size>*>(storage);
    auto** runEnds =
        reinterpret_cast<RecordBytes<Size>**>(static_cast<char*>(storage) + bufferSize);
    int32_t runs = 0;
    runEnds[runs++] = runEnd;
    while (runEnd != end) {
        runEnd = lengthenRun<Size>(runEnd, endOfRun<Size>(runEnd, end, less), end, less);
        runEnds[runs++] = runEnd;
    }
    // neighbours merged pairwise, pass after pass, until one run is left
    while (runs > 1) {
        int32_t merged = 0;
        RecordBytes<Size>* start = first;
        for (int32_t run = 0; run < runs; run += 2) {
            RecordBytes<Size>* mergedEnd = runEnds[run];
            if (run + 1 < runs) {
                mergeRuns<Size>(start, mergedEnd, runEnds[run + 1], buffer, less);
                mergedEnd = runEnds[run + 1];
            }
            runEnds[merged++] = mergedEnd;
            start = mergedEnd;
        }
        runs = merged;
    }
    releaseMemory(storage);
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

// What the order of an array holds while one thread sorts it; never called.
int sortingNow(const void* /*left*/, const void* /*right*/)
{
    return 0;
}

// Gives the processor to another thread while one sorts an array that this one wants to
// search: a sort takes long enough that spinning would only slow it. From the C library or the
// system, so the libraries need no thread library.
void waitForOtherSort()
{
#if defined(_WIN32)
    SwitchToThread();
#else
    sched_yield();
#endif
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
    // a byte more when there is no storage: the inline storage then still lies in the block,
    // so that no other block can start where it starts (allocators without block headers put
    // blocks end to end), and a grown storage is never taken for the inline one
    auto* array = static_cast<RecordArray*>(
        allocateMemory(sizeof(RecordArray) + (storageSize > 0 ? storageSize : 1)));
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
            std::memcpy(
                items, array->items,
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

void sortRecordArrayNow(RecordArray* array, RecordComparison* order, RecordComparison comparison)
{
    RecordComparison seen = sharedOrderOf(order);
    RecordComparison claim = sortingNow;
    for (;;) {
        if (seen == comparison) {
            return;
        }
        if (seen == sortingNow) {
            waitForOtherSort();
            seen = sharedOrderOf(order);
        } else if (__atomic_compare_exchange(order, &seen, &claim, true, __ATOMIC_ACQUIRE,
                                             __ATOMIC_ACQUIRE)) {
            break;
        }
    }
    sortRecords(array, comparison);
    __atomic_store(order, &comparison, __ATOMIC_RELEASE);
}

void* findRecord(RecordArray* array, RecordComparison* order, const void* keyRecord,
                 RecordComparison comparison)
{
    sortRecordArray(array, order, comparison);
    // the two comparisons of the system are searched with the string reads inlined
    if (comparison == compareByKey) {
        const char* key = keyOf(keyRecord);
        return searchLastEqual(
            array, [key](const void* record) { return compareTexts(key, keyOf(record)); });
    }
    if (comparison == compareByName) {
        const char* name = nameOf(keyRecord);
        return searchLastEqual(
            array, [name](const void* record) { return compareTexts(name, nameOf(record)); });
    }
    return searchLastEqual(array, [keyRecord, comparison](const void* record) {
        return comparison(keyRecord, record);
    });
}
