// The standard JSON document, built without recursion: every value the parser delivers goes
// onto a pending stack, a member onto the stack of members and an element onto the stack of
// elements, and each open object or array is an entry there with its place on a third stack.
// When it closes, its entries, the last of their stack, are copied into its own array in the
// storage, in file order (an object of many members followed by an index of its names) and
// taken off; the outermost level takes its stack itself. An element waits in 16 bytes.
#include "json_document.h"

#include "allocation.h"
#include "file_read.h"
#include "json_runs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// An open object or array.
struct OpenLevel {
    StandardKind kind;  // STANDARD_OBJECT or STANDARD_ARRAY
    size_t first;       // the place of its first entry on the stack of its kind
    size_t own;         // the place of its own entry on the stack of the level around it
};

// The stacks start in the builder itself, so that a small document makes them without an
// allocation.
constexpr size_t INLINE_MEMBERS = 32;
constexpr size_t INLINE_ELEMENTS = 32;
constexpr size_t INLINE_LEVELS = 16;

struct DocumentBuilder {
    StandardDocument* document;  // where the values and strings go, the caller's
    StandardMember* members;     // the members of the open objects: inlineMembers, or from
                                 // allocateMemory and owned once they are too few
    size_t memberCount;          // entries in use
    size_t memberCapacity;       // entries members has room for
    StandardValue* elements;     // the elements of the open arrays: inlineElements, or owned
    size_t elementCount;         // entries in use
    size_t elementCapacity;      // entries elements has room for
    OpenLevel* open;             // the open objects and arrays, outermost first: inlineLevels,
                                 // or owned
    size_t openCount;            // levels open
    size_t openCapacity;         // levels open has room for
    const char* name;            // the name the next value is a member under, in storage, or none
    uint32_t nameLength;         // its bytes
    uint32_t nameHash;           // its nameHashOf
    StandardValue top;           // the value the text is; an object's or array's length and
                                 // entries are set when it closes
    const char* inPlaceFirst;    // the text parsed in place, whose texts stay where they lie;
    const char* inPlaceEnd;      // none when every text is copied into the storage
    bool tooDeep;                // a level past STANDARD_DOCUMENT_MAX_DEPTH was refused
    StandardMember inlineMembers[INLINE_MEMBERS];
    StandardValue inlineElements[INLINE_ELEMENTS];
    OpenLevel inlineLevels[INLINE_LEVELS];
};

// Room for one more item in a block of capacity items of itemSize bytes, doubling it when full;
// false when it cannot grow, and the block is then unchanged. The block is inlineItems, which
// is copied into the first one allocated, or from allocateMemory.
bool makeRoomForOne(void** items, const void* inlineItems, size_t count, size_t* capacity,
                    size_t itemSize)
{
    if (count < *capacity) {
        return true;
    }
    size_t grown = *capacity * 2;
    void* resized = nullptr;
    if (*items == inlineItems) {
        resized = allocateMemory(grown * itemSize);
        if (resized != nullptr) {
            std::memcpy(resized, inlineItems, count * itemSize);
        }
    } else {
        resized = resizeMemory(*items, grown * itemSize);
    }
    if (resized == nullptr) {
        return false;
    }
    *items = resized;
    *capacity = grown;
    return true;
}

// Objects of this many members or more are found through an index of their names; smaller
// ones are searched from their last member back.
constexpr size_t INDEXED_FROM = 16;

// A slot of an object's index: a member's place and its name's hash, so that most probes end
// without reading the member.
struct IndexSlot {
    uint32_t nameHash;  // the member's nameHash
    uint32_t place;     // the member's place plus one; 0 when free
};

// A name is looked for in at most this many slots after its first one. One that finds none of
// them free goes to the overflow, so that names made to share their slots cost a bounded
// number of probes each, not one per name before them; of ordinary names about one in 10,000
// of a million-member object goes there.
constexpr size_t LONGEST_PROBE = 128;

// The names that found no slot, after the slots of an index. A name is either in the slots or
// here, with all its members: its later members probe the same slots, which stay taken.
struct IndexOverflow {
    const IndexSlot* slots;  // sorted by hash, name and place; none when empty
    size_t count;            // slots there
};

// How far the index of an object has come. It is made by the first lookup in the object, so
// that a load pays for no index that no lookup uses.
enum IndexState : uint32_t {
    INDEX_NOT_MADE,    // also after an attempt that ran out of memory
    INDEX_BEING_MADE,  // by one lookup, while the others search the members one by one
    INDEX_MADE,
};

