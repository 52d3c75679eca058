// The JSON document tree and its builder: nodes that hold string pairs and child nodes, built
// from the scanner's events, and the parse driver that puts the two together.
#pragma once

#include "json_scanner.h"
#include "record_array.h"
#include "string_pool.h"

#include <cstddef>
#include <cstdint>

struct JsonNode {
    int32_t kind;          // KIND_ROOT for the root, else KIND_OBJECT or KIND_ARRAY
    char* name;            // copy of the key the node opened under, in the document's string
                           // pool; none when unnamed
    JsonNode* parent;      // the node it was added to, none for the root; stale once that moves
    RecordArray* pairs;    // JsonPair records in arrival order until a lookup sorts them, owned
    RecordArray* children; // JsonNode records held by value, owned
};

struct JsonPair {
    char* key;    // copy in the document's string pool
    char* value;  // copy in the document's string pool
};

static_assert(offsetof(JsonNode, name) == offsetof(NamedRecordHead, name),
              "children are ordered by compareByName");
static_assert(isSortableRecordSize(sizeof(JsonNode)) && isSortableRecordSize(sizeof(JsonPair)));

struct JsonBuilder {
    JsonNode* root;          // tree of the current top-level value, none until one opens
    RecordArray* nodeStack;  // pointers to the open nodes, outermost first; capacity 32
    StringPool strings;      // the names, keys and values of the tree; handed on with it
    bool outOfMemory;        // an allocation failed: the tree is incomplete
};

// How a parse ended: errorCode is a scan result (SCAN_ERR_NO_MEMORY also when the builder ran
// out of memory), lineCount the scanner's line count at that moment.
struct JsonParseOutcome {
    int32_t errorCode;  // SCAN_OK when the tree is complete
    int32_t lineCount;  // line feeds scanned, the first line being line 0
};

// A new root node, or none when it cannot be allocated.
JsonNode* createRootNode();

// A new child at the end of node's children, with a copy of name in strings (none stays
// none); none when an allocation fails. The pointer is valid until node's children next grow
// or are sorted.
JsonNode* addChildNode(JsonNode* node, const char* name, int32_t kind, StringPool* strings);

// Appends a pair with copies of key and value in strings; false when an allocation fails.
bool addPair(JsonNode* node, const char* key, const char* value, StringPool* strings);

// Releases the arrays node holds directly (not the records its children own, nor the strings,
// which live in the string pool); none does nothing.
void releaseNodeContents(JsonNode* node);

// Releases node and every node below it, and the record itself when it is the root. The
// strings go with the string pool they were copied to.
void releaseNode(JsonNode* node);

// The builder's scanner callbacks; userData is the JsonBuilder.
void onBegin(void* userData, const char* name, int32_t kind);
void onEnd(void* userData, const char* name, int32_t kind);
void onPair(void* userData, const char* key, const char* value);

// Scans text (up to its first NUL) into a tree and returns its root, or none when the text
// never opened an object or array or the parse failed. The tree's strings are in
// builder->strings, which the caller takes over with the root. On failure every allocation of
// the parse is released, and outcome says why; the caller reports it.
JsonNode* parseJsonText(JsonBuilder* builder, const char* text, JsonParseOutcome* outcome);

// The two halves of a parse around the scan, for a caller that runs the scanner with callbacks
// of its own around the builder's: startJsonBuild readies the builder (no root, an empty string
// pool, a fresh node stack; false when the stack cannot be allocated, and the builder then
// counts as out of memory); finishJsonBuild sets outcome from the scanner and the builder,
// releases the node stack and, when the parse failed, the tree and its strings.
bool startJsonBuild(JsonBuilder* builder);
void finishJsonBuild(JsonBuilder* builder, const JsonScanner* scanner, JsonParseOutcome* outcome);

// Reports a failed parse: "Parser error: %d in line %d\n", or "Memory allocation error\n".
[[noreturn]] void reportParseFailure(const JsonParseOutcome* outcome);
