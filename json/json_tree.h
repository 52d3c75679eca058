// The JSON document tree and its builder: nodes that hold string pairs and child nodes, built
// from the scanner's events, and the parse driver that puts the two together.
#pragma once

#include "json_scanner.h"
#include "record_array.h"
#include "handle_storage.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct JsonNode {
    int32_t kind;          // KIND_ROOT for the root, else KIND_OBJECT or KIND_ARRAY
    bool hasChildren;      // children holds a record: a lookup reads the array only then
    char* name;            // copy of the key the node opened under, in the document's storage;
                           // none when unnamed
    JsonNode* parent;      // the node it was added to, none for the root; stale once that moves
    RecordArray* pairs;    // JsonPair records in arrival order until a lookup sorts them
    RecordArray* children; // JsonNode records held by value
    uint64_t namePrefix;   // the prefix of name (textPrefixOf), 0 for none: most lookups tell
                           // names apart by it alone
};

struct JsonPair {
    char* key;           // copy in the document's storage, followed by the copy of its value
    uint64_t keyPrefix;  // the prefix of key, as a node's namePrefix
};

// The value of a pair: it starts after the key's terminator.
inline const char* jsonPairValue(const JsonPair* pair)
{
    return pair->key + std::strlen(pair->key) + 1;
}

// The eight bytes at bytes as one number, the first byte highest.
inline uint64_t bigEndianWord(const char* bytes)
{
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__GNUC__)
        word = __builtin_bswap64(word);
#else
        uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i, word >>= 8) {
            swapped = swapped << 8 | (word & 0xFF);
        }
        word = swapped;
#endif
    }
    return word;
}

// The prefix of a name: the first eight of its length bytes as one number, the first byte
// highest and zero-filled after the name's end, so that prefixes compare as the names do byte
// by byte. A name holds no NUL and need not be followed by one; two names shorter than eight
// bytes with the same prefix are equal.
inline uint64_t textPrefixOf(const char* text, size_t length)
{
    if (length >= 8) {
        return bigEndianWord(text);
    }
    uint64_t prefix = 0;
    for (size_t i = 0; i < length; ++i) {
        prefix |= uint64_t{static_cast<unsigned char>(text[i])} << (56 - 8 * i);
    }
    return prefix;
}

static_assert(offsetof(JsonNode, name) == offsetof(NamedRecordHead, name),
              "children are ordered by compareByName");
static_assert(isSortableRecordSize(sizeof(JsonNode)) && isSortableRecordSize(sizeof(JsonPair)));

// A node whose object or array is still open, with what it has received so far. Its arrays
// get their exact size in the document's storage when it closes.
struct OpenNode {
    JsonNode node;         // kind, name and parent; pairs and children are set on closing
    RecordArray pairs;     // the JsonPair records received
    RecordArray children;  // the records of the children closed so far
};

// Everything of a finished tree lies in its handle storage: the node records, their arrays (never
// grown again, only sorted) and the strings. Releasing the storage releases the tree.
struct JsonBuilder {
    JsonNode* root;                      // tree of the latest top-level value to close, or none
    OpenNode openNodes[MAX_JSON_DEPTH];  // the open levels, outermost first; the storage of
                                         // their arrays is reused from node to node
    int32_t depth;                       // levels open
    HandleStorage storage;                  // the tree's records and strings; handed on with it
    RecordArray* noPairs;                // the pairs of every node without any, in storage;
                                         // none until one is needed
    RecordArray* noChildren;             // the same for the children
    bool outOfMemory;                    // an allocation failed: the tree is incomplete
};

// How a parse ended: errorCode is a scan result (SCAN_ERR_NO_MEMORY also when the builder ran
// out of memory), lineCount the scanner's line count at that moment.
struct JsonParseOutcome {
    int32_t errorCode;  // SCAN_OK when the tree is complete
    int32_t lineCount;  // line feeds scanned, the first line being line 0
};

// The builder's scanner callbacks; userData is the JsonBuilder.
void onBegin(void* userData, const char* name, int32_t kind);
void onEnd(void* userData, const char* name, int32_t kind);
void onPair(void* userData, const char* key, int32_t keyLength, const char* value,
            int32_t valueLength);

// The pair the builder received last, as the tree holds it, while its level is open; none when
// no level is open or it has no pair.
const JsonPair* lastPairReceived(const JsonBuilder* builder);

// Scans text (up to its first NUL) into a tree and returns its root, or none when the text
// never opened an object or array or the parse failed. The tree lies in builder->storage,
// which the caller takes over with the root. On failure every allocation of the parse is
// released, and outcome says why; the caller reports it.
JsonNode* parseJsonText(JsonBuilder* builder, const char* text, JsonParseOutcome* outcome);

// parseJsonText for a text whose first NUL is known to be at length.
JsonNode* parseJsonTextOfLength(JsonBuilder* builder, const char* text, size_t length,
                                JsonParseOutcome* outcome);

// The two halves of a parse around the scan, for a caller that runs the scanner with callbacks
// of its own around the builder's: startJsonBuild readies the builder (no root, no level open,
// an empty handle storage); finishJsonBuild closes the levels still open when the scan succeeded,
// sets outcome from the scanner and the builder, releases what only the build needed and,
// when the parse failed, the tree's storage.
void startJsonBuild(JsonBuilder* builder);
void finishJsonBuild(JsonBuilder* builder, const JsonScanner* scanner, JsonParseOutcome* outcome);

// Reports a failed parse: "Parser error: %d in line %d\n", or "Memory allocation error\n".
[[noreturn]] void reportParseFailure(const JsonParseOutcome* outcome);