// What follows the members of an object of INDEXED_FROM members or more. Lookups may come from
// several threads at once: the one that moves state from INDEX_NOT_MADE makes the index, and
// the others read slots and overflow only once state is INDEX_MADE.
struct MemberIndex {
    std::atomic<uint32_t> state;  // an IndexState
    void** owner;                 // the storage's note through which the index is released
    const IndexSlot* slots;       // indexSlotsOf(members) slots, then the overflow's
    IndexOverflow overflow;       // the names that found no slot
    size_t work;                  // slots probed and names compared while it was made
};

static_assert(alignof(MemberIndex) <= alignof(StandardMember), "it follows the members");

// The index record after the members of an indexed object.
MemberIndex* indexOf(const StandardValue* object)
{
    return reinterpret_cast<MemberIndex*>(object->members + object->length);
}

}  // namespace

// A 32-bit hash of the length bytes at text, mixed eight bytes at a time. Every byte is read
// in words (machineWordAt): a name's last bytes as the eight (or four) that end it,
// overlapping those before, and a name of one to three bytes by its first, middle and last
// byte.
uint32_t nameHashOf(const char* text, size_t length)
{
    constexpr uint64_t MULTIPLIER = 0x9e3779b97f4a7c15;
    auto mixed = [](uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * MULTIPLIER;
        return hash ^ (hash >> 29);
    };
    uint64_t hash = (length + 1) * MULTIPLIER;
    if (length >= 8) {
        size_t at = 0;
        for (; at + 8 <= length; at += 8) {
            hash = mixed(hash, machineWordAt(text + at, 8));
        }
        if (at < length) {
            hash = mixed(hash, machineWordAt(text + length - 8, 8));
        }
    } else if (length >= 4) {
        uint64_t first = machineWordAt(text, 4);
        uint64_t last = machineWordAt(text + length - 4, 4);
        hash = mixed(hash, (last << 32) | first);
    } else if (length > 0) {
        auto byteAt = [text](size_t at) { return uint64_t{static_cast<unsigned char>(text[at])}; };
        hash = mixed(hash, byteAt(0) | (byteAt(length / 2) << 8) | (byteAt(length - 1) << 16));
    }
    hash *= MULTIPLIER;
    return static_cast<uint32_t>(hash >> 32);
}

