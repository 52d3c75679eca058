// KV_JsonReader's exported functions, the file loader and the dotted-path lookup.
#include "KV_JsonReader.h"

#include "allocation.h"
#include "file_read.h"
#include "json_reader.h"
#include "modelica_utilities.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const char OUT_OF_MEMORY[] = "Memory allocation error\n";

// Paths up to this size (terminator included) are cut into segments in a copy on the stack.
constexpr size_t SHORT_PATH_SIZE = 256;

// Zero bytes after a path's copy, so that the first eight bytes of a segment are one read.
constexpr size_t PATH_PADDING = 8;

// The first byte at or after at that is a dot or the path's terminator, which PATH_PADDING
// readable bytes follow.
char* endOfSegment(char* at)
{
    if constexpr (std::endian::native == std::endian::little) {
        // eight bytes at a time: a byte's high bit is set where it is 0 or '.'; the lowest such
        // bit is exact (a borrow only reaches the bytes after a match)
        constexpr uint64_t ONES = 0x0101010101010101;
        constexpr uint64_t HIGHS = ONES << 7;
        for (;; at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, at, sizeof word);
            uint64_t dots = word ^ (ONES * '.');
            uint64_t found = (((word - ONES) & ~word) | ((dots - ONES) & ~dots)) & HIGHS;
            if (found != 0) {
                return at + std::countr_zero(found) / 8;
            }
        }
    } else {
        while (*at != '\0' && *at != '.') {
            ++at;
        }
        return at;
    }
}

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
    at = endOfSegment(at);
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

// The first '#', '/' or NUL at or after from; end, where a NUL stands, when there is none
// before it.
const char* findMarkerOrNul(const char* from, const char* end)
{
#if defined(__SSE2__)
    const __m128i hash = _mm_set1_epi8('#');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i nul = _mm_setzero_si128();
    for (; end - from >= 16; from += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, hash),
                                                  _mm_cmpeq_epi8(bytes, slash)),
                                     _mm_cmpeq_epi8(bytes, nul));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
        if (mask != 0) {
            return from + std::countr_zero(mask);
        }
    }
#endif
    while (from < end && *from != '#' && *from != '/' && *from != '\0') {
        ++from;
    }
    return from;
}

// Whether the bytes from first up to last hold an odd number of double quotes.
bool hasOddQuoteCount(const char* first, const char* last)
{
    unsigned parity = 0;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    unsigned quoteBits = 0;  // bit i of the XOR of the masks: parity of the quotes at offset i
    for (; last - first >= 16; first += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        quoteBits ^= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
    }
    parity = static_cast<unsigned>(std::popcount(quoteBits));
#endif
    for (; first < last; ++first) {
        parity += *first == '"' ? 1U : 0U;
    }
    return (parity & 1U) != 0;
}

// A path segment (never empty) with the prefix of its name.
struct Segment {
    const char* name;
    uint64_t prefix;    // textPrefixOf(name, its length)
    bool endsInPrefix;  // its eighth byte is the NUL or after it: the prefix is the whole name
};

// The segment of length bytes at name, which PATH_PADDING readable bytes follow.
Segment segmentOf(const char* name, size_t length)
{
    uint64_t word = bigEndianWord(name);
    bool endsInPrefix = length < 8;
    // the bytes after a short segment's end belong to the next segment or the padding
    uint64_t prefix = endsInPrefix ? word & ~(~uint64_t{0} >> (8 * length)) : word;
    return {name, prefix, endsInPrefix};
}

// Orders a segment against a record's name by the prefixes first; only a record with the same
// prefix needs its name read. A record without a name, or with an empty one, has prefix 0.
int compareWithRecordName(const Segment& segment, const char* name, uint64_t prefix)
{
    if (segment.prefix != prefix) {
        return segment.prefix < prefix ? -1 : 1;
    }
    if (segment.endsInPrefix) {
        return 0;
    }
    int order = std::strcmp(segment.name + 8, name + 8);
    return (order > 0) - (order < 0);
}

// A lookup's time goes to waiting for memory: at each level it reads an array's header and then
// probes a few of its records, each probe waiting for the one before. The records of a small
// array follow its header in the document's storage, so asking for the lines of both at once
// turns those waits into one.
constexpr size_t PREFETCHED_ARRAY_BYTES = 512;

void prefetchArray(const RecordArray* array)
{
#if defined(__GNUC__)
    const char* bytes = reinterpret_cast<const char*>(array);
    for (size_t offset = 0; offset < PREFETCHED_ARRAY_BYTES; offset += 64) {
        __builtin_prefetch(bytes + offset);
    }
#else
    (void)array;
#endif
}

// The last child of node named as the segment, or none.
JsonNode* findChild(JsonNode* node, const Segment& segment)
{
    sortRecordArray(node->children, compareByName);
    return static_cast<JsonNode*>(searchLastEqual(node->children, [&](const void* record) {
        const auto* child = static_cast<const JsonNode*>(record);
        return compareWithRecordName(segment, child->name, child->namePrefix);
    }));
}

