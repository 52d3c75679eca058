// The JSON reader's core: the file loader with its comment blanking, and the dotted-path
// lookup.
#include "json_reader.h"

#include "allocation.h"
#include "file_read.h"
#include "text_encoding.h"

#include <cstring>

namespace {

// Paths up to this size (terminator included) are cut into segments in a copy on the stack.
constexpr size_t SHORT_PATH_SIZE = 256;

// Zero bytes after a path's copy, so that the first eight bytes of a segment are one read.
constexpr size_t PATH_PADDING = 8;

// Cuts the next segment out of the path at cursor and sets its length; none when only dots
// remain. A run of dots is one separator, so no segment is empty.
char* nextSegment(char** cursor, size_t* length)
{
    char* at = *cursor;
    while (*at == '.') {
        ++at;
    }
    if (*at == '\0') {
        *cursor = at;
        return nullptr;
    }
    char* segment = at;
    while (*at != '\0' && *at != '.') {
        ++at;
    }
    *length = static_cast<size_t>(at - segment);
    if (*at == '.') {
        *at++ = '\0';
    }
    *cursor = at;
    return segment;
}

// The first byte at or after from that equals wanted, or end.
const char* findByte(const char* from, char wanted, const char* end)
{
    const void* found = std::memchr(from, wanted, static_cast<size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

// Arrays of up to this many records are read from their end, one comparison a record, and
// never sorted: for the few values of a parameter file's object that costs less than a sort.
constexpr int32_t LONGEST_UNSORTED_SEARCH = 15;

// The last record of records named as the segment, reading back from the end; none when none is.
template <typename Record, typename NameOf>
Record* findLastNamedFromEnd(Record* records, int32_t count, const SoughtName& segment,
                             NameOf nameOf)
{
    for (int32_t i = count - 1; i >= 0; --i) {
        if (nameOf(records[i], segment) == 0) {
            return &records[i];
        }
    }
    return nullptr;
}

// The last child of node named as the segment, or none.
JsonNode* findChild(JsonNode* node, const SoughtName& segment)
{
    auto compareName = [](const JsonNode& child, const SoughtName& sought) {
        return compareWithRecordName(sought, child.name, child.namePrefix);
    };
    if (node->children->count <= LONGEST_UNSORTED_SEARCH) {
        return findLastNamedFromEnd(static_cast<JsonNode*>(node->children->items),
                                    node->children->count, segment, compareName);
    }
    sortRecordArray(node->children, compareByName);
    return static_cast<JsonNode*>(searchLastEqual(node->children, [&](const void* record) {
        return compareName(*static_cast<const JsonNode*>(record), segment);
    }));
}

// The last pair of node keyed as the segment, or none.
JsonPair* findPair(JsonNode* node, const SoughtName& segment)
{
    auto compareKey = [](const JsonPair& pair, const SoughtName& sought) {
        return compareWithRecordName(sought, pair.key, pair.keyPrefix);
    };
    if (node->pairs->count <= LONGEST_UNSORTED_SEARCH) {
        return findLastNamedFromEnd(static_cast<JsonPair*>(node->pairs->items), node->pairs->count,
                                    segment, compareKey);
    }
    sortRecordArray(node->pairs, compareByKey);
    return static_cast<JsonPair*>(searchLastEqual(node->pairs, [&](const void* record) {
        return compareKey(*static_cast<const JsonPair*>(record), segment);
    }));
}

// The value text that the segments of the path at cursor name below node, or none; with none,
// *namesNode tells whether the path names a node instead.
const char* findValueOfSegments(JsonNode* node, char* cursor, bool* namesNode)
{
    size_t length = 0;
    char* segment = nextSegment(&cursor, &length);
    *namesNode = segment == nullptr;
    while (segment != nullptr) {
        prefetchRecordArray(node->hasChildren ? node->children : node->pairs);
        SoughtName named = soughtNameOf(segment, length);
        char* following = nextSegment(&cursor, &length);
        if (node->hasChildren) {
            // a name that is both a child and a pair leads to the child
            JsonNode* child = findChild(node, named);
            if (child != nullptr) {
                node = child;
                segment = following;
                *namesNode = following == nullptr;
                continue;  // with no segment left, the path names a node, not a value
            }
        }
        JsonPair* pair = findPair(node, named);
        // the whole path must match: a pair ends the lookup only as its last segment
        return pair != nullptr && following == nullptr ? jsonPairValue(pair) : nullptr;
    }
    return nullptr;
}

}  // namespace

size_t blankJsonComments(char* text, size_t size)
{
    // comment markers are rare and quotes common: jump from marker to marker, in the same pass
    // as the search for the NUL that ends the text, and tell from the parity of the quotes
    // passed whether the marker stands inside quotes
    const char* end = text + size;
    const char* from = text;
    bool inQuotes = false;  // tracked exactly as the scanner sees quotes: no escapes
    for (;;) {
        char* marker = text + (findCommentMarkerOrNul(from, end) - text);
        if (*marker == '\0') {
            return static_cast<size_t>(marker - text);
        }
        inQuotes ^= hasOddQuoteCount(from, marker);
        from = marker + 1;
        if (!inQuotes && (*marker == '#' || marker[1] == '/')) {
            // the line feed stays, so line numbers still match the file; a NUL ends the text
            const char* lineEnd = findByte(marker, '\n', end);
            const char* commentEnd = findByte(marker, '\0', lineEnd);
            std::memset(marker, ' ', static_cast<size_t>(commentEnd - marker));
            from = commentEnd;  // the quotes inside the comment are gone
        }
    }
}

ReadOutcome loadJsonFile(JsonBuilder* builder, const char* fileName, const JsonInspector* inspector)
{
    char* text = nullptr;
    size_t size = 0;
    FileOutcome read = readWholeParameterFile(fileName, INT32_MAX, &text, &size);
    if (read != FILE_OK) {
        return outcomeOfFailedReading(read);
    }
    ReadOutcome outcome = loadJsonText(builder, text, size, inspector);
    releaseMemory(text);
    return outcome;
}

ReadOutcome loadJsonText(JsonBuilder* builder, char* text, size_t size,
                         const JsonInspector* inspector)
{
    ForeignEncoding foreign = foreignEncodingOf(text, size);
    if (foreign != ENCODING_NONE_FOUND) {
        return failedWith(foreign == ENCODING_UTF16 ? OUTCOME_SAVED_AS_UTF16
                                                    : OUTCOME_SAVED_AS_UTF32);
    }
    size_t length = blankJsonComments(text, size);
    JsonParseOutcome parsed;
    JsonNode* root = parseJsonTextOfLength(builder, text, length, inspector, &parsed);
    ReadOutcome outcome = readOutcomeOf(parsed);
    if (outcome.kind == OUTCOME_OK && root == nullptr) {
        releaseHandleStorage(&builder->storage);
        return failedWith(OUTCOME_CANNOT_PARSE);
    }
    return outcome;
}

namespace {

// The lookup of findElementValue, which also tells whether the path names a node.
ReadOutcome findElement(JsonNode* start, const char* elementPath, const char** value,
                        bool* namesNode)
{
    char shortPath[SHORT_PATH_SIZE + PATH_PADDING];
    size_t pathSize = std::strlen(elementPath) + 1;
    char* path = pathSize <= SHORT_PATH_SIZE
                     ? shortPath
                     : static_cast<char*>(allocateMemory(pathSize + PATH_PADDING));
    if (path == nullptr) {
        return failedWith(OUTCOME_NO_MEMORY);
    }
    std::memcpy(path, elementPath, pathSize);
    std::memset(path + pathSize, 0, PATH_PADDING);
    *value = findValueOfSegments(start, path, namesNode);
    if (path != shortPath) {
        releaseMemory(path);
    }
    return *value != nullptr ? OUTCOME_DONE : failedWith(OUTCOME_NO_ELEMENT, elementPath);
}

}  // namespace

ReadOutcome findElementValue(JsonNode* start, const char* elementPath, const char** value)
{
    bool namesNode = false;
    return findElement(start, elementPath, value, &namesNode);
}

ReadOutcome hasDialectElement(JsonNode* start, const char* elementPath, bool* found)
{
    const char* value = nullptr;
    bool namesNode = false;
    ReadOutcome outcome = findElement(start, elementPath, &value, &namesNode);
    *found = outcome.kind == OUTCOME_OK || namesNode;
    return outcome.kind == OUTCOME_NO_MEMORY ? outcome : OUTCOME_DONE;
}

bool parseJsonBooleanWord(const char* text, int* truth)
{
    if (std::strcmp(text, "true") == 0) {
        *truth = 1;
        return true;
    }
    if (std::strcmp(text, "false") == 0) {
        *truth = 0;
        return true;
    }
    return false;
}
