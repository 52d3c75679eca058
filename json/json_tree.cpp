// The builder that turns the scanner's events into a tree. An open node collects its pairs and
// closed children at the end of two pending arrays that every level shares, an inner level's
// after its parent's; when it closes, they are copied, at their exact size, into the
// document's storage, so a node costs no allocation of its own and the finished tree is
// released with the storage.
#include "json_tree.h"

#include "allocation.h"

#include <cstdio>
#include <cstring>

namespace {

// From this size on, a closed node's records keep the heap block they were collected in, which
// the storage adopts, instead of being copied: a wide object then never exists twice.
constexpr size_t ADOPTED_RECORDS_SIZE = size_t{64} << 10;

// The room the pending arrays get when the first level opens: a parameter file of a few dozen
// values then never grows them.
constexpr int32_t FIRST_PENDING_PAIRS = 16;
constexpr int32_t FIRST_PENDING_CHILDREN = 8;

// The records of pending from first on, as an array of their own in storage; pending then ends
// at first. Every node without records of the kind gets the same empty array, *empty, made
// when the first one closes: most nodes are leaves. None when storage cannot hold them.
RecordArray* moveRecordsToStorage(HandleStorage* storage, RecordArray* pending, int32_t first,
                                  RecordArray** empty)
{
    int32_t count = pending->count - first;
    if (count == 0 && *empty != nullptr) {
        return *empty;
    }
    size_t size = static_cast<size_t>(count) * static_cast<size_t>(pending->recordSize);
    // only records that fill the pending block from its start can take the block with them
    bool adopt = first == 0 && size >= ADOPTED_RECORDS_SIZE;
    auto* kept = static_cast<RecordArray*>(
        allocateInStorage(storage, sizeof(RecordArray) + (adopt ? 0 : size)));
    if (kept == nullptr) {
        return nullptr;
    }
    if (adopt) {
        if (!adoptIntoStorage(storage, pending->items)) {
            return nullptr;
        }
        kept->items = pending->items;
        pending->items = nullptr;
        pending->capacity = 0;
    } else {
        kept->items = kept + 1;
        if (size > 0) {
            std::memcpy(kept->items,
                        static_cast<char*>(pending->items) +
                            static_cast<size_t>(first) * static_cast<size_t>(pending->recordSize),
                        size);
        }
    }
    kept->count = count;
    kept->capacity = count;
    kept->recordSize = pending->recordSize;
    kept->sortedBy = nullptr;
    if (count == 0) {
        *empty = kept;
    }
    pending->count = first;
    return kept;
}

OpenNode* topNode(JsonBuilder* builder)
{
    return &builder->openNodes[builder->depth - 1];
}

// Gives the node of open its arrays from what it collected, taking them off the pending
// arrays; false when storage runs out.
bool moveContentsToStorage(JsonBuilder* builder, OpenNode* open)
{
    JsonNode* node = &open->node;
    node->pairs = moveRecordsToStorage(&builder->storage, &builder->pendingPairs, open->firstPair,
                                       &builder->noPairs);
    node->children = node->pairs != nullptr
                         ? moveRecordsToStorage(&builder->storage, &builder->pendingChildren,
                                                open->firstChild, &builder->noChildren)
                         : nullptr;
    return node->children != nullptr;
}

// Puts the node of open, its contents in storage already, into its place; its children then
// point to it.
void placeNode(const OpenNode* open, JsonNode* node)
{
    *node = open->node;
    node->hasChildren = node->children->count > 0;
    // the children are in their places now, so their own children can point to them
    auto* children = static_cast<JsonNode*>(node->children->items);
    for (int32_t i = 0; i < node->children->count; ++i) {
        auto* grandchildren = static_cast<JsonNode*>(children[i].children->items);
        for (int32_t j = 0; j < children[i].children->count; ++j) {
            grandchildren[j].parent = &children[i];
        }
    }
}

// Closes open into a new record of its parent's children, which follow the records it leaves
// in pendingChildren; false when storage runs out.
bool closeIntoParent(JsonBuilder* builder, OpenNode* open)
{
    if (!moveContentsToStorage(builder, open)) {
        return false;
    }
    auto* node = static_cast<JsonNode*>(appendRecord(&builder->pendingChildren));
    if (node == nullptr) {
        return false;
    }
    placeNode(open, node);
    return true;
}

// Closes the innermost open node into its parent's children, or into the root when it is the
// top-level value; false when storage runs out.
bool closeTopNode(JsonBuilder* builder)
{
    OpenNode* open = topNode(builder);
    builder->depth -= 1;
    if (builder->depth == 0) {
        auto* root = static_cast<JsonNode*>(allocateInStorage(&builder->storage, sizeof(JsonNode)));
        if (root == nullptr || !moveContentsToStorage(builder, open)) {
            return false;
        }
        placeNode(open, root);
        auto* children = static_cast<JsonNode*>(root->children->items);
        for (int32_t i = 0; i < root->children->count; ++i) {
            children[i].parent = root;
        }
        // a further top-level value replaces the one before it
        builder->root = root;
        return true;
    }
    return closeIntoParent(builder, open);
}

// Gives node a copy of name and its prefix; a node under the empty key has no name. False when
// the copy cannot be made.
bool nameNode(JsonBuilder* builder, JsonNode* node, const char* name)
{
    node->name = nullptr;
    node->namePrefix = 0;
    if (name != nullptr && name[0] != '\0') {
        size_t length = std::strlen(name);
        node->name = copyToStorage(&builder->storage, name, length);
        if (node->name == nullptr) {
            return false;
        }
        node->namePrefix = textPrefixOf(name, length);
    }
    return true;
}

void openNode(JsonBuilder* builder, const char* name, int32_t kind)
{
    if (builder->pendingPairs.capacity == 0 &&
        (!reserveRecords(&builder->pendingPairs, FIRST_PENDING_PAIRS) ||
         !reserveRecords(&builder->pendingChildren, FIRST_PENDING_CHILDREN))) {
        builder->outOfMemory = true;
        return;
    }
    OpenNode* open = &builder->openNodes[builder->depth];
    open->node.kind = builder->depth == 0 ? KIND_ROOT : kind;
    open->node.parent = nullptr;  // set once the parent's place is known
    open->node.pairs = nullptr;
    open->node.children = nullptr;
    open->node.hasChildren = false;
    // the root has no name
    if (!nameNode(builder, &open->node, builder->depth > 0 ? name : nullptr)) {
        builder->outOfMemory = true;
        return;
    }
    open->firstPair = builder->pendingPairs.count;
    open->firstChild = builder->pendingChildren.count;
    builder->depth += 1;
}

// A 33rd open node becomes an empty child of the 32nd, which keeps receiving what follows. The
// scanner refuses a 33rd level before it calls beginTreeLevel, so a parse never gets here; this
// keeps the builder sound for a caller that drives it with deeper events.
void addRefusedNode(JsonBuilder* builder, const char* name, int32_t kind)
{
    OpenNode refused{};
    refused.node.kind = kind;
    // it has received nothing: its records would begin at the ends of the pending arrays
    refused.firstPair = builder->pendingPairs.count;
    refused.firstChild = builder->pendingChildren.count;
    if (!nameNode(builder, &refused.node, name) || !closeIntoParent(builder, &refused)) {
        builder->outOfMemory = true;
    }
}

}  // namespace

