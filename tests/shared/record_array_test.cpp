// The record array: its growth rule, a failed growth that changes nothing, removal, the byte
// order of compareByKey and compareByName, and the stable sort-then-search of findRecord,
// which sorts again only after the array changed.
#include "record_array.h"

#include "fault_injection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The layout findRecord expects of a keyed record: the string first, then the owner's data.
struct KeyedRecord {
    const char* key;  // compared by compareByKey; none for a record without a key
    int64_t tag;      // tells records with equal keys apart
};

// Frees the array when its pointer leaves scope, also when a failed ASSERT leaves the test early.
// The pointers of a test body are gone before TearDown counts the allocations, so a finished test
// has nothing outstanding from them.
struct ArrayDeleter {
    void operator()(RecordArray* array) const
    {
        destroyRecordArray(array);
    }
};
using ArrayPointer = std::unique_ptr<RecordArray, ArrayDeleter>;

// Uses EXPECT because ASSERT needs a function without a return value. A failed create is therefore
// recorded, but the null pointer still reaches the caller.
ArrayPointer makeArray(int32_t capacity, int32_t recordSize = sizeof(KeyedRecord))
{
    ArrayPointer array(createRecordArray(capacity, recordSize));
    EXPECT_NE(array, nullptr);
    return array;
}

// Steps by the size of a KeyedRecord, so it fits only arrays created with that record size. A
// growth may move the items, so take the address anew after an append.
KeyedRecord* keyedAt(RecordArray* array, int32_t index)
{
    return static_cast<KeyedRecord*>(array->items) + index;
}

// Stores the pointer and not a copy of the text, so the text must live as long as the array is
// compared. A failed ASSERT leaves this helper only; the calling test goes on.
void appendKeyed(RecordArray* array, const char* key, int64_t tag)
{
    auto* record = static_cast<KeyedRecord*>(appendRecord(array));
    ASSERT_NE(record, nullptr);
    record->key = key;
    record->tag = tag;
}

// Tests number their records in the order of appending, so after a sort this list shows where each
// record went, equal keys included.
std::vector<int64_t> tagsOf(RecordArray* array)
{
    std::vector<int64_t> tags;
    for (int32_t i = 0; i < array->count; ++i) {
        tags.push_back(keyedAt(array, i)->tag);
    }
    return tags;
}

// Whether each record's key sorts at or after the one before it.
bool isSortedByKey(RecordArray* array)
{
    // Starts at the second record, so an array of none or one counts as sorted. Equal neighbours
    // pass, since only a result above 0 fails.
    for (int32_t i = 1; i < array->count; ++i) {
        if (compareByKey(keyedAt(array, i - 1), keyedAt(array, i)) > 0) {
            return false;
        }
    }
    return true;
}

// Makes every array of a test start and end with nothing allocated through the seam.
class RecordArrayTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A count taken at the start, not an expected zero, keeps allocations made before this
        // test out of its balance.
        allocationsBefore = outstandingAllocations();
    }
    void TearDown() override
    {
        EXPECT_EQ(outstandingAllocations(), allocationsBefore);
    }

private:
    long allocationsBefore = 0;
};

TEST_F(RecordArrayTest, CreateGivesZeroFilledStorageAndRefusesUnsortableSizes)
{
    ArrayPointer array = makeArray(3, 24);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count, 0);
    EXPECT_EQ(array->capacity, 3);
    EXPECT_EQ(array->recordSize, 24);
    // The whole capacity of 3 * 24 = 72 bytes must be zero, though the count is still 0.
    std::vector<unsigned char> zeros(3 * 24, 0);
    EXPECT_EQ(std::memcmp(array->items, zeros.data(), zeros.size()), 0);

    // Admitted sizes are the multiples of 8 from 8 to 64. 0 and -8 lie below that range and 65 and
    // 72 above it, while 4, 12 and 20 lie within its upper bound but are no multiples of 8.
    static const int32_t REFUSED_SIZES[] = {0, -8, 4, 12, 20, 65, 72};
    for (int32_t size : REFUSED_SIZES) {
        SCOPED_TRACE(testing::Message() << "record size " << size);
        EXPECT_EQ(createRecordArray(4, size), nullptr);
    }
    // The record size is an admitted one, so the refusal comes from the negative capacity. A
    // capacity of 0 is accepted, as the growth test shows.
    EXPECT_EQ(createRecordArray(-1, 8), nullptr);
}

TEST_F(RecordArrayTest, CreateFailsWholeWhenMemoryRunsOut)
{
    // every allocation of a create fails in turn; the fixture checks that nothing is left over
    for (long n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "failing allocation " << n);
        failAllocation(n);
        RecordArray* array = createRecordArray(4, sizeof(KeyedRecord));
        // Read while the injection is still armed, before the next line switches it off.
        bool injected = allocationFailureInjected();
        failAllocation(0);
        // Once n is larger than the number of allocations a create makes, nothing fails any more
        // and the loop ends. With two allocations, n = 1 and n = 2 would fail and n = 3 would
        // succeed.
        if (!injected) {
            ASSERT_NE(array, nullptr);
            destroyRecordArray(array);
            break;
        }
        EXPECT_EQ(array, nullptr);
    }
}