namespace {

// What a name in an object searched member by member is compared by first, cheaper to make
// than its hash: its length and its last four bytes (all of a shorter one), which tell most
// names of one object apart, "item_1" from "item_2" among them.
uint32_t nameFingerprintOf(const char* text, size_t length)
{
    uint32_t last = 0;
    if (length >= 4) {
        last = static_cast<uint32_t>(machineWordAt(text + length - 4, 4));
    } else {
        for (size_t at = 0; at < length; ++at) {
            last = last << 8 | static_cast<unsigned char>(text[at]);
        }
    }
    return last ^ static_cast<uint32_t>(length << 24);
}

DocumentBuilder* builderOf(void* userData)
{
    return static_cast<DocumentBuilder*>(userData);
}

// A new pending entry of kind: the top without an open level, else a member under the name
// received last or an element; none when its stack cannot grow.
StandardValue* pushValue(DocumentBuilder* builder, StandardKind kind)
{
    StandardValue* entry = &builder->top;
    if (builder->openCount > 0 && builder->open[builder->openCount - 1].kind == STANDARD_OBJECT) {
        void* items = builder->members;
        bool grown = makeRoomForOne(&items, builder->inlineMembers, builder->memberCount,
                                    &builder->memberCapacity, sizeof(StandardMember));
        builder->members = static_cast<StandardMember*>(items);
        if (!grown) {
            return nullptr;
        }
        StandardMember* member = &builder->members[builder->memberCount++];
        member->name = builder->name;
        member->nameHash = builder->nameHash;
        member->nameLength = builder->nameLength;
        entry = &member->value;
        builder->name = nullptr;
        builder->nameLength = 0;
        builder->nameHash = 0;
    } else if (builder->openCount > 0) {
        void* items = builder->elements;
        bool grown = makeRoomForOne(&items, builder->inlineElements, builder->elementCount,
                                    &builder->elementCapacity, sizeof(StandardValue));
        builder->elements = static_cast<StandardValue*>(items);
        if (!grown) {
            return nullptr;
        }
        entry = &builder->elements[builder->elementCount++];
    }
    entry->kind = kind;
    entry->length = 0;
    entry->text = nullptr;
    return entry;
}

// The entries in use on the stack of kind.
size_t stackCountOf(const DocumentBuilder* builder, StandardKind kind)
{
    return kind == STANDARD_OBJECT ? builder->memberCount : builder->elementCount;
}

// The own entry of the open level at depth: the top, or an entry of the level around it.
StandardValue* ownEntryOf(DocumentBuilder* builder, size_t depth)
{
    if (depth == 0) {
        return &builder->top;
    }
    size_t own = builder->open[depth].own;
    return builder->open[depth - 1].kind == STANDARD_OBJECT ? &builder->members[own].value
                                                            : &builder->elements[own];
}

// A text the parser hands on: where it lies when it is NUL-terminated there, parsed in place,
// else a copy in the storage; none when the storage cannot grow.
const char* keptText(DocumentBuilder* builder, const char* text, size_t length, bool terminated)
{
    bool inPlace = terminated && builder->inPlaceEnd != nullptr && text >= builder->inPlaceFirst &&
                   text < builder->inPlaceEnd;
    return inPlace ? text : copyToStorage(&builder->document->storage, text, length);
}

bool pushText(void* userData, StandardKind kind, const char* text, size_t length, bool terminated)
{
    DocumentBuilder* builder = builderOf(userData);
    const char* kept = keptText(builder, text, length, terminated);
    StandardValue* value = kept != nullptr ? pushValue(builder, kind) : nullptr;
    if (value == nullptr) {
        return false;
    }
    value->text = kept;
    value->length = static_cast<uint32_t>(length);
    return true;
}

bool pushWord(void* userData, StandardKind kind)
{
    return pushValue(builderOf(userData), kind);
}

bool openLevel(void* userData, StandardKind kind)
{
    DocumentBuilder* builder = builderOf(userData);
    if (builder->openCount == STANDARD_DOCUMENT_MAX_DEPTH) {
        // an open level costs tens of bytes, and a text of one byte a level could ask for
        // tens of times its size
        builder->tooDeep = true;
        return false;
    }
    size_t own = builder->openCount > 0
                     ? stackCountOf(builder, builder->open[builder->openCount - 1].kind)
                     : 0;
    if (pushValue(builder, kind) == nullptr) {
        return false;
    }
    void* items = builder->open;
    bool grown = makeRoomForOne(&items, builder->inlineLevels, builder->openCount,
                                &builder->openCapacity, sizeof(OpenLevel));
    builder->open = static_cast<OpenLevel*>(items);
    if (!grown) {
        return false;
    }
    builder->open[builder->openCount++] = {kind, stackCountOf(builder, kind), own};
    return true;
}

bool sameName(const StandardMember& left, const StandardMember& right)
{
    return left.nameHash == right.nameHash && std::string_view(left.name, left.nameLength) ==
                                                  std::string_view(right.name, right.nameLength);
}

// The index slots that follow the members of an object of count members: a quarter more than
// members, so that probes stay short; none for an object that is searched member by member.
size_t indexSlotsOf(size_t count)
{
    return count < INDEXED_FROM ? 0 : count + count / 4 + 1;
}

// The bytes after the members of an object of count members: its index record, or none.
size_t indexBytesOf(size_t count)
{
    return indexSlotsOf(count) == 0 ? 0 : sizeof(MemberIndex);
}

// Whether the name at slot left comes before the one at right among members: by hash, name,
// then place, so that of one name the last member comes last.
bool slotComesBefore(const IndexSlot& left, const IndexSlot& right, const StandardMember* members)
{
    if (left.nameHash != right.nameHash) {
        return left.nameHash < right.nameHash;
    }
    const StandardMember& leftMember = members[left.place - 1];
    const StandardMember& rightMember = members[right.place - 1];
    std::string_view leftName(leftMember.name, leftMember.nameLength);
    std::string_view rightName(rightMember.name, rightMember.nameLength);
    int order = leftName.compare(rightName);
    return order != 0 ? order < 0 : left.place < right.place;
}

// The last member named as sought in the sorted overflow, or none: a binary search.
const StandardMember* findInOverflow(const IndexOverflow* overflow, const StandardMember* members,
                                     const StandardMember& sought)
{
    // the first slot whose name comes after the name sought, whatever its place
    size_t low = 0;
    size_t high = overflow->count;
    std::string_view name(sought.name, sought.nameLength);
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        const IndexSlot& slot = overflow->slots[middle];
        const StandardMember& member = members[slot.place - 1];
        bool after = slot.nameHash != sought.nameHash
                         ? slot.nameHash > sought.nameHash
                         : std::string_view(member.name, member.nameLength) > name;
        if (after) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    if (low == 0) {
        return nullptr;
    }
    const StandardMember& last = members[overflow->slots[low - 1].place - 1];
    return sameName(last, sought) ? &last : nullptr;
}

// The slot where the probes for a name of nameHash start, among slots: the hash scaled to the
// slots, which need not be a power of two.
size_t firstSlotOf(uint32_t nameHash, size_t slots)
{
    return static_cast<size_t>((uint64_t{nameHash} * slots) >> 32);
}

// The slot after slot, the last one followed by the first.
size_t nextSlot(size_t slot, size_t slots)
{
    return slot + 1 < slots ? slot + 1 : 0;
}

// Whether slot holds member, which has the name sought, among members.
bool slotHolds(const IndexSlot& slot, const StandardMember* members, const StandardMember& sought)
{
    return slot.nameHash == sought.nameHash && sameName(members[slot.place - 1], sought);
}

// Makes the index of an object of count members in a block of its own, which the storage
// note at index->owner releases; of members with the same name only the last one is entered.
// False when memory runs out. Called by one lookup only, with index->state INDEX_BEING_MADE.
bool makeIndex(MemberIndex* index, const StandardMember* members, size_t count)
{
    // the slots of the members a few places on are asked for ahead of their turn
    constexpr size_t PREFETCH_DISTANCE = 16;
    size_t slots = indexSlotsOf(count);
    auto* made = static_cast<IndexSlot*>(allocateMemory(slots * sizeof(IndexSlot)));
    if (made == nullptr) {
        return false;
    }
    std::memset(made, 0, slots * sizeof(IndexSlot));
    IndexSlot* overflowed = nullptr;  // room for every member, from allocateMemory once needed
    size_t overflowCount = 0;
    size_t work = 0;
    for (size_t place = 0; place < count; ++place) {
        if (place + PREFETCH_DISTANCE < count) {
            size_t ahead = firstSlotOf(members[place + PREFETCH_DISTANCE].nameHash, slots);
            prefetchForWrite(&made[ahead]);
        }
        const StandardMember& member = members[place];
        IndexSlot entry{member.nameHash, static_cast<uint32_t>(place + 1)};
        size_t slot = firstSlotOf(member.nameHash, slots);
        size_t step = 0;
        while (made[slot].place != 0 && !slotHolds(made[slot], members, member) &&
               step < LONGEST_PROBE) {
            slot = nextSlot(slot, slots);
            ++step;
        }
        work += step + 1;
        if (made[slot].place == 0 || slotHolds(made[slot], members, member)) {
            made[slot] = entry;
            continue;
        }
        if (overflowed == nullptr) {
            overflowed = static_cast<IndexSlot*>(allocateMemory(count * sizeof(IndexSlot)));
            if (overflowed == nullptr) {
                releaseMemory(made);
                return false;
            }
        }
        overflowed[overflowCount++] = entry;
    }
    if (overflowed != nullptr) {
        std::sort(overflowed, overflowed + overflowCount,
                  [members, &work](const IndexSlot& left, const IndexSlot& right) {
                      ++work;
                      return slotComesBefore(left, right, members);
                  });
        auto* grown = static_cast<IndexSlot*>(
            resizeMemory(made, (slots + overflowCount) * sizeof(IndexSlot)));
        if (grown != nullptr) {
            std::memcpy(grown + slots, overflowed, overflowCount * sizeof(IndexSlot));
            made = grown;
        }
        releaseMemory(overflowed);
        if (grown == nullptr) {
            releaseMemory(made);
            return false;
        }
    }
    *index->owner = made;
    index->slots = made;
    index->overflow = IndexOverflow{overflowCount > 0 ? made + slots : nullptr, overflowCount};
    index->work = work;
    return true;
}

// The index of an object of INDEXED_FROM members or more, made now by the first lookup that
// comes to it; none while another lookup makes it, and none with *noMemory set when memory for
// it runs out, which leaves it to a later lookup.
const MemberIndex* madeIndexOf(const StandardValue* object, bool* noMemory)
{
    MemberIndex* index = indexOf(object);
    uint32_t state = index->state.load(std::memory_order_acquire);
    if (state == INDEX_MADE) {
        return index;
    }
    if (state != INDEX_NOT_MADE ||
        !index->state.compare_exchange_strong(state, INDEX_BEING_MADE, std::memory_order_acquire)) {
        return nullptr;
    }
    bool made = makeIndex(index, object->members, object->length);
    index->state.store(made ? INDEX_MADE : INDEX_NOT_MADE, std::memory_order_release);
    if (!made) {
        *noMemory = true;
        return nullptr;
    }
    return index;
}

// Readies an object of many members, which closes now, for its lookups: the names read before
// it was known to need an index are hashed while they are at hand, and its index record starts
// with no index; false when the storage cannot note it.
bool prepareIndex(DocumentBuilder* builder, StandardValue* object)
{
    StandardMember* members = object->members;
    for (size_t place = 0; place < INDEXED_FROM - 1; ++place) {
        members[place].nameHash = nameHashOf(members[place].name, members[place].nameLength);
    }
    void** owner = noteOwnedBlock(&builder->document->storage);
    if (owner == nullptr) {
        return false;
    }
    MemberIndex* index = new (indexOf(object)) MemberIndex{};
    index->owner = owner;
    return true;
}

// Closes the outermost level, whose entries are all of its stack: an allocated stack itself
// becomes its array in the storage, so that the largest array of a document is never copied;
// the stack in the builder is copied. The stack is then the builder's again, and empty.
bool closeOutermostLevel(DocumentBuilder* builder)
{
    StandardValue* top = &builder->top;
    bool object = top->kind == STANDARD_OBJECT;
    size_t count = stackCountOf(builder, top->kind);
    top->length = static_cast<uint32_t>(count);
    if (count == 0) {
        return true;  // its pointer stays none
    }
    void** stack = object ? reinterpret_cast<void**>(&builder->members)
                          : reinterpret_cast<void**>(&builder->elements);
    void* inlineItems = object ? static_cast<void*>(builder->inlineMembers)
                               : static_cast<void*>(builder->inlineElements);
    size_t itemSize = object ? sizeof(StandardMember) : sizeof(StandardValue);
    size_t size = count * itemSize + (object ? indexBytesOf(count) : 0);
    void* block = nullptr;
    if (*stack == inlineItems) {
        block = allocateInStorage(&builder->document->storage, size);
        if (block == nullptr) {
            return false;
        }
        std::memcpy(block, inlineItems, count * itemSize);
    } else {
        block = resizeMemory(*stack, size);
        if (block == nullptr) {
            return false;
        }
        *stack = block;
        if (!adoptIntoStorage(&builder->document->storage, block)) {
            return false;
        }
        *stack = inlineItems;
    }
    if (object) {
        builder->memberCount = 0;
        builder->memberCapacity = INLINE_MEMBERS;
        top->members = static_cast<StandardMember*>(block);
        return indexSlotsOf(count) == 0 || prepareIndex(builder, top);
    }
    builder->elementCount = 0;
    builder->elementCapacity = INLINE_ELEMENTS;
    top->elements = static_cast<StandardValue*>(block);
    return true;
}

bool closeLevel(void* userData)
{
    DocumentBuilder* builder = builderOf(userData);
    size_t depth = builder->openCount - 1;
    builder->openCount = depth;
    if (depth == 0) {
        return closeOutermostLevel(builder);
    }
    OpenLevel closed = builder->open[depth];
    StandardValue* level = ownEntryOf(builder, depth);
    bool object = closed.kind == STANDARD_OBJECT;
    size_t count = stackCountOf(builder, closed.kind) - closed.first;
    level->length = static_cast<uint32_t>(count);
    // the entries stay where they lie until the copy: the stacks only grow on a push
    if (object) {
        builder->memberCount = closed.first;
    } else {
        builder->elementCount = closed.first;
    }
    if (count == 0) {
        return true;  // its pointer stays none
    }
    size_t size = object ? count * sizeof(StandardMember) + indexBytesOf(count)
                         : count * sizeof(StandardValue);
    void* items = allocateInStorage(&builder->document->storage, size);
    if (items == nullptr) {
        return false;
    }
    if (object) {
        level->members = static_cast<StandardMember*>(items);
        std::memcpy(level->members, builder->members + closed.first,
                    count * sizeof(StandardMember));
        if (indexSlotsOf(count) > 0 && !prepareIndex(builder, level)) {
            return false;
        }
    } else {
        level->elements = static_cast<StandardValue*>(items);
        std::memcpy(level->elements, builder->elements + closed.first,
                    count * sizeof(StandardValue));
    }
    return true;
}

bool onObjectBegin(void* userData)
{
    return openLevel(userData, STANDARD_OBJECT);
}
bool onArrayBegin(void* userData)
{
    return openLevel(userData, STANDARD_ARRAY);
}

bool onMemberName(void* userData, const char* text, size_t length)
{
    DocumentBuilder* builder = builderOf(userData);
    builder->name = keptText(builder, text, length, true);
    builder->nameLength = static_cast<uint32_t>(length);
    // an object with a member at this place will be indexed, and its names are hashed while
    // they are at hand; the names before it are hashed when the object closes, over their
    // fingerprints, which is all that a small object keeps
    const OpenLevel& object = builder->open[builder->openCount - 1];
    builder->nameHash = builder->memberCount - object.first >= INDEXED_FROM - 1
                            ? nameHashOf(text, length)
                            : nameFingerprintOf(text, length);
    return builder->name != nullptr;
}

bool onString(void* userData, const char* text, size_t length)
{
    return pushText(userData, STANDARD_STRING, text, length, true);
}

bool onNumber(void* userData, const char* text, size_t length)
{
    return pushText(userData, STANDARD_NUMBER, text, length, numberEndsInPlace(text[length]));
}

bool onTrue(void* userData)
{
    return pushWord(userData, STANDARD_TRUE);
}
bool onFalse(void* userData)
{
    return pushWord(userData, STANDARD_FALSE);
}
bool onNull(void* userData)
{
    return pushWord(userData, STANDARD_NULL);
}

int32_t clampedToInt32(size_t number)
{
    return number > INT32_MAX ? INT32_MAX : static_cast<int32_t>(number);
}

// Paths up to this size (terminator included) are decoded in a copy on the stack.
constexpr size_t SHORT_POINTER_SIZE = 256;

const StandardMember* lookUpMember(const StandardValue* object, std::string_view name,
                                   bool* noMemory);

// The member of object named name, or none (also when object is no object, and with *noMemory
// set when memory for the object's index runs out).
const StandardValue* memberNamed(const StandardValue* object, std::string_view name, bool* noMemory)
{
    const StandardMember* member = lookUpMember(object, name, noMemory);
    return member != nullptr ? &member->value : nullptr;
}

// The element of array that digits number ("0", or digits without a leading zero), or none
// (also when array is no array).
const StandardValue* elementNumbered(const StandardValue* array, std::string_view digits)
{
    if (array->kind != STANDARD_ARRAY || digits.empty() ||
        (digits.size() > 1 && digits.front() == '0')) {
        return nullptr;
    }
    uint64_t index = 0;
    for (char digit : digits) {
        if (digit < '0' || digit > '9') {
            return nullptr;
        }
        index = index * 10 + static_cast<uint64_t>(digit - '0');
        if (index >= array->length) {
            return nullptr;  // also stops the number before it can overflow
        }
    }
    return &array->elements[index];
}

// The bytes that end a name in a dotted path: the path's end, a dot and an index's bracket.
constexpr std::array<bool, 256> makePathNameEndTable()
{
    std::array<bool, 256> table{};
    table['\0'] = true;
    table['.'] = true;
    table['['] = true;
    return table;
}
constexpr std::array<bool, 256> ENDS_PATH_NAME = makePathNameEndTable();

// The value that the dotted path names below value, or none (with *noMemory set when memory
// for an index runs out).
const StandardValue* findByDottedPath(const StandardValue* value, const char* path, bool* noMemory)
{
    const char* at = path;
    for (bool first = true;; first = false) {
        while (*at == '.') {
            ++at;
        }
        if (*at == '\0') {
            return value;
        }
        const char* name = at;
        while (!ENDS_PATH_NAME[static_cast<unsigned char>(*at)]) {
            ++at;
        }
        if (at > name) {
            value = memberNamed(value, std::string_view(name, static_cast<size_t>(at - name)),
                                noMemory);
        } else if (!first) {
            return nullptr;  // indices alone start only the path
        }
        while (value != nullptr && *at == '[') {
            const char* digits = ++at;
            while (*at != '\0' && *at != ']') {
                ++at;
            }
            if (*at != ']') {
                return nullptr;
            }
            value =
                elementNumbered(value, std::string_view(digits, static_cast<size_t>(at - digits)));
            ++at;
        }
        if (value == nullptr || (*at != '\0' && *at != '.')) {
            return nullptr;
        }
    }
}

// Decodes the pointer token of length bytes at token in place (~0 is ~, ~1 is /); its decoded
// length, or none for a "~" followed by anything else.
bool decodePointerToken(char* token, size_t length, size_t* decodedLength)
{
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        char byte = token[i];
        if (byte == '~') {
            char next = i + 1 < length ? token[++i] : '\0';
            if (next != '0' && next != '1') {
                return false;
            }
            byte = next == '0' ? '~' : '/';
        }
        token[written++] = byte;
    }
    *decodedLength = written;
    return true;
}

