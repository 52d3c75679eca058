// The standard JSON document, built without recursion: every value the parser delivers goes
// onto one pending stack, and each open object or array is an entry on it with its index on a
// second stack. When it closes, its entries, which lie above it, are copied into its own array
// in the storage (an object's sorted, each name once) and taken off.
#include "json_document.h"

#include "allocation.h"
#include "file_read.h"
#include "json_runs.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

struct DocumentBuilder {
    StandardDocument* document;  // where the values and strings go, the caller's
    StandardMember* pending;     // the values of the open levels, each open level's own entry
                                 // before them; from allocateMemory, owned
    size_t pendingCount;         // entries in use
    size_t pendingCapacity;      // entries pending has room for
    size_t* open;                // the pending index of each open object or array, outermost
                                 // first; from allocateMemory, owned
    size_t openCount;            // levels open
    size_t openCapacity;         // indices open has room for
    const char* name;            // the name the next value is a member under, in storage, or none
    uint32_t nameLength;         // its bytes
    uint64_t namePrefix;         // its textPrefixOf
};

// Room for one more item in a block of capacity items of itemSize bytes, doubling it when full;
// false when it cannot grow, and the block is then unchanged.
bool makeRoomForOne(void** items, size_t count, size_t* capacity, size_t itemSize)
{
    if (count < *capacity) {
        return true;
    }
    size_t grown = *capacity < 16 ? 16 : *capacity * 2;
    void* resized = resizeMemory(*items, grown * itemSize);
    if (resized == nullptr) {
        return false;
    }
    *items = resized;
    *capacity = grown;
    return true;
}

DocumentBuilder* builderOf(void* userData) { return static_cast<DocumentBuilder*>(userData); }

// A new pending entry of kind, a member under the name received last if there is one; none
// when the stack cannot grow.
StandardValue* pushValue(DocumentBuilder* builder, StandardKind kind)
{
    void* items = builder->pending;
    bool grown = makeRoomForOne(&items, builder->pendingCount, &builder->pendingCapacity,
                                sizeof(StandardMember));
    builder->pending = static_cast<StandardMember*>(items);
    if (!grown) {
        return nullptr;
    }
    size_t levelStart = builder->openCount > 0 ? builder->open[builder->openCount - 1] + 1 : 0;
    StandardMember* entry = &builder->pending[builder->pendingCount];
    entry->name = builder->name;
    entry->nameLength = builder->nameLength;
    entry->namePrefix = builder->namePrefix;
    entry->arrival = static_cast<uint32_t>(builder->pendingCount - levelStart);
    entry->value.kind = kind;
    entry->value.length = 0;
    entry->value.text = nullptr;
    builder->pendingCount += 1;
    builder->name = nullptr;
    builder->nameLength = 0;
    builder->namePrefix = 0;
    return &entry->value;
}

bool pushText(void* userData, StandardKind kind, const char* text, size_t length)
{
    DocumentBuilder* builder = builderOf(userData);
    const char* copy = copyToStorage(&builder->document->storage, text, length);
    StandardValue* value = copy != nullptr ? pushValue(builder, kind) : nullptr;
    if (value == nullptr) {
        return false;
    }
    value->text = copy;
    value->length = static_cast<uint32_t>(length);
    return true;
}

bool pushWord(void* userData, StandardKind kind) { return pushValue(builderOf(userData), kind); }

bool openLevel(void* userData, StandardKind kind)
{
    DocumentBuilder* builder = builderOf(userData);
    size_t index = builder->pendingCount;
    if (pushValue(builder, kind) == nullptr) {
        return false;
    }
    void* items = builder->open;
    bool grown =
        makeRoomForOne(&items, builder->openCount, &builder->openCapacity, sizeof(size_t));
    builder->open = static_cast<size_t*>(items);
    if (!grown) {
        return false;
    }
    builder->open[builder->openCount++] = index;
    return true;
}