// The last pair of node keyed as the segment, or none.
JsonPair* findPair(JsonNode* node, const Segment& segment)
{
    sortRecordArray(node->pairs, compareByKey);
    return static_cast<JsonPair*>(searchLastEqual(node->pairs, [&](const void* record) {
        const auto* pair = static_cast<const JsonPair*>(record);
        return compareWithRecordName(segment, pair->key, pair->keyPrefix);
    }));
}

void releasePathCopy(char* path, const char* shortPath)
{
    if (path != shortPath) {
        releaseMemory(path);
    }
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
        char* marker = text + (findMarkerOrNul(from, end) - text);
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

JsonNode* loadJsonFile(JsonBuilder* builder, const char* fileName)
{
    // the text and its size are 32-bit quantities
    char* text = nullptr;
    size_t size = 0;
    FileOutcome read = readWholeParameterFile(fileName, INT32_MAX, &text, &size);
    if (read == FILE_OUT_OF_MEMORY) {
        ModelicaError(OUT_OF_MEMORY);
    }
    if (read == FILE_CANNOT_READ) {
        ModelicaFormatError("Error: Cannot read \"%s\"\n", fileName);
    }
    size_t length = blankJsonComments(text, size);
    JsonParseOutcome outcome;
    JsonNode* root = parseJsonTextOfLength(builder, text, length, &outcome);
    releaseMemory(text);
    if (outcome.errorCode != SCAN_OK) {
        reportParseFailure(&outcome);
    }
    return root;
}

const char* findElementValue(JsonNode* start, const char* elementPath, const char* fileName)
{
    char shortPath[SHORT_PATH_SIZE + PATH_PADDING];
    size_t pathSize = std::strlen(elementPath) + 1;
    char* path = pathSize <= SHORT_PATH_SIZE
                     ? shortPath
                     : static_cast<char*>(allocateMemory(pathSize + PATH_PADDING));
    if (path == nullptr) {
        ModelicaError(OUT_OF_MEMORY);
    }
    std::memcpy(path, elementPath, pathSize);
    std::memset(path + pathSize, 0, PATH_PADDING);
    JsonNode* node = start;
    char* cursor = path;
    size_t length = 0;
    char* segment = nextSegment(&cursor, &length);
    while (segment != nullptr) {
        prefetchArray(node->hasChildren ? node->children : node->pairs);
        Segment named = segmentOf(segment, length);
        char* following = nextSegment(&cursor, &length);
        if (node->hasChildren) {
            auto* child = findChild(node, named);
            // a name that is both a child and a pair leads to the child
            if (child != nullptr) {
                node = child;
                segment = following;
                if (segment == nullptr) {
                    break;  // the path names a node, not a value
                }
                continue;
            }
        }
        JsonPair* pair = findPair(node, named);
        // the whole path must match: a pair ends the lookup only as its last segment
        if (pair != nullptr && following == nullptr) {
            releasePathCopy(path, shortPath);
            return jsonPairValue(pair);
        }
        break;
    }
    releasePathCopy(path, shortPath);
    ModelicaFormatError("Error when reading element \"%s\" from file \"%s\"\n", elementPath,
                        fileName);
}

extern "C" {

void* KV_createJSON(const char* fileName)
{
    JsonBuilder builder;
    JsonNode* root = loadJsonFile(&builder, fileName);
    if (root == nullptr) {
        releaseStringPool(&builder.storage);
        ModelicaFormatError("Cannot parse file \"%s\"\n", fileName);
    }
    auto* handle = static_cast<JsonHandle*>(allocateMemory(sizeof(JsonHandle)));
    if (handle == nullptr) {
        releaseStringPool(&builder.storage);
        ModelicaError(OUT_OF_MEMORY);
    }
    handle->root = root;
    handle->storage = builder.storage;
    handle->fileName = duplicateText(fileName);
    handle->numericLocale = handle->fileName != nullptr ? createNumericLocale() : nullptr;
    if (handle->numericLocale == nullptr) {
        KV_destroyJSON(handle);
        ModelicaError(OUT_OF_MEMORY);
    }
    return handle;
}

void KV_destroyJSON(void* handle)
{
    if (handle == nullptr) {
        return;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    releaseMemory(json->fileName);
    releaseStringPool(&json->storage);  // the tree with it
    releaseNumericLocale(json->numericLocale);
    releaseMemory(json);
}

double KV_getDoubleFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return 0.0;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    const char* value = findElementValue(json->root, elementPath, json->fileName);
    double number = 0.0;
    if (!readDouble(value, json->numericLocale, &number)) {
        ModelicaFormatError("Error when reading double value \"%s\" from file \"%s\"\n", value,
                            json->fileName);
    }
    return number;
}

int KV_getIntFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    const char* value = findElementValue(json->root, elementPath, json->fileName);
    int32_t number = 0;
    if (!readInt32(value, json->numericLocale, &number)) {
        ModelicaFormatError("Error when reading int value \"%s\" from file \"%s\"\n", value,
                            json->fileName);
    }
    return number;
}

const char* KV_getStringFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return "";
    }
    auto* json = static_cast<JsonHandle*>(handle);
    const char* value = findElementValue(json->root, elementPath, json->fileName);
    size_t length = std::strlen(value);
    char* copy = ModelicaAllocateString(length);
    std::memcpy(copy, value, length + 1);
    return copy;
}

}  // extern "C"