TEST_F(RecordArrayTest, GrowsToTwiceItsCapacityPlusTwoWhenFull)
{
    struct Row {
        const char* id;
        int32_t startCapacity;
        std::vector<int32_t> grownCapacities;  // after each of the first three growths
    };
    // Each growth gives 2 * capacity + 2: 4 becomes 10, then 22, then 46. The added 2 is what lets
    // an empty array grow at all, from 0 to 2, then 6, then 14.
    static const Row ROWS[] = {
        {"node arrays start at 4", 4, {10, 22, 46}},
        {"the section list starts at 1", 1, {4, 10, 22}},
        {"an empty array", 0, {2, 6, 14}},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.id);
        ArrayPointer array = makeArray(row.startCapacity);
        std::vector<int32_t> grown;
        // Runs until three growths were seen, not for a fixed number of appends. From a capacity
        // of 4 they come with the 5th, 11th and 23rd record.
        for (int64_t tag = 0; grown.size() < row.grownCapacities.size(); ++tag) {
            int32_t capacity = array->capacity;
            auto* record = static_cast<KeyedRecord*>(appendRecord(array.get()));
            ASSERT_NE(record, nullptr);
            // The new record must be the last one of the present storage, also when this very
            // append has just replaced that storage.
            ASSERT_EQ(record, keyedAt(array.get(), array->count - 1));
            record->tag = tag;
            if (array->capacity != capacity) {
                // A growth is due only with the record that no longer fits: a capacity of 4 may
                // change when the count becomes 5, not earlier.
                EXPECT_EQ(array->count, capacity + 1) << "grew before it was full";
                grown.push_back(array->capacity);
            }
        }
        EXPECT_EQ(grown, row.grownCapacities);
        for (int32_t i = 0; i < array->count; ++i) {
            ASSERT_EQ(keyedAt(array.get(), i)->tag, i) << "a record was lost in a growth";
        }
    }
}

TEST_F(RecordArrayTest, FailedGrowthLeavesTheArrayAsItWas)
{
    ArrayPointer array = makeArray(4);
    static const char* const KEYS[] = {"d", "c", "b", "a"};
    for (int64_t i = 0; i < 4; ++i) {
        appendKeyed(array.get(), KEYS[i], i);
    }
    // The address and a copy of the bytes are kept, so that both a moved and an altered storage
    // would show after the failed append.
    void* items = array->items;
    std::vector<unsigned char> before(4 * sizeof(KeyedRecord));
    std::memcpy(before.data(), items, before.size());

    // All four places are taken, so the next append has to allocate, and that allocation fails.
    failAllocation(1);
    EXPECT_EQ(appendRecord(array.get()), nullptr);
    EXPECT_TRUE(allocationFailureInjected());
    failAllocation(0);

    EXPECT_EQ(array->count, 4);
    EXPECT_EQ(array->capacity, 4);
    EXPECT_EQ(array->items, items);
    EXPECT_EQ(std::memcmp(array->items, before.data(), before.size()), 0);

    // the array is still usable: the next append grows it as usual
    appendKeyed(array.get(), "e", 4);
    // The failed attempt must leave no trace in the rule: the capacity goes from 4 to 2 * 4 + 2 =
    // 10, as on a first growth.
    EXPECT_EQ(array->capacity, 10);
    EXPECT_EQ(tagsOf(array.get()), (std::vector<int64_t>{0, 1, 2, 3, 4}));
}

TEST_F(RecordArrayTest, AppendWithRoomLeftAllocatesNothing)
{
    ArrayPointer array = makeArray(4);
    // Stays armed through all four appends, so a single allocation in any of them would fail and
    // be noted.
    failAllocation(1);
    for (int64_t i = 0; i < 4; ++i) {
        appendKeyed(array.get(), "k", i);
    }
    EXPECT_FALSE(allocationFailureInjected());
    failAllocation(0);
}