// Byte order of names, as textPrefixOf's prefixes order them.
// Orders two members by name as their bytes compare, -1, 0 or +1. Equal prefixes mean equal
// first bytes, as many as the shorter name has up to eight, so the compare starts after them.
int compareNames(const StandardMember& left, const StandardMember& right)
{
    if (left.namePrefix != right.namePrefix) {
        return left.namePrefix < right.namePrefix ? -1 : 1;
    }
    size_t skip = std::min({size_t{8}, size_t{left.nameLength}, size_t{right.nameLength}});
    int order = std::string_view(left.name + skip, left.nameLength - skip)
                    .compare(std::string_view(right.name + skip, right.nameLength - skip));
    return (order > 0) - (order < 0);
}

bool nameBefore(const StandardMember& left, const StandardMember& right)
{
    return compareNames(left, right) < 0;
}

bool sameName(const StandardMember& left, const StandardMember& right)
{
    return left.namePrefix == right.namePrefix &&
           std::string_view(left.name, left.nameLength) ==
               std::string_view(right.name, right.nameLength);
}

// Sorts the count members by name and drops every one that a later member of the same name
// replaces; returns how many stay.
size_t sortMembers(StandardMember* members, size_t count)
{
    std::sort(members, members + count, [](const StandardMember& left, const StandardMember& right) {
        int order = compareNames(left, right);
        return order < 0 || (order == 0 && left.arrival < right.arrival);
    });
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i + 1 < count && sameName(members[i], members[i + 1])) {
            continue;  // the last one written wins
        }
        members[kept++] = members[i];
    }
    return kept;
}

bool closeLevel(void* userData)
{
    DocumentBuilder* builder = builderOf(userData);
    size_t index = builder->open[--builder->openCount];
    StandardValue* level = &builder->pending[index].value;
    StandardMember* entries = builder->pending + index + 1;
    size_t count = builder->pendingCount - index - 1;
    builder->pendingCount = index + 1;
    if (level->kind == STANDARD_OBJECT) {
        count = sortMembers(entries, count);
    }
    level->length = static_cast<uint32_t>(count);
    if (count == 0) {
        return true;  // its pointer stays none
    }
    size_t itemSize = level->kind == STANDARD_OBJECT ? sizeof(StandardMember)
                                                     : sizeof(StandardValue);
    void* items = allocateInStorage(&builder->document->storage, count * itemSize);
    if (items == nullptr) {
        return false;
    }
    if (level->kind == STANDARD_OBJECT) {
        level->members = static_cast<StandardMember*>(items);
        std::memcpy(level->members, entries, count * sizeof(StandardMember));
    } else {
        level->elements = static_cast<StandardValue*>(items);
        for (size_t i = 0; i < count; ++i) {
            level->elements[i] = entries[i].value;
        }
    }
    return true;
}

bool onObjectBegin(void* userData) { return openLevel(userData, STANDARD_OBJECT); }
bool onArrayBegin(void* userData) { return openLevel(userData, STANDARD_ARRAY); }

bool onMemberName(void* userData, const char* text, size_t length)
{
    DocumentBuilder* builder = builderOf(userData);
    builder->name = copyToStorage(&builder->document->storage, text, length);
    builder->nameLength = static_cast<uint32_t>(length);
    builder->namePrefix = textPrefixOf(text, length);
    return builder->name != nullptr;
}

bool onString(void* userData, const char* text, size_t length)
{
    return pushText(userData, STANDARD_STRING, text, length);
}

bool onNumber(void* userData, const char* text, size_t length)
{
    return pushText(userData, STANDARD_NUMBER, text, length);
}

bool onTrue(void* userData) { return pushWord(userData, STANDARD_TRUE); }
bool onFalse(void* userData) { return pushWord(userData, STANDARD_FALSE); }
bool onNull(void* userData) { return pushWord(userData, STANDARD_NULL); }

int32_t clampedToInt32(size_t number)
{
    return number > INT32_MAX ? INT32_MAX : static_cast<int32_t>(number);
}

// Paths up to this size (terminator included) are decoded in a copy on the stack.
constexpr size_t SHORT_POINTER_SIZE = 256;