// The value that the JSON Pointer in the writable copy pointer (after its first "/") names
// below value, or none (with *noMemory set when memory for an index runs out).
const StandardValue* findByPointer(const StandardValue* value, char* pointer, bool* noMemory)
{
    char* at = pointer + 1;
    for (;;) {
        char* token = at;
        while (*at != '\0' && *at != '/') {
            ++at;
        }
        bool last = *at == '\0';
        size_t length = 0;
        if (!decodePointerToken(token, static_cast<size_t>(at - token), &length)) {
            return nullptr;
        }
        std::string_view decoded(token, length);
        value = value->kind == STANDARD_ARRAY ? elementNumbered(value, decoded)
                                              : memberNamed(value, decoded, noMemory);
        if (value == nullptr || last) {
            return value;
        }
        ++at;
    }
}

// Releases the stacks that outgrew the builder.
void releaseStacks(DocumentBuilder* builder)
{
    if (builder->members != builder->inlineMembers) {
        releaseMemory(builder->members);
    }
    if (builder->elements != builder->inlineElements) {
        releaseMemory(builder->elements);
    }
    if (builder->open != builder->inlineLevels) {
        releaseMemory(builder->open);
    }
}

// parseStandardDocument, or in place when writable is the text.
ReadOutcome parseDocumentWith(StandardDocument* document, const char* text, char* writable,
                              size_t length)
{
    initHandleStorage(&document->storage);
    document->reason[0] = '\0';
    DocumentBuilder builder{};
    builder.document = document;
    builder.members = builder.inlineMembers;
    builder.memberCapacity = INLINE_MEMBERS;
    builder.elements = builder.inlineElements;
    builder.elementCapacity = INLINE_ELEMENTS;
    builder.open = builder.inlineLevels;
    builder.openCapacity = INLINE_LEVELS;
    if (writable != nullptr) {
        builder.inPlaceFirst = text;
        builder.inPlaceEnd = text + length;
    }
    StandardJsonSink sink{};
    sink.userData = &builder;
    sink.onObjectBegin = onObjectBegin;
    sink.onObjectEnd = closeLevel;
    sink.onArrayBegin = onArrayBegin;
    sink.onArrayEnd = closeLevel;
    sink.onMemberName = onMemberName;
    sink.onString = onString;
    sink.onNumber = onNumber;
    sink.onTrue = onTrue;
    sink.onFalse = onFalse;
    sink.onNull = onNull;
    StandardJsonOutcome parsed = writable != nullptr
                                     ? parseStandardJsonInPlace(writable, length, &sink)
                                     : parseStandardJson(text, length, &sink);
    if (parsed.status == STANDARD_JSON_OK) {
        document->root = builder.top;
    }
    releaseStacks(&builder);
    if (parsed.status == STANDARD_JSON_OK) {
        return OUTCOME_DONE;
    }
    releaseHandleStorage(&document->storage);
    if (parsed.status == STANDARD_JSON_NO_MEMORY) {
        return failedWith(builder.tooDeep ? OUTCOME_TOO_DEEP : OUTCOME_NO_MEMORY);
    }
    std::memcpy(document->reason, parsed.reason, sizeof document->reason);
    ReadOutcome outcome = failedWith(OUTCOME_NOT_JSON, document->reason);
    outcome.line = clampedToInt32(parsed.line);
    outcome.column = clampedToInt32(parsed.column);
    return outcome;
}

}  // namespace

