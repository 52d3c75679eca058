// The document tree and its builder: the shapes the scanner's events build, the builder's own
// limits, and releases that leave nothing allocated.
#include "host_report.h"
#include "process_utilities.h"
#include "json_tree.h"

#include "fault_injection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The children lie in one block of JsonNode records, so an element's address serves as its
// identity when parent pointers are compared. The index is not checked against the count.
JsonNode* childAt(const JsonNode* node, int32_t index)
{
    return &static_cast<JsonNode*>(node->children->items)[index];
}

// Pairs are stored like children, in a block of their own. The reference holds only until the
// builder's storage is released.
const JsonPair& pairAt(const JsonNode* node, int32_t index)
{
    return static_cast<JsonPair*>(node->pairs->items)[index];
}

// Parses text and keeps the tree until the end of the test.
struct ParsedTree {
    JsonBuilder builder{};
    JsonParseOutcome outcome{};
    JsonNode* root = nullptr;
    // Member initializers run before the constructor's body, so this count is taken before parsing
    // allocates anything.
    long allocationsBefore = outstandingAllocations();

    explicit ParsedTree(const std::string& text)
    {
        // Only the pointer is passed, not the length, so the text ends at its first NUL.
        root = parseJsonText(&builder, text.c_str(), &outcome);
    }
    ~ParsedTree()
    {
        // The tree belongs to the builder's storage and not to the root pointer, so this one
        // release serves accepted and rejected texts alike, also when root is null. The check
        // after it makes every test that uses ParsedTree a leak test.
        releaseHandleStorage(&builder.storage);
        EXPECT_EQ(outstandingAllocations(), allocationsBefore) << "the tree was not released whole";
    }
};