TEST_F(RecordArrayTest, ReserveGrowsByTheSameRuleAndFailsWithoutChange)
{
    struct Row {
        const char* id;
        int32_t startCapacity;
        int32_t total;
        int32_t expectedCapacity;
    };
    // The capacity follows the steps of the growth rule and isn't cut to the total asked for. From
    // 4, a total of 11 needs 10 and then 22; from 1, a total of 23 goes through 4, 10 and 22 to
    // 46.
    static const Row ROWS[] = {
        {"room already", 4, 4, 4},        {"one step", 4, 5, 10},
        {"two steps", 4, 11, 22},         {"four steps from 1", 1, 23, 46},
        {"from an empty array", 0, 1, 2},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.id);
        ArrayPointer array = makeArray(row.startCapacity);
        // An array of capacity 0 stays empty here, because an append would already make it grow
        // before the reserve is tried.
        int32_t count = row.startCapacity > 0 ? 1 : 0;
        if (count > 0) {
            appendKeyed(array.get(), "kept", 7);
        }
        int32_t capacity = array->capacity;
        void* items = array->items;
        // The reserve is first tried without memory and must change nothing, then the same call
        // must succeed. The row with room enough skips the first part, as it has no allocation
        // that could fail.
        if (row.expectedCapacity != capacity) {
            failAllocation(1);
            EXPECT_FALSE(reserveRecords(array.get(), row.total));
            EXPECT_TRUE(allocationFailureInjected());
            failAllocation(0);
            EXPECT_EQ(array->capacity, capacity);
            EXPECT_EQ(array->items, items);
        }
        EXPECT_TRUE(reserveRecords(array.get(), row.total));
        EXPECT_EQ(array->capacity, row.expectedCapacity);
        // Reserving makes room only; it adds no records, and the one appended before must survive
        // the move.
        EXPECT_EQ(array->count, count);
        if (count > 0) {
            EXPECT_EQ(keyedAt(array.get(), 0)->tag, 7);
        }
    }
}

TEST_F(RecordArrayTest, RemoveKeepsTheOrderAndReturnsTheRemovedRecord)
{
    struct Row {
        const char* id;
        int32_t recordSize;
        int32_t capacity;
        int32_t count;
        int32_t index;
    };
    // The full arrays matter most: there is no free place behind the last record, and still the
    // removed record must come back whole while the others close up.
    static const Row ROWS[] = {
        {"middle of five", 16, 10, 5, 2},
        {"first of five", 16, 10, 5, 0},
        {"last of a full array", 16, 4, 4, 3},
        {"last of a full stack of 32 pointers", 8, 32, 32, 31},
        {"middle of a full array of the largest records", 64, 6, 6, 2},
        {"the only record", 24, 1, 1, 0},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.id);
        ArrayPointer array = makeArray(row.capacity, row.recordSize);
        auto size = static_cast<size_t>(row.recordSize);
        // each record is filled with a byte of its own, so a record cut or shifted shows
        for (int32_t i = 0; i < row.count; ++i) {
            auto* record = static_cast<unsigned char*>(appendRecord(array.get()));
            ASSERT_NE(record, nullptr);
            // Counting from 1 keeps every fill apart from the zeros of fresh storage, and the
            // largest count of 32 fits into a byte.
            std::memset(record, i + 1, size);
        }
        // No append may have grown the array, or the rows meant to be full would have room to
        // spare.
        ASSERT_EQ(array->capacity, row.capacity);

        auto* removed = static_cast<unsigned char*>(removeRecord(array.get(), row.index));
        EXPECT_EQ(array->count, row.count - 1);
        EXPECT_EQ(array->capacity, row.capacity);
        // The removed record must still carry its own bytes after the others were shifted. With
        // index 2 of five it is filled with 3.
        std::vector<unsigned char> expected(size, static_cast<unsigned char>(row.index + 1));
        EXPECT_EQ(std::vector<unsigned char>(removed, removed + size), expected);

        auto* records = static_cast<unsigned char*>(array->items);
        for (int32_t i = 0; i < array->count; ++i) {
            // Records before the gap stay and those behind it move down by one: removing index 2
            // from the fills 1, 2, 3, 4, 5 leaves 1, 2, 4, 5.
            int32_t original = i < row.index ? i : i + 1;
            expected.assign(size, static_cast<unsigned char>(original + 1));
            std::vector<unsigned char> actual(records + i * size, records + (i + 1) * size);
            EXPECT_EQ(actual, expected) << "record " << i;
        }
    }
}

TEST(CompareByKey, OrdersByUnsignedBytes)
{
    struct Row {
        const char* id;
        const char* left;
        const char* right;
        int expected;  // left against right; right against left must give the opposite
    };
    // An array has storage of its own, while two equal literals may share one address. The row
    // that uses it can't pass merely because the pointers are equal.
    static const char ABC_AGAIN[] = "abc";  // equal text at another address
    // The rows with 0x80 and 0xFF fail if bytes are compared as signed char: 0x80 would then be
    // -128 and sort before 'z', which is 122. The literal of 0xFF and "a" is split because the
    // escape would otherwise take the 'a' as another hex digit.
    static const Row ROWS[] = {
        {"a prefix sorts first", "ab", "abc", -1},
        {"upper case before lower case", "B", "a", -1},
        {"ASCII before a byte of 0x80", "z", "\x80", -1},
        {"ASCII before a byte of 0xFF", "z",
         "\xff"
         "a",
         -1},
        {"0x7F before 0x80", "\x7f", "\x80", -1},
        {"0x80 before 0xFF", "\x80", "\xff", -1},
        {"the empty string first", "", "a", -1},
        {"exactly one even for distant bytes", "a", "z", -1},
        {"the first difference decides", "az", "b", -1},
        {"identical text at two addresses", "abc", ABC_AGAIN, 0},
        {"two empty strings", "", "", 0},
        {"no string before the empty string", nullptr, "", -1},
        {"no string before any string", nullptr, "\xff", -1},
        {"two records without a string", nullptr, nullptr, 0},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.id);
        KeyedRecord left{row.left, 0};
        KeyedRecord right{row.right, 0};
        EXPECT_EQ(compareByKey(&left, &right), row.expected);
        // Swapping the sides must turn the sign exactly; for equal keys the expected 0 stays 0.
        EXPECT_EQ(compareByKey(&right, &left), -row.expected);
    }
}