void beginTreeLevel(void* userData, const char* name, int32_t kind)
{
    auto* builder = static_cast<JsonBuilder*>(userData);
    if (builder->outOfMemory) {
        return;
    }
    if (builder->depth == MAX_JSON_DEPTH) {
        addRefusedNode(builder, name, kind);
        std::fputs("Error: stack overflow\n", stderr);
        return;
    }
    openNode(builder, name, kind);
}

void endTreeLevel(void* userData, const char* /*name*/, int32_t /*kind*/)
{
    auto* builder = static_cast<JsonBuilder*>(userData);
    if (!builder->outOfMemory && builder->depth > 0 && !closeTopNode(builder)) {
        builder->outOfMemory = true;
    }
}

void addTreePair(void* userData, const char* key, int32_t keyLength, const char* value,
                 int32_t valueLength)
{
    auto* builder = static_cast<JsonBuilder*>(userData);
    if (builder->outOfMemory || builder->depth == 0) {
        return;  // a pair outside every object and array is dropped
    }
    // the key and its value are one piece: a record needs no pointer to the value
    auto keySize = static_cast<size_t>(keyLength);
    auto valueSize = static_cast<size_t>(valueLength);
    char* keyCopy = reserveInStorage(&builder->storage, keySize + valueSize + 2);
    auto* pair =
        keyCopy != nullptr ? static_cast<JsonPair*>(appendRecord(&builder->pendingPairs)) : nullptr;
    if (pair == nullptr) {
        builder->outOfMemory = true;
        return;
    }
    copyWithTerminator(keyCopy, key, keySize);
    copyWithTerminator(keyCopy + keySize + 1, value, valueSize);
    pair->key = keyCopy;
    pair->keyPrefix = textPrefixOf(key, keySize);
}

const JsonPair* lastPairReceived(const JsonBuilder* builder)
{
    if (builder->outOfMemory || builder->depth == 0) {
        return nullptr;
    }
    const RecordArray& pairs = builder->pendingPairs;
    bool received = pairs.count > builder->openNodes[builder->depth - 1].firstPair;
    return received ? &static_cast<const JsonPair*>(pairs.items)[pairs.count - 1] : nullptr;
}

void startJsonBuild(JsonBuilder* builder)
{
    builder->root = nullptr;
    builder->depth = 0;
    initHandleStorage(&builder->storage);
    builder->noPairs = nullptr;
    builder->noChildren = nullptr;
    builder->outOfMemory = false;
    // storage comes when the first level opens
    initRecordArray(&builder->pendingPairs, 0, sizeof(JsonPair));
    initRecordArray(&builder->pendingChildren, 0, sizeof(JsonNode));
}

