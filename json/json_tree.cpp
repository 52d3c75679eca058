// Nodes, pairs and the builder that turns the scanner's events into a tree.
#include "json_tree.h"

#include "allocation.h"
#include "modelica_utilities.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t NODE_ARRAY_CAPACITY = 4;

bool createNodeArrays(RecordArray** pairs, RecordArray** children)
{
    *pairs = createRecordArray(NODE_ARRAY_CAPACITY, sizeof(JsonPair));
    *children = createRecordArray(NODE_ARRAY_CAPACITY, sizeof(JsonNode));
    if (*pairs == nullptr || *children == nullptr) {
        destroyRecordArray(*pairs);
        destroyRecordArray(*children);
        return false;
    }
    return true;
}

JsonNode* topOfStack(const RecordArray* stack)
{
    return static_cast<JsonNode**>(stack->items)[stack->count - 1];
}

}  // namespace

JsonNode* createRootNode()
{
    auto* root = static_cast<JsonNode*>(allocateMemory(sizeof(JsonNode)));
    if (root == nullptr) {
        return nullptr;
    }
    if (!createNodeArrays(&root->pairs, &root->children)) {
        releaseMemory(root);
        return nullptr;
    }
    root->kind = KIND_ROOT;
    root->name = nullptr;
    root->parent = nullptr;
    return root;
}

JsonNode* addChildNode(JsonNode* node, const char* name, int32_t kind, StringPool* strings)
{
    char* nameCopy = nullptr;
    RecordArray* pairs = nullptr;
    RecordArray* children = nullptr;
    if ((name != nullptr && (nameCopy = copyTextToPool(strings, name)) == nullptr) ||
        !createNodeArrays(&pairs, &children)) {
        return nullptr;
    }
    auto* child = static_cast<JsonNode*>(appendRecord(node->children));
    if (child == nullptr) {
        destroyRecordArray(pairs);
        destroyRecordArray(children);
        return nullptr;
    }
    child->kind = kind;
    child->name = nameCopy;
    child->parent = node;
    child->pairs = pairs;
    child->children = children;
    return child;
}

bool addPair(JsonNode* node, const char* key, const char* value, StringPool* strings)
{
    char* keyCopy = copyTextToPool(strings, key);
    char* valueCopy = keyCopy != nullptr ? copyTextToPool(strings, value) : nullptr;
    auto* pair = valueCopy != nullptr ? static_cast<JsonPair*>(appendRecord(node->pairs)) : nullptr;
    if (pair == nullptr) {
        return false;
    }
    pair->key = keyCopy;
    pair->value = valueCopy;
    return true;
}

void releaseNodeContents(JsonNode* node)
{
    if (node == nullptr) {
        return;
    }
    destroyRecordArray(node->children);
    destroyRecordArray(node->pairs);
}

void releaseNode(JsonNode* node)
{
    if (node == nullptr) {
        return;
    }
    // children live in their parent's storage: release them before it
    auto* children = static_cast<JsonNode*>(node->children->items);
    for (int32_t i = 0; i < node->children->count; ++i) {
        releaseNode(&children[i]);
    }
    int32_t kind = node->kind;
    releaseNodeContents(node);
    if (kind == KIND_ROOT) {
        releaseMemory(node);
    }
}

void onBegin(void* userData, const char* name, int32_t kind)
{
    auto* builder = static_cast<JsonBuilder*>(userData);
    if (builder->outOfMemory) {
        return;
    }
    RecordArray* stack = builder->nodeStack;
    JsonNode* node = nullptr;
    if (stack->count == 0) {
        // a further top-level value replaces the one before it
        releaseNode(builder->root);
        builder->root = node = createRootNode();
    } else {
        node = addChildNode(topOfStack(stack), name != nullptr && name[0] != '\0' ? name : nullptr,
                            kind, &builder->strings);
    }
    if (node == nullptr) {
        builder->outOfMemory = true;
        return;
    }
    if (stack->count == stack->capacity) {
        std::fputs("Error: stack overflow\n", stderr);
        return;
    }
    *static_cast<JsonNode**>(appendRecord(stack)) = node;
}

void onEnd(void* userData, const char* /*name*/, int32_t /*kind*/)
{
    auto* builder = static_cast<JsonBuilder*>(userData);
    if (!builder->outOfMemory && builder->nodeStack->count > 0) {
        removeRecord(builder->nodeStack, builder->nodeStack->count - 1);
    }
}

void onPair(void* userData, const char* key, const char* value)
{
    auto* builder = static_cast<JsonBuilder*>(userData);
    if (builder->outOfMemory || builder->nodeStack->count == 0) {
        return;  // a pair outside every object and array is dropped
    }
    if (!addPair(topOfStack(builder->nodeStack), key, value, &builder->strings)) {
        builder->outOfMemory = true;
    }
}

bool startJsonBuild(JsonBuilder* builder)
{
    builder->root = nullptr;
    initStringPool(&builder->strings);
    builder->nodeStack = createRecordArray(MAX_JSON_DEPTH, sizeof(JsonNode*));
    builder->outOfMemory = builder->nodeStack == nullptr;
    return !builder->outOfMemory;
}

void finishJsonBuild(JsonBuilder* builder, const JsonScanner* scanner, JsonParseOutcome* outcome)
{
    outcome->errorCode = builder->outOfMemory ? SCAN_ERR_NO_MEMORY : scanner->errorCode;
    outcome->lineCount = scanner->lineCount;
    destroyRecordArray(builder->nodeStack);
    builder->nodeStack = nullptr;
    if (outcome->errorCode != SCAN_OK) {
        releaseNode(builder->root);
        releaseStringPool(&builder->strings);
        builder->root = nullptr;
    }
}

JsonNode* parseJsonText(JsonBuilder* builder, const char* text, JsonParseOutcome* outcome)
{
    JsonScanner scanner;
    scanner.userData = builder;
    initJsonScanner(&scanner);
    scanner.onBegin = onBegin;
    scanner.onEnd = onEnd;
    scanner.onPair = onPair;
    if (startJsonBuild(builder)) {
        size_t length = std::strlen(text);
        scanJsonText(&scanner, text, length < INT32_MAX ? static_cast<int32_t>(length) : INT32_MAX);
    }
    finishJsonBuild(builder, &scanner, outcome);
    releaseJsonScanner(&scanner);
    return builder->root;
}

void reportParseFailure(const JsonParseOutcome* outcome)
{
    if (outcome->errorCode == SCAN_ERR_NO_MEMORY) {
        ModelicaError("Memory allocation error\n");
    }
    ModelicaFormatError("Parser error: %d in line %d\n", outcome->errorCode, outcome->lineCount);
}