TEST(CompareByName, ReadsTheNameAfterTheKind)
{
    // The kinds run against the names, 2 with "a" and 1 with "b", so a comparison that looked at
    // the kind would give the opposite result.
    NamedRecordHead first{2, "a"};
    NamedRecordHead second{1, "b"};
    NamedRecordHead unnamed{0, nullptr};
    EXPECT_EQ(compareByName(&first, &second), -1);
    EXPECT_EQ(compareByName(&second, &first), 1);
    EXPECT_EQ(compareByName(&unnamed, &first), -1);
    EXPECT_EQ(compareByName(&first, &unnamed), 1);
    // The kinds 2 and 9 differ, and the result must still be 0.
    NamedRecordHead sameName{9, "a"};
    EXPECT_EQ(compareByName(&first, &sameName), 0);
}

TEST_F(RecordArrayTest, FindOnAnEmptyArrayGivesNone)
{
    KeyedRecord key{"a", 0};
    // The temporary array lives until the end of the whole expression, long enough for the lookup.
    EXPECT_EQ(findRecord(makeArray(0).get(), &key, compareByKey), nullptr);
    // The four places hold zeros, which would read as records without a key; with a count of 0
    // they must not be searched.
    EXPECT_EQ(findRecord(makeArray(4).get(), &key, compareByKey), nullptr);
}

TEST_F(RecordArrayTest, FindSortsTheArrayWhetherOrNotItFinds)
{
    struct Row {
        const char* id;
        const char* wanted;
        int64_t foundTag;  // -1: none
    };
    static const Row ROWS[] = {
        {"present in the middle", "m", 1},   {"present at the end", "\xc3\xa4", 3},
        {"present at the start", "A", 5},    {"absent between two keys", "n", -1},
        {"absent before every key", "", -1}, {"absent after every key", "\xff", -1},
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.id);
        // A new array for each row, so that each lookup starts from unsorted records and has to do
        // the sorting itself.
        ArrayPointer array = makeArray(4);
        // Seven records outgrow the capacity of 4, so the array has also grown once before it is
        // sorted.
        static const char* const KEYS[] = {"z", "m", nullptr, "\xc3\xa4", "ma", "A", "b"};
        for (int64_t i = 0; i < 7; ++i) {
            appendKeyed(array.get(), KEYS[i], i);
        }
        KeyedRecord key{row.wanted, 0};
        auto* found = static_cast<KeyedRecord*>(findRecord(array.get(), &key, compareByKey));
        if (row.foundTag < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->tag, row.foundTag);
        }
        EXPECT_TRUE(isSortedByKey(array.get()));
        // By key that is none, "A", "b", "m", "ma", "z" and the text starting with 0xC3, which as
        // an unsigned byte sorts after 'z'. The order is the same for each row, found or not.
        EXPECT_EQ(tagsOf(array.get()), (std::vector<int64_t>{2, 5, 6, 1, 4, 0, 3}));
    }
}

TEST_F(RecordArrayTest, ALookupAfterAnAppendSortsAgain)
{
    ArrayPointer array = makeArray(4);
    appendKeyed(array.get(), "d", 0);
    appendKeyed(array.get(), "b", 1);
    appendKeyed(array.get(), "c", 2);
    KeyedRecord c{"c", 0};
    // This lookup leaves the array sorted as "b", "c", "d". If the later appends didn't mark it as
    // changed, the next lookup would search records that are out of order.
    ASSERT_NE(findRecord(array.get(), &c, compareByKey), nullptr);
    // the new records land behind the sorted ones, out of order
    appendKeyed(array.get(), "a", 3);
    appendKeyed(array.get(), "b", 4);
    KeyedRecord a{"a", 0};
    auto* found = static_cast<KeyedRecord*>(findRecord(array.get(), &a, compareByKey));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag, 3);
    KeyedRecord b{"b", 0};
    found = static_cast<KeyedRecord*>(findRecord(array.get(), &b, compareByKey));
    ASSERT_NE(found, nullptr);
    // There are two records "b" now, with tags 1 and 4, and the one appended later is found.
    EXPECT_EQ(found->tag, 4);
    // The keys read "a", "b", "b", "c", "d", with the older "b" still in front of the newer one.
    EXPECT_EQ(tagsOf(array.get()), (std::vector<int64_t>{3, 1, 4, 2, 0}));
}