ReadOutcome parseStandardDocument(StandardDocument* document, const char* text, size_t length)
{
    return parseDocumentWith(document, text, nullptr, length);
}

ReadOutcome parseStandardDocumentInPlace(StandardDocument* document, char* text, size_t length)
{
    return parseDocumentWith(document, text, text, length);
}

// The file's text becomes the storage of the document's names, strings and numbers.
ReadOutcome loadStandardJsonFile(StandardDocument* document, const char* fileName)
{
    char* text = nullptr;
    size_t size = 0;
    FileOutcome read = readWholeParameterFile(fileName, INT32_MAX, &text, &size);
    if (read != FILE_OK) {
        return outcomeOfFailedReading(read);
    }
    ReadOutcome outcome = parseStandardDocumentInPlace(document, text, size);
    if (outcome.kind == OUTCOME_OK && !adoptIntoStorage(&document->storage, text)) {
        releaseHandleStorage(&document->storage);
        outcome = failedWith(OUTCOME_NO_MEMORY);
    }
    if (outcome.kind != OUTCOME_OK) {
        releaseMemory(text);
    }
    return outcome;
}

ReadOutcome findStandardValue(const StandardValue* root, const char* elementPath,
                              const StandardValue** value)
{
    bool noMemory = false;
    if (elementPath[0] != '/') {
        *value = findByDottedPath(root, elementPath, &noMemory);
    } else {
        char shortPointer[SHORT_POINTER_SIZE];
        size_t size = std::strlen(elementPath) + 1;
        char* pointer =
            size <= SHORT_POINTER_SIZE ? shortPointer : static_cast<char*>(allocateMemory(size));
        if (pointer == nullptr) {
            return failedWith(OUTCOME_NO_MEMORY);
        }
        std::memcpy(pointer, elementPath, size);
        *value = findByPointer(root, pointer, &noMemory);
        if (pointer != shortPointer) {
            releaseMemory(pointer);
        }
    }
    if (noMemory) {
        return failedWith(OUTCOME_NO_MEMORY);
    }
    return *value != nullptr ? OUTCOME_DONE : failedWith(OUTCOME_NO_ELEMENT, elementPath);
}