// A null root alone does not mean an error: these texts scan with SCAN_OK and simply hold nothing
// to build a tree from. Callers have to look at the error code as well.
TEST(JsonTreeTest, TextsWithoutObjectOrArrayGiveNoRoot)
{
    static const struct {
        const char* id;
        const char* text;
    } rows[] = {
        {"empty", ""},
        {"blanks", "  \n\t \r\n"},
        {"a number only", "42"},
        {"a pair outside every object", ":\"x\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ParsedTree tree(row.text);
        EXPECT_EQ(tree.root, nullptr);
        EXPECT_EQ(tree.outcome.errorCode, SCAN_OK);
    }
}

TEST(JsonTreeTest, OuterObjectIsTheRoot)
{
    ParsedTree tree(R"({"a": "1"})");
    ASSERT_NE(tree.root, nullptr);
    // The outermost level has a kind of its own, KIND_ROOT, in place of KIND_OBJECT, and neither a
    // name nor a parent.
    EXPECT_EQ(tree.root->kind, KIND_ROOT);
    EXPECT_EQ(tree.root->name, nullptr);
    EXPECT_EQ(tree.root->parent, nullptr);
    ASSERT_EQ(tree.root->pairs->count, 1);
    EXPECT_STREQ(pairAt(tree.root, 0).key, "a");
    EXPECT_STREQ(jsonPairValue(&pairAt(tree.root, 0)), "1");
    EXPECT_EQ(tree.root->children->count, 0);
}

TEST(JsonTreeTest, NestedLevelsBecomeNamedChildren)
{
    ParsedTree tree(R"({"a": {"b": ["x"]}, "": {"c": "1"}})");
    ASSERT_NE(tree.root, nullptr);
    ASSERT_EQ(tree.root->children->count, 2);
    JsonNode* a = childAt(tree.root, 0);
    EXPECT_STREQ(a->name, "a");
    EXPECT_EQ(a->kind, KIND_OBJECT);
    EXPECT_EQ(a->parent, tree.root);
    ASSERT_EQ(a->children->count, 1);
    JsonNode* b = childAt(a, 0);
    EXPECT_EQ(b->parent, a);
    EXPECT_STREQ(b->name, "b");
    EXPECT_EQ(b->kind, KIND_ARRAY);
    ASSERT_EQ(b->pairs->count, 1);
    // A string in an array is kept as a pair whose key is the string and whose value is empty, so
    // array elements are read through their keys.
    EXPECT_STREQ(pairAt(b, 0).key, "x");
    EXPECT_STREQ(jsonPairValue(&pairAt(b, 0)), "");
    // an object under the empty key has no name at all
    EXPECT_EQ(childAt(tree.root, 1)->name, nullptr);
}

TEST(JsonTreeTest, OuterArrayIsARootWithUnnamedChildren)
{
    ParsedTree tree("[{\"a\": \"1\"},\n{\"a\": \"2\"}]");
    ASSERT_NE(tree.root, nullptr);
    // An outer array is KIND_ROOT just like an outer object, so the kind of the root does not tell
    // the two apart.
    EXPECT_EQ(tree.root->kind, KIND_ROOT);
    ASSERT_EQ(tree.root->children->count, 2);
    for (int32_t i = 0; i < 2; ++i) {
        JsonNode* element = childAt(tree.root, i);
        EXPECT_EQ(element->kind, KIND_OBJECT);
        EXPECT_EQ(element->name, nullptr);
        ASSERT_EQ(element->pairs->count, 1);
        EXPECT_STREQ(jsonPairValue(&pairAt(element, 0)), i == 0 ? "1" : "2");
    }
}

TEST(JsonTreeTest, SecondTopLevelValueReplacesTheFirst)
{
    ParsedTree tree(R"({"a": {"x": "1"}}{"b": "2"})");
    ASSERT_NE(tree.root, nullptr);
    // The child "a" of the first value is gone, not merged into the second. ParsedTree's count at
    // the end shows that the replaced tree was released too.
    EXPECT_EQ(tree.root->children->count, 0);
    ASSERT_EQ(tree.root->pairs->count, 1);
    EXPECT_STREQ(pairAt(tree.root, 0).key, "b");
}

TEST(JsonTreeTest, DuplicateKeysAreKeptInArrivalOrder)
{
    ParsedTree tree(R"({"k": "1", "k": "2"})");
    ASSERT_NE(tree.root, nullptr);
    ASSERT_EQ(tree.root->pairs->count, 2);
    EXPECT_STREQ(jsonPairValue(&pairAt(tree.root, 0)), "1");
    EXPECT_STREQ(jsonPairValue(&pairAt(tree.root, 1)), "2");
}

TEST(JsonTreeTest, LevelsStillOpenAtTheEndKeepWhatWasDelivered)
{
    ParsedTree tree("{\"a\": {\"b\": \"1\",\n\"c\": \"2\"");
    ASSERT_NE(tree.root, nullptr);
    JsonNode* a = childAt(tree.root, 0);
    // Open levels are still closed into a tree, but only "b", which a comma follows, has been
    // delivered. The text ends right after the value of "c", and that pair is missing.
    ASSERT_EQ(a->pairs->count, 1);
    EXPECT_STREQ(pairAt(a, 0).key, "b");
}

TEST(JsonTreeTest, ThirtyTwoLevelsAreBuiltCompletely)
{
    // The outer brace is level 1 and the loop adds 31 more, so 32 braces close the text and "leaf"
    // lies in the 32nd level. The walk below takes the same 31 steps down.
    std::string text = "{";
    for (int level = 1; level < 32; ++level) {
        text += "\"n\": {";
    }
    ParsedTree tree(text + "\"leaf\": \"1\"" + std::string(32, '}'));
    ASSERT_NE(tree.root, nullptr);
    const JsonNode* node = tree.root;
    for (int level = 1; level < 32; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(node->children->count, 1);
        node = childAt(node, 0);
        EXPECT_STREQ(node->name, "n");
    }
    ASSERT_EQ(node->pairs->count, 1);
    EXPECT_STREQ(pairAt(node, 0).key, "leaf");
}

TEST(JsonTreeTest, ParseStopsAtTheFirstNul)
{
    std::string text = R"({"a": "1"})";
    text += '\0';
    text += R"({"b": "2"})";
    ParsedTree tree(text);
    ASSERT_NE(tree.root, nullptr);
    ASSERT_EQ(tree.root->pairs->count, 1);
    // Had the parse read past the NUL, the second object would have replaced the first and the key
    // would be "b".
    EXPECT_STREQ(pairAt(tree.root, 0).key, "a");
}

TEST(JsonTreeTest, RejectedTextReleasesThePartialTree)
{
    // The objects under "a" and "c" are complete when the third line fails, so there is a partial
    // tree to release.
    ParsedTree tree("{\"a\": {\"b\": \"1\"},\n\"c\": [\"x\", \"y\"],\n\"d\" \"e\"}");
    EXPECT_EQ(tree.root, nullptr);
    EXPECT_EQ(tree.outcome.errorCode, SCAN_ERR_MISPLACED_QUOTE);
    // The count is of the line breaks passed, so an error on the third line gives 2. readOutcomeOf
    // hands this number on unchanged.
    EXPECT_EQ(tree.outcome.lineCount, 2);
    ReadOutcome outcome = readOutcomeOf(tree.outcome);
    EXPECT_EQ(outcome.kind, OUTCOME_PARSER_ERROR);
    EXPECT_EQ(outcome.code, SCAN_ERR_MISPLACED_QUOTE);
    EXPECT_EQ(outcome.line, 2);
}

// The builder on its own, driven by direct callback calls.
struct DirectBuilder {
    JsonBuilder builder;

    DirectBuilder()
    {
        startJsonBuild(&builder);
    }
    ~DirectBuilder()
    {
        // An empty scanner stands for a scan that ended without error. The build is finished even
        // if the test left levels open, and the storage is released after that.
        JsonScanner finished{};
        JsonParseOutcome outcome;
        finishJsonBuild(&builder, &finished, &outcome);
        releaseHandleStorage(&builder.storage);
    }
};

TEST(JsonTreeTest, EventsOutsideEveryLevelChangeNothing)
{
    DirectBuilder direct;
    // An end without a begin must not take the depth below 0, and a pair without an open node has
    // nowhere to go, so it is not remembered as the last one either.
    endTreeLevel(&direct.builder, "", KIND_OBJECT);
    addTreePair(&direct.builder, "a", 1, "1", 1);
    EXPECT_EQ(direct.builder.root, nullptr);
    EXPECT_EQ(direct.builder.depth, 0);
    EXPECT_EQ(lastPairReceived(&direct.builder), nullptr);
}

TEST(JsonTreeTest, BuilderRefusesAThirtyThirdOpenNode)
{
    DirectBuilder direct;
    for (int level = 0; level < 32; ++level) {
        beginTreeLevel(&direct.builder, "n", KIND_OBJECT);
    }
    // The refusal is no return value but a message on standard error, so the capture covers just
    // the one call.
    testing::internal::CaptureStderr();
    beginTreeLevel(&direct.builder, "extra", KIND_ARRAY);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: stack overflow\n");
    // The refused level was never opened, so the 32nd node is still the innermost one and takes
    // this pair. The next end event closes that node as well.
    addTreePair(&direct.builder, "k", 1, "v", 1);
    ASSERT_NE(lastPairReceived(&direct.builder), nullptr);
    EXPECT_STREQ(lastPairReceived(&direct.builder)->key, "k");
    EXPECT_EQ(direct.builder.depth, 32);
    endTreeLevel(&direct.builder, "", KIND_OBJECT);
    EXPECT_EQ(direct.builder.depth, 31);

    // the 32nd node closed with the refused one as its child and the pair as its own
    const RecordArray& pendingChildren = direct.builder.pendingChildren;
    // With 31 nodes open, openNodes[30] is the innermost. Its children start at firstChild in the
    // pending records, so a difference of 1 means that it has exactly one, the node just closed.
    ASSERT_EQ(pendingChildren.count - direct.builder.openNodes[30].firstChild, 1);
    const JsonNode* deepest =
        static_cast<const JsonNode*>(pendingChildren.items) + (pendingChildren.count - 1);
    // The refused node is still recorded with its name and kind, but it stays empty.
    ASSERT_EQ(deepest->children->count, 1);
    JsonNode* extra = childAt(deepest, 0);
    EXPECT_STREQ(extra->name, "extra");
    EXPECT_EQ(extra->kind, KIND_ARRAY);
    EXPECT_EQ(extra->pairs->count, 0);
    ASSERT_EQ(deepest->pairs->count, 1);
    EXPECT_STREQ(pairAt(deepest, 0).key, "k");
}

TEST(JsonTreeTest, WideObjectsKeepEveryPairInOrder)
{
    // enough pairs that the records outgrow what is copied and their block is kept instead,
    // where they fill the pending block from its start; after a parent's pair they do not
    std::string wide = "{";
    // Each value repeats its index, so a pair that is lost or out of place shows as a wrong number
    // below.
    for (int i = 0; i < 5000; ++i) {
        wide += "\"k" + std::to_string(i) + "\": \"" + std::to_string(i) + "\",\n";
    }
    // The inner object comes after all the pairs, and the two braces close it and the wide object.
    wide += "\"inner\": {\"a\": \"1\"}}";
    struct Case {
        const char* name;
        std::string text;
        std::vector<const char*> path;  // the names down to the wide object
    };
    const Case cases[] = {
        {"the outermost object", wide, {}},
        {"nested, the first pairs pending", "{\"w\": " + wide + ",\n\"after\": \"2\"}", {"w"}},
        {"nested after a pair of its parent",
         "{\"before\": \"0\",\n\"x\": {\"y\": \"1\",\n\"w\": " + wide + "}}",
         {"x", "w"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedTree tree(c.text);
        ASSERT_NE(tree.root, nullptr);
        const JsonNode* node = tree.root;
        for (const char* name : c.path) {
            ASSERT_GT(node->children->count, 0);
            const JsonNode* found = nullptr;
            for (int32_t i = 0; i < node->children->count; ++i) {
                // strcmp needs a name, and every child in these texts has one. An object in an
                // array or under an empty key would have a null name here.
                if (std::strcmp(childAt(node, i)->name, name) == 0) {
                    found = childAt(node, i);
                }
            }
            ASSERT_NE(found, nullptr) << name;
            node = found;
        }
        ASSERT_EQ(node->pairs->count, 5000);
        // Steps of 499 check eleven pairs, from index 0 to 4990, spread over the whole block.
        for (int i = 0; i < 5000; i += 499) {
            EXPECT_EQ(jsonPairValue(&pairAt(node, i)), std::to_string(i));
        }
        ASSERT_EQ(node->children->count, 1);
        // The parent pointer must name the place where the wide node finally lies, wherever its
        // records were while it was being built.
        EXPECT_EQ(childAt(node, 0)->parent, node);
        EXPECT_EQ(childAt(node, 0)->pairs->count, 1);
    }
}

TEST(JsonTreeTest, ExhaustedMemoryIsReportedWithNothingLeft)
{
    std::string wide = "{";
    for (int i = 0; i < 5000; ++i) {
        wide += "\"k" + std::to_string(i) + "\": \"v\",\n";
    }
    // The first text is small but mixes a long value, an array of strings and an object inside an
    // array. The second has enough pairs to take the path where the block of records is kept and
    // not copied.
    const std::string texts[] = {
        "{\"a\": {\"b\": \"" + std::string(100, 'v') + "\"},\n\"c\": [\"x\", " +
            "\"y\", \"z\", \"w\", \"u\"],\n\"d\": [{\"e\": \"1\"}]}",
        wide + "\"inner\": {\"a\": \"1\"}}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        // Declared outside the two functions because one fills it and the other releases it. It is
        // not initialized and serves every run, so parseJsonText has to set it up itself.
        JsonBuilder builder;
        expectAllocationFailuresReported(
            [&]() -> void* {
                JsonParseOutcome outcome;
                JsonNode* root = parseJsonText(&builder, text.c_str(), &outcome);
                // parseJsonText gives a failure back in its outcome and does not report it, so it
                // is turned into a host report here.
                if (outcome.errorCode != SCAN_OK) {
                    reportOutcome(processModelicaFunctions(), readOutcomeOf(outcome), "");
                }
                return root;
            },
            [&](void* /*root*/) { releaseHandleStorage(&builder.storage); });
    }
}

}  // namespace