void finishJsonBuild(JsonBuilder* builder, const JsonScanner* scanner, JsonParseOutcome* outcome)
{
    // levels still open at the end keep what they received
    while (scanner->errorCode == SCAN_OK && !builder->outOfMemory && builder->depth > 0) {
        builder->outOfMemory = !closeTopNode(builder);
    }
    outcome->errorCode = builder->outOfMemory ? SCAN_ERR_NO_MEMORY : scanner->errorCode;
    outcome->lineCount = scanner->lineCount;
    outcome->errorLine = scanner->errorCode != SCAN_OK ? scanner->errorLine : scanner->lineCount;
    releaseRecordStorage(&builder->pendingPairs);
    releaseRecordStorage(&builder->pendingChildren);
    builder->depth = 0;
    if (outcome->errorCode != SCAN_OK) {
        releaseHandleStorage(&builder->storage);
        builder->root = nullptr;
        builder->noPairs = nullptr;
        builder->noChildren = nullptr;
    }
}

ReadOutcome readOutcomeOf(const JsonParseOutcome& outcome)
{
    if (outcome.errorCode == SCAN_OK) {
        return OUTCOME_DONE;
    }
    if (outcome.errorCode == SCAN_ERR_NO_MEMORY) {
        return failedWith(OUTCOME_NO_MEMORY);
    }
    return {OUTCOME_PARSER_ERROR, nullptr, outcome.errorCode, outcome.lineCount, outcome.errorLine};
}

namespace {

// The scanner's userData while an inspector is told of the events: the builder gets each one
// first, then the inspector.
struct InspectedBuild {
    JsonBuilder* builder;
    const JsonInspector* inspector;
    const JsonScanner* scanner;  // for the line of each event
};

void inspectBegin(void* userData, const char* name, int32_t kind)
{
    auto* build = static_cast<InspectedBuild*>(userData);
    beginTreeLevel(build->builder, name, kind);
    const JsonInspector* inspector = build->inspector;
    if (inspector->onBegin != nullptr) {
        inspector->onBegin(inspector->userData, name, kind, build->scanner->lineCount);
    }
}

void inspectEnd(void* userData, const char* name, int32_t kind)
{
    auto* build = static_cast<InspectedBuild*>(userData);
    endTreeLevel(build->builder, name, kind);
    if (build->inspector->onEnd != nullptr) {
        build->inspector->onEnd(build->inspector->userData);
    }
}

void inspectPair(void* userData, const char* key, int32_t keyLength, const char* value,
                 int32_t valueLength)
{
    auto* build = static_cast<InspectedBuild*>(userData);
    addTreePair(build->builder, key, keyLength, value, valueLength);
    const JsonInspector* inspector = build->inspector;
    if (inspector->onPair != nullptr) {
        // the builder has just appended the pair to the innermost open node
        const JsonPair* received = lastPairReceived(build->builder);
        inspector->onPair(inspector->userData, key, keyLength, value, valueLength,
                          received != nullptr ? jsonPairValue(received) : nullptr,
                          build->scanner->lineCount);
    }
}

void inspectNote(void* userData, ScanNote note, int32_t line, const char* key)
{
    auto* build = static_cast<InspectedBuild*>(userData);
    if (build->inspector->onNote != nullptr) {
        build->inspector->onNote(build->inspector->userData, note, line, key);
    }
}

}  // namespace

JsonNode* parseJsonText(JsonBuilder* builder, const char* text, JsonParseOutcome* outcome)
{
    return parseJsonTextOfLength(builder, text, std::strlen(text), nullptr, outcome);
}

JsonNode* parseJsonTextOfLength(JsonBuilder* builder, const char* text, size_t length,
                                const JsonInspector* inspector, JsonParseOutcome* outcome)
{
    JsonScanner scanner;
    InspectedBuild inspected{builder, inspector, &scanner};
    scanner.userData = inspector != nullptr ? static_cast<void*>(&inspected) : builder;
    initJsonScanner(&scanner);
    if (inspector != nullptr) {
        scanner.onBegin = inspectBegin;
        scanner.onEnd = inspectEnd;
        scanner.onPair = inspectPair;
        scanner.onNote = inspectNote;
    } else {
        scanner.onBegin = beginTreeLevel;
        scanner.onEnd = endTreeLevel;
        scanner.onPair = addTreePair;
    }
    startJsonBuild(builder);
    if (scanner.errorCode == SCAN_OK) {
        scanJsonText(&scanner, text, length < INT32_MAX ? static_cast<int32_t>(length) : INT32_MAX);
    }
    finishJsonBuild(builder, &scanner, outcome);
    releaseJsonScanner(&scanner);
    return builder->root;
}