TEST_F(RecordArrayTest, FindSortsRecordsOfEveryAdmittedSize)
{
    static const char* const KEYS[] = {"e", "d", "c", "b", "a"};
    for (int32_t size = 8; size <= 64; size += 8) {
        SCOPED_TRACE(testing::Message() << "record size " << size);
        // A capacity of 1 makes the array grow to 4 and then to 10 on the way to five records, so
        // growth is covered for each size too.
        ArrayPointer array = makeArray(1, size);
        for (const char* text : KEYS) {
            auto* record = static_cast<unsigned char*>(appendRecord(array.get()));
            ASSERT_NE(record, nullptr);
            // The letter fills the whole record first and the pointer then overwrites its start,
            // so the bytes behind the pointer still tell which key they belong to.
            std::memset(record, text[0], static_cast<size_t>(size));
            std::memcpy(record, &text, sizeof text);
        }
        // The wanted key is a KeyedRecord whatever the record size, since compareByKey reads just
        // the text pointer at the start.
        KeyedRecord key{"c", 0};
        auto* found = static_cast<unsigned char*>(findRecord(array.get(), &key, compareByKey));
        ASSERT_NE(found, nullptr);
        // Compares the stored pointer, not the text, with the one appended for "c".
        EXPECT_EQ(std::memcmp(found, &KEYS[2], sizeof KEYS[2]), 0);
        auto* records = static_cast<unsigned char*>(array->items);
        for (int32_t i = 0; i < array->count; ++i) {
            const char* text = nullptr;
            std::memcpy(&text, records + i * size, sizeof text);
            EXPECT_EQ(text[0], 'a' + i);
            // the whole record moved with its key, not just the pointer
            if (size > 8) {
                // The last byte of the record must show the same letter as its key. A record of 8
                // bytes is all pointer and has no such byte.
                EXPECT_EQ(records[(i + 1) * size - 1], 'a' + i);
            }
        }
    }
}

TEST_F(RecordArrayTest, OfEqualKeysTheLastAppendedIsFound)
{
    ArrayPointer array = makeArray(4);
    // many records, so that the sort really moves them: ten keys in turn, each ten times
    std::vector<std::string> keys;
    for (int i = 0; i < 10; ++i) {
        // The list is complete before any c_str is taken, because adding strings could move the
        // earlier ones. It runs from "k9" down to "k0", so the records need real sorting.
        keys.push_back("k" + std::to_string(9 - i));
    }
    for (int64_t tag = 0; tag < 100; ++tag) {
        appendKeyed(array.get(), keys[static_cast<size_t>(tag % 10)].c_str(), tag);
    }
    // The first round sorts at its first lookup. The second finds the array unchanged and must
    // still land on the last of ten equal keys, not on just any of them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "lookup round " << round);
        for (int i = 0; i < 10; ++i) {
            std::string wanted = "k" + std::to_string(i);
            KeyedRecord key{wanted.c_str(), 0};
            auto* found = static_cast<KeyedRecord*>(findRecord(array.get(), &key, compareByKey));
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found->key, wanted.c_str());
            // key k<i> was appended with the tags 9 - i, 19 - i, ..., 99 - i
            EXPECT_EQ(found->tag, 99 - i);
        }
    }
}