// The member of object named name, or none (also when object is no object).
const StandardValue* memberNamed(const StandardValue* object, std::string_view name)
{
    if (object->kind != STANDARD_OBJECT) {
        return nullptr;
    }
    StandardMember sought{};
    sought.name = name.data();
    sought.nameLength = static_cast<uint32_t>(name.size());
    sought.namePrefix = textPrefixOf(name.data(), name.size());
    const StandardMember* begin = object->members;
    const StandardMember* end = begin + object->length;
    const StandardMember* found = std::lower_bound(begin, end, sought, nameBefore);
    return found != end && sameName(*found, sought) ? &found->value : nullptr;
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

// The value that the dotted path names below value, or none.
const StandardValue* findByDottedPath(const StandardValue* value, const char* path)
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
        while (*at != '\0' && *at != '.' && *at != '[') {
            ++at;
        }
        if (at > name) {
            value = memberNamed(value, std::string_view(name, static_cast<size_t>(at - name)));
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
            value = elementNumbered(value, std::string_view(digits, static_cast<size_t>(at - digits)));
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
// below value, or none.
const StandardValue* findByPointer(const StandardValue* value, char* pointer)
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
                                              : memberNamed(value, decoded);
        if (value == nullptr || last) {
            return value;
        }
        ++at;
    }
}

}  // namespace

ReadOutcome parseStandardDocument(StandardDocument* document, const char* text, size_t length)
{
    initHandleStorage(&document->storage);
    document->reason[0] = '\0';
    DocumentBuilder builder{};
    builder.document = document;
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
    StandardJsonOutcome parsed = parseStandardJson(text, length, &sink);
    if (parsed.status == STANDARD_JSON_OK) {
        document->root = builder.pending[0].value;
    }
    releaseMemory(builder.pending);
    releaseMemory(builder.open);
    if (parsed.status == STANDARD_JSON_OK) {
        return OUTCOME_DONE;
    }
    releaseHandleStorage(&document->storage);
    if (parsed.status == STANDARD_JSON_NO_MEMORY) {
        return failedWith(OUTCOME_NO_MEMORY);
    }
    std::memcpy(document->reason, parsed.reason, sizeof document->reason);
    ReadOutcome outcome = failedWith(OUTCOME_NOT_JSON, document->reason);
    outcome.line = clampedToInt32(parsed.line);
    outcome.column = clampedToInt32(parsed.column);
    return outcome;
}

ReadOutcome loadStandardJsonFile(StandardDocument* document, const char* fileName)
{
    char* text = nullptr;
    size_t size = 0;
    FileOutcome read = readWholeParameterFile(fileName, INT32_MAX, &text, &size);
    if (read != FILE_OK) {
        return outcomeOfFailedReading(read);
    }
    ReadOutcome outcome = parseStandardDocument(document, text, size);
    releaseMemory(text);
    return outcome;
}

ReadOutcome findStandardValue(const StandardValue* root, const char* elementPath,
                              const StandardValue** value)
{
    if (elementPath[0] != '/') {
        *value = findByDottedPath(root, elementPath);
    } else {
        char shortPointer[SHORT_POINTER_SIZE];
        size_t size = std::strlen(elementPath) + 1;
        char* pointer = size <= SHORT_POINTER_SIZE ? shortPointer
                                                   : static_cast<char*>(allocateMemory(size));
        if (pointer == nullptr) {
            return failedWith(OUTCOME_NO_MEMORY);
        }
        std::memcpy(pointer, elementPath, size);
        *value = findByPointer(root, pointer);
        if (pointer != shortPointer) {
            releaseMemory(pointer);
        }
    }
    return *value != nullptr ? OUTCOME_DONE : failedWith(OUTCOME_NO_ELEMENT, elementPath);
}

ReadOutcome findStandardText(const StandardValue* root, const char* elementPath,
                             const char** text)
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
    case STANDARD_NUMBER:
        *text = value->text;
        return OUTCOME_OK;
    case STANDARD_TRUE:
        *text = "true";
        return OUTCOME_OK;
    case STANDARD_FALSE:
        *text = "false";
        return OUTCOME_OK;
    case STANDARD_NULL:
        *text = "null";
        return OUTCOME_OK;
    case STANDARD_OBJECT:
    case STANDARD_ARRAY:
        break;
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

ReadOutcome checkStandardRows(const StandardValue* table, const char* elementPath,
                              int32_t columns)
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