ReadOutcome findStandardText(const StandardValue* root, const char* elementPath, const char** text)
{
    const StandardValue* value = nullptr;
    ReadOutcome outcome = findStandardValue(root, elementPath, &value);
    if (outcome.kind != OUTCOME_OK) {
        return outcome;
    }
    OutcomeKind kind = standardTextOf(value, text);
    return kind == OUTCOME_OK ? OUTCOME_DONE : failedWith(kind, elementPath);
}

OutcomeKind standardTextOf(const StandardValue* value, const char** text)
{
    switch (value->kind) {
    case STANDARD_STRING:
        if (std::memchr(value->text, '\0', value->length) != nullptr) {
            return OUTCOME_NUL_IN_STRING;
        }
        *text = value->text;
        return OUTCOME_OK;
    case STANDARD_NUMBER: *text = value->text; return OUTCOME_OK;
    case STANDARD_TRUE: *text = "true"; return OUTCOME_OK;
    case STANDARD_FALSE: *text = "false"; return OUTCOME_OK;
    case STANDARD_NULL: *text = "null"; return OUTCOME_OK;
    case STANDARD_OBJECT:
    case STANDARD_ARRAY: break;
    }
    return OUTCOME_NO_ELEMENT;
}

ReadOutcome findStandardArray(const StandardValue* root, const char* elementPath,
                              const StandardValue** array)
{
    ReadOutcome outcome = findStandardValue(root, elementPath, array);
    if (outcome.kind == OUTCOME_OK && (*array)->kind != STANDARD_ARRAY) {
        return failedWith(OUTCOME_NOT_ARRAY, elementPath);
    }
    return outcome;
}