TEST_F(RecordArrayTest, SortsFewRunsAndManyRunsInTheSameStableOrder)
{
    // keys in order within runs; equal keys in different runs keep their order of appending
    auto numbered = [](int from, int to, int step) {
        std::vector<std::string> keys;
        // Stops on equality so that it can count both up and down; the steps must therefore hit
        // the end value exactly, which is itself left out.
        for (int i = from; i != to; i += step) {
            keys.push_back("s" + std::to_string(i));
        }
        return keys;
    };
    auto repeated = [](const std::vector<std::string>& run, int times) {
        std::vector<std::string> keys;
        for (int i = 0; i < times; ++i) {
            keys.insert(keys.end(), run.begin(), run.end());
        }
        return keys;
    };
    struct Row {
        const char* id;
        std::vector<std::string> keys;  // in the order appended
    };
    // In byte order "s10" sorts before "s9", "s100" before "s99" and "s1000" before "s999", so the
    // numbers 1 to 1000 fall into runs of 9, 90, 900 and 1 names. Eight and nine short runs test
    // neighbouring run counts.
    const Row rows[] = {
        {"names numbered 1 to 1000, four runs in byte order", numbered(1, 1001, 1)},
        {"the same names twice", repeated(numbered(1, 1001, 1), 2)},
        {"eight runs", repeated({"a", "c", "e"}, 8)},
        {"nine runs", repeated({"a", "c", "e"}, 9)},
        {"one long run, then one record",
         [&] {
             // The 900 names "s100" to "s999" are in order already; the appended "s1000" belongs
             // right behind the first of them.
             std::vector<std::string> keys = numbered(100, 1000, 1);
             keys.push_back("s1000");
             return keys;
         }()},
        {"descending", numbered(1000, 100, -1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ArrayPointer array = makeArray(4);
        std::vector<std::pair<std::string, int64_t>> expected;
        for (size_t i = 0; i < row.keys.size(); ++i) {
            appendKeyed(array.get(), row.keys[i].c_str(), static_cast<int64_t>(i));
            expected.emplace_back(row.keys[i], static_cast<int64_t>(i));
        }
        // Compares the names only, not the paired index, so equal names keep their order of
        // appending and the indexes become the expected tags.
        std::stable_sort(expected.begin(), expected.end(), [](const auto& left, const auto& right) {
            return std::strcmp(left.first.c_str(), right.first.c_str()) < 0;
        });
        std::vector<int64_t> expectedTags;
        for (const auto& item : expected) {
            expectedTags.push_back(item.second);
        }
        sortRecordArray(array.get(), compareByKey);
        EXPECT_EQ(tagsOf(array.get()), expectedTags);
    }
}

// Orders by key from the last byte order to the first: a comparison sorted through its pointer.
int compareByKeyBackwards(const void* left, const void* right)
{
    // Swapping the arguments turns the order round but keeps equal keys at 0, so a stable sort
    // must still leave those in their order of appending.
    return compareByKey(right, left);
}

constexpr size_t TEXT_STRIDE = 8;  // "k" and six digits, then the NUL

// The records of a sort case: record i holds a text of its own at textOffset, "k" and the
// six digits of keys[i] (so records with equal texts still tell apart by the pointer), and
// every other byte comes from i (so a record moved only in part shows).
struct SortCase {
    // The records point into this buffer. Moving the struct hands the buffer on without changing
    // its address, but a copy would leave the pointers aimed at the original.
    std::vector<char> texts;             // TEXT_STRIDE bytes per record
    std::vector<unsigned char> records;  // recordSize bytes per record
    int32_t recordSize;                  // bytes of one record
    int32_t textOffset;                  // where a record holds its text pointer
};

SortCase makeSortCase(const std::vector<int32_t>& keys, int32_t recordSize, int32_t textOffset)
{
    // One byte more than the texts need, so this vector isn't empty even when there are no keys.
    SortCase sortCase{std::vector<char>(keys.size() * TEXT_STRIDE + 1),
                      std::vector<unsigned char>(keys.size() * recordSize), recordSize, textOffset};
    for (size_t i = 0; i < keys.size(); ++i) {
        char* text = sortCase.texts.data() + i * TEXT_STRIDE;
        // The leading zeros make byte order agree with the order of the numbers: 9 and 10 become
        // "k000009" and "k000010". Keys must lie between 0 and 999999, or the text would be cut at
        // the stride.
        std::snprintf(text, TEXT_STRIDE, "k%06d", static_cast<int>(keys[i]));
        unsigned char* record = sortCase.records.data() + i * recordSize;
        auto index = static_cast<uint32_t>(i);
        for (int32_t at = 0; at < recordSize; at += 4) {
            std::memcpy(record + at, &index, sizeof index);
        }
        // Must come after the loop that fills in the index, which would otherwise overwrite the
        // pointer. In a record of 8 bytes the pointer replaces the index entirely.
        std::memcpy(record + textOffset, &text, sizeof text);
    }
    return sortCase;
}

// The record numbers, by their text pointers, of count records at records.
std::vector<int64_t> recordNumbersOf(const SortCase& sortCase, const void* records, int32_t count)
{
    std::vector<int64_t> numbers;
    for (int32_t i = 0; i < count; ++i) {
        const char* text = nullptr;
        std::memcpy(&text,
                    static_cast<const unsigned char*>(records) +
                        static_cast<size_t>(i) * sortCase.recordSize + sortCase.textOffset,
                    sizeof text);
        // The distance from the start of the texts gives the record's number: a text at byte 24
        // belongs to record 24 / 8 = 3.
        numbers.push_back((text - sortCase.texts.data()) / static_cast<int64_t>(TEXT_STRIDE));
    }
    return numbers;
}

// Where two lists of record numbers first differ, or "" when they do not.
std::string firstDifference(const std::vector<int64_t>& expected,
                            const std::vector<int64_t>& actual)
{
    // Compares up to the shorter length; if one list is merely the start of the other, the counts
    // decide afterwards.
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i] != actual[i]) {
            return "at " + std::to_string(i) + ": record " + std::to_string(actual[i]) +
                   " where record " + std::to_string(expected[i]) + " belongs";
        }
    }
    return expected.size() == actual.size() ? "" : "the counts differ";
}

