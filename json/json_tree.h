// The JSON document tree and its builder: nodes that hold string pairs and child nodes, built
// from the scanner's events, and the parse driver that puts the two together.
#pragma once

#include "handle_storage.h"
#include "json_scanner.h"
#include "read_outcome.h"
#include "record_array.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

struct JsonNode {
    int32_t kind;           // KIND_ROOT for the root, else KIND_OBJECT or KIND_ARRAY
    bool hasChildren;       // children holds a record: a lookup reads the array only then
    char* name;             // copy of the key the node opened under, in the document's storage;
                            // none when unnamed
    JsonNode* parent;       // the node it was added to, none for the root. Read by no lookup:
                            // a lookup's sort moves the records of an array, after which the
                            // links of their children point to where they were
    RecordArray* pairs;     // JsonPair records in arrival order until a lookup sorts them
    RecordArray* children;  // JsonNode records held by value
    uint64_t namePrefix;    // the prefix of name (textPrefixOf), 0 for none: most lookups tell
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

static_assert(offsetof(JsonNode, name) == offsetof(NamedRecordHead, name),
              "children are ordered by compareByName");
static_assert(isSortableRecordSize(sizeof(JsonNode)) && isSortableRecordSize(sizeof(JsonPair)));

// A node whose object or array is still open. What it has received so far lies at the end of
// the builder's pending arrays, from its first record on; it gets its exact size in the
// document's storage when the node closes.
struct OpenNode {
    JsonNode node;       // kind, name and parent; pairs and children are set on closing
    int32_t firstPair;   // where its JsonPair records begin in pendingPairs
    int32_t firstChild;  // where the records of its children closed so far begin in
                         // pendingChildren
};

// Everything of a finished tree lies in its handle storage: the node records, their arrays (never
// grown again, only sorted) and the strings. Releasing the storage releases the tree.
struct JsonBuilder {
    JsonNode* root;                      // tree of the latest top-level value to close, or none
    OpenNode openNodes[MAX_JSON_DEPTH];  // the open levels, outermost first
    int32_t depth;                       // levels open
    RecordArray pendingPairs;            // the pairs of the open levels, outermost first; an
                                         // inner level's lie after its parent's, and leave
                                         // when it closes, so one storage serves every level
    RecordArray pendingChildren;         // the same for the closed children of the open levels
    HandleStorage storage;               // the tree's records and strings; handed on with it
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
    int32_t errorLine;  // the line of the character at which the scan failed
};

// The outcome of a load that a parse ended: OUTCOME_OK when the tree is complete.
ReadOutcome readOutcomeOf(const JsonParseOutcome& outcome);

// What a tool that shows how a file is read is told while it is parsed, beside the builder's
// own work. Lines count from 0, each the line of the character that caused the event.
struct JsonInspector {
    void* userData;  // handed to every callback
    // an object or array opened under name ("" for none); kind by its bracket
    void (*onBegin)(void* userData, const char* name, int32_t kind, int32_t line);
    // the innermost open one closed
    void (*onEnd)(void* userData);
    // a pair was delivered; storedValue is the tree's copy of its value, none when the builder
    // dropped the pair (outside every level, or after memory ran out)
    void (*onPair)(void* userData, const char* key, int32_t keyLength, const char* value,
                   int32_t valueLength, const char* storedValue, int32_t line);
    // the scanner passed over text an author probably meant to be read
    void (*onNote)(void* userData, ScanNote note, int32_t line, const char* key);
};

// The builder's scanner callbacks; userData is the JsonBuilder.
void beginTreeLevel(void* userData, const char* name, int32_t kind);
void endTreeLevel(void* userData, const char* name, int32_t kind);
void addTreePair(void* userData, const char* key, int32_t keyLength, const char* value,
                 int32_t valueLength);

// The pair the builder received last, as the tree holds it, while its level is open; none when
// no level is open or it has no pair.
const JsonPair* lastPairReceived(const JsonBuilder* builder);

// Scans text (up to its first NUL) into a tree and returns its root, or none when the text
// never opened an object or array or the parse failed. The tree lies in builder->storage,
// which the caller takes over with the root. On failure every allocation of the parse is
// released, and outcome says why; the caller reports it.
JsonNode* parseJsonText(JsonBuilder* builder, const char* text, JsonParseOutcome* outcome);

// parseJsonText for a text whose first NUL is known to be at length, telling inspector (none:
// nobody) of every event.
JsonNode* parseJsonTextOfLength(JsonBuilder* builder, const char* text, size_t length,
                                const JsonInspector* inspector, JsonParseOutcome* outcome);

// The two halves of a parse around the scan: startJsonBuild readies the builder (no root, no
// level open, an empty handle storage); finishJsonBuild closes the levels still open when the
// scan succeeded, sets outcome from the scanner and the builder, releases what only the build
// needed and, when the parse failed, the tree's storage.
void startJsonBuild(JsonBuilder* builder);
void finishJsonBuild(JsonBuilder* builder, const JsonScanner* scanner, JsonParseOutcome* outcome);