ReadOutcome checkStandardRows(const StandardValue* table, const char* elementPath, int32_t columns)
{
    for (uint32_t row = 0; row < table->length; ++row) {
        const StandardValue& element = table->elements[row];
        auto index = static_cast<int32_t>(row);
        if (element.kind != STANDARD_ARRAY) {
            return failedAtElement(OUTCOME_NOT_ARRAY, elementPath, index);
        }
        if (element.length != static_cast<uint32_t>(columns)) {
            return failedOnLength(elementPath, index, static_cast<int32_t>(element.length),
                                  columns);
        }
    }
    return OUTCOME_DONE;
}

ReadOutcome findStandardTableShape(const StandardValue* root, const char* elementPath,
                                   int32_t* rows, int32_t* columns)
{
    const StandardValue* table = nullptr;
    ReadOutcome outcome = findStandardArray(root, elementPath, &table);
    if (outcome.kind != OUTCOME_OK) {
        return outcome;
    }
    *rows = static_cast<int32_t>(table->length);
    *columns = 0;
    if (table->length > 0) {
        const StandardValue& first = table->elements[0];
        if (first.kind != STANDARD_ARRAY) {
            return failedAtElement(OUTCOME_NOT_ARRAY, elementPath, 0);
        }
        *columns = static_cast<int32_t>(first.length);
    }
    return checkStandardRows(table, elementPath, *columns);
}