TEST_F(RecordArrayTest, SortsAsAStableSortDoesWithAndWithoutItsBuffer)
{
    using Keys = std::vector<int32_t> (*)(int32_t count, std::mt19937 & random);
    // A shape turns a record count into keys, and its flag says whether sorting them in ascending
    // order should need a merge, which decides what is expected of the buffer.
    struct Shape {
        const char* id;
        Keys keys;
        bool mergesRuns;  // from 100 records on the records form more than one run
    };
    static const Shape SHAPES[] = {
        {"random over 7 keys",
         [](int32_t count, std::mt19937& random) {
             std::vector<int32_t> keys;
             for (int32_t i = 0; i < count; ++i) {
                 keys.push_back(static_cast<int32_t>(random() % 7));
             }
             return keys;
         },
         true},
        {"random over as many keys as records",
         [](int32_t count, std::mt19937& random) {
             std::vector<int32_t> keys;
             for (int32_t i = 0; i < count; ++i) {
                 // The remainder by count is safe for a count of 0, as the loop body is then not
                 // reached.
                 keys.push_back(static_cast<int32_t>(random() % static_cast<uint32_t>(count)));
             }
             return keys;
         },
         true},
        {"in order, each key three times",
         [](int32_t count, std::mt19937&) {
             std::vector<int32_t> keys;
             for (int32_t i = 0; i < count; ++i) {
                 // Gives 0, 0, 0, 1, 1, 1 and so on: equal neighbours don't break an ascending
                 // run, so no merge is needed.
                 keys.push_back(i / 3);
             }
             return keys;
         },
         false},
        {"all equal",
         [](int32_t count, std::mt19937&) {
             return std::vector<int32_t>(static_cast<size_t>(count), 5);
         },
         false},
        {"strictly descending",
         [](int32_t count, std::mt19937&) {
             std::vector<int32_t> keys;
             for (int32_t i = 0; i < count; ++i) {
                 // Falls from count to 1 without equal keys, so the whole run can be turned round
                 // without disturbing the order of equals.
                 keys.push_back(count - i);
             }
             return keys;
         },
         false},
        // equal neighbours must not be reversed with the rest
        {"descending, each key three times",
         [](int32_t count, std::mt19937&) {
             std::vector<int32_t> keys;
             for (int32_t i = 0; i < count; ++i) {
                 // For 7 records this gives 2, 2, 1, 1, 1, 0, 0. Turning it round as one run would
                 // also reverse the equal keys, so it has to be merged.
                 keys.push_back((count - i) / 3);
             }
             return keys;
         },
         true},
        {"ascending runs of 40 records",
         [](int32_t count, std::mt19937&) {
             std::vector<int32_t> keys;
             for (int32_t i = 0; i < count; ++i) {
                 // 100 records give runs of 40, 40 and 20; up to 40 records there is one run only.
                 keys.push_back(i % 40);
             }
             return keys;
         },
         true},
        {"five ascending runs over 7 keys",
         [](int32_t count, std::mt19937&) {
             std::vector<int32_t> keys;
             int32_t runLength = count / 5 + 1;
             for (int32_t i = 0; i < count; ++i) {
                 // With 100 records the run length is 21, so each full run holds the keys 0 to 6
                 // three times each and the last one is cut to 16 records. The same keys return in
                 // all five runs, which tests ties across merges.
                 keys.push_back(i % runLength * 7 / runLength);
             }
             return keys;
         },
         true},
        {"in order but the last record",
         [](int32_t count, std::mt19937&) {
             std::vector<int32_t> keys;
             for (int32_t i = 0; i < count; ++i) {
                 // Gives 1, 2, 3 and so on, then 1 again: the last record must travel nearly the
                 // whole way to the front, yet stop behind the first, whose key is equal.
                 keys.push_back(i + 1 < count ? i + 1 : 1);
             }
             return keys;
         },
         true},
        {"rising, then falling",
         [](int32_t count, std::mt19937&) {
             std::vector<int32_t> keys;
             for (int32_t i = 0; i < count; ++i) {
                 // For 7 records this gives 0, 1, 2, 4, 3, 2, 1, a rising run followed by a
                 // falling one with some of the same keys.
                 keys.push_back(i < count / 2 ? i : count - i);
             }
             return keys;
         },
         true},
    };
    struct Ordering {
        const char* id;
        RecordComparison comparison;
        int32_t textOffset;  // where the compared text pointer lies
        bool keysAscend;     // the shapes' runs are runs of this order
        std::vector<int32_t> recordSizes;
    };
    // compareByName finds its text pointer at byte 8, so 16 bytes is its smallest record. With the
    // backwards comparison the runs of the shapes no longer hold, hence the false flag.
    static const Ordering ORDERINGS[] = {
        {"compareByKey", compareByKey, 0, true, {8, 16, 24, 32, 40, 48, 56, 64}},
        {"compareByName", compareByName, 8, true, {16, 40, 64}},
        {"a comparison of another function", compareByKeyBackwards, 0, false, {8, 64}},
    };
    // Includes empty and single-record arrays, the counts on either side of 16 and 32, and sizes
    // large enough for many merges.
    static const int32_t COUNTS[] = {0,  1,  2,  3,  7,   15,  16,   17,
                                     31, 32, 33, 64, 100, 257, 1000, 4099};
    for (const Ordering& ordering : ORDERINGS) {
        SCOPED_TRACE(ordering.id);
        for (int32_t recordSize : ordering.recordSizes) {
            SCOPED_TRACE(testing::Message() << "record size " << recordSize);
            for (const Shape& shape : SHAPES) {
                SCOPED_TRACE(shape.id);
                for (int32_t count : COUNTS) {
                    SCOPED_TRACE(testing::Message() << count << " records");
                    // Seeded with the count, so a shape gives the same keys on each run of the
                    // test and for each record size.
                    std::mt19937 random(static_cast<uint32_t>(count));
                    SortCase sortCase =
                        makeSortCase(shape.keys(count, random), recordSize, ordering.textOffset);
                    const unsigned char* records = sortCase.records.data();
                    auto recordAt = [&](int64_t index) { return records + index * recordSize; };
                    std::vector<int64_t> expected(static_cast<size_t>(count));
                    std::iota(expected.begin(), expected.end(), 0);
                    // Must look at the numbers before the next step sorts them. It is true if no
                    // record sorts before its predecessor, so equal neighbours count as in order.
                    bool inOrder = std::is_sorted(
                        expected.begin(), expected.end(), [&](int64_t left, int64_t right) {
                            return ordering.comparison(recordAt(left), recordAt(right)) < 0;
                        });
                    // Sorts the record numbers only; the records themselves stay put as the source
                    // for the array and for the expected bytes.
                    std::stable_sort(
                        expected.begin(), expected.end(), [&](int64_t left, int64_t right) {
                            return ordering.comparison(recordAt(left), recordAt(right)) < 0;
                        });
                    std::vector<unsigned char> expectedRecords;
                    for (int64_t number : expected) {
                        expectedRecords.insert(expectedRecords.end(), recordAt(number),
                                               recordAt(number + 1));
                    }

                    for (bool bufferFails : {false, true}) {
                        SCOPED_TRACE(bufferFails ? "the buffer's allocation failed"
                                                 : "with the buffer");
                        // Created with room for exactly count records, so the appends allocate
                        // nothing and the injected failure below can only meet the sort.
                        ArrayPointer array = makeArray(count, recordSize);
                        for (int32_t i = 0; i < count; ++i) {
                            ASSERT_NE(appendRecord(array.get()), nullptr);
                        }
                        // An empty vector may give a null pointer, which memcpy must not be passed
                        // even for zero bytes.
                        if (count > 0) {
                            std::memcpy(array->items, records, sortCase.records.size());
                        }
                        // With 1 the first allocation of the sort fails and it must finish without
                        // its buffer, with the same result; 0 leaves memory as it is.
                        failAllocation(bufferFails ? 1 : 0);
                        sortRecordArray(array.get(), ordering.comparison);
                        // True means that the sort asked for memory and was refused. It has to be
                        // read before the injection is switched off.
                        bool allocated = allocationFailureInjected();
                        failAllocation(0);

                        // The order is checked first and names the first wrong place; the byte
                        // comparison after it catches records whose pointer moved without the
                        // rest.
                        EXPECT_EQ(firstDifference(expected,
                                                  recordNumbersOf(sortCase, array->items, count)),
                                  "");
                        EXPECT_TRUE(count == 0 || std::memcmp(array->items, expectedRecords.data(),
                                                              expectedRecords.size()) == 0)
                            << "a record was not moved whole";
                        // Nothing was made to fail in this pass, so the flag can't tell whether a
                        // buffer was asked for.
                        if (!bufferFails) {
                            continue;
                        }
                        // Records in order, or a single run in the direction the shape promises,
                        // need no merge and so no buffer. The backwards comparison counts only
                        // when inOrder holds, since ascending keys with ties become several runs
                        // for it.
                        if (inOrder || (ordering.keysAscend && !shape.mergesRuns)) {
                            EXPECT_FALSE(allocated) << "asked for a buffer without merging";
                        }
                        // Below 100 records a shape may still be a single run, as 33 records of
                        // the runs of 40 are. From 100 on the sort must have asked for its buffer,
                        // which shows that the pass really tested merging without one.
                        if (ordering.keysAscend && shape.mergesRuns && count >= 100) {
                            EXPECT_TRUE(allocated) << "the merge in place was not reached";
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