namespace {

// findStandardMember, and the lookups of paths: none with *noMemory set when memory for the
// object's index runs out.
const StandardMember* lookUpMember(const StandardValue* object, std::string_view name,
                                   bool* noMemory)
{
    if (object->kind != STANDARD_OBJECT) {
        return nullptr;
    }
    const StandardMember* members = object->members;
    size_t slots = indexSlotsOf(object->length);
    const MemberIndex* index = nullptr;
    StandardMember sought{};
    sought.name = name.data();
    sought.nameLength = static_cast<uint32_t>(name.size());
    if (slots > 0) {
        sought.nameHash = nameHashOf(name.data(), name.size());
        index = madeIndexOf(object, noMemory);
    } else {
        sought.nameHash = nameFingerprintOf(name.data(), name.size());
    }
    if (index == nullptr) {
        // a small object, or a large one whose index another lookup is making or that found
        // no memory: either way its members keep what sought has
        for (size_t place = object->length; place > 0; --place) {
            if (sameName(members[place - 1], sought)) {
                return &members[place - 1];
            }
        }
        return nullptr;
    }
    size_t slot = firstSlotOf(sought.nameHash, slots);
    for (size_t step = 0; step <= LONGEST_PROBE; ++step) {
        const IndexSlot& entry = index->slots[slot];
        if (entry.place == 0) {
            return nullptr;  // a name that overflowed found none of these slots free
        }
        if (slotHolds(entry, members, sought)) {
            return &members[entry.place - 1];
        }
        slot = nextSlot(slot, slots);
    }
    return findInOverflow(&index->overflow, members, sought);
}

}  // namespace

const StandardMember* findStandardMember(const StandardValue* object, const char* name,
                                         size_t length)
{
    bool noMemory = false;
    return lookUpMember(object, std::string_view(name, length), &noMemory);
}

size_t memberIndexWork(const StandardValue* object)
{
    if (object->kind != STANDARD_OBJECT || indexSlotsOf(object->length) == 0) {
        return 0;
    }
    const MemberIndex* index = indexOf(object);
    return index->state.load(std::memory_order_acquire) == INDEX_MADE ? index->work : 0;
}
