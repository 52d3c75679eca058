// Fuzz target for KV_JsonReader through its exported functions: each input is written to a file
// and loaded with KV_createJSON, whose tree must be what the scanner's events on those bytes
// make; then values of the tree and paths cut from the input are read with all three getters
// and checked against the lookup rules. It aborts on any disagreement or unexpected report.
#include "KV_JsonReader.h"
#include "diagnostic_capture.h"
#include "json_handle.h"
#include "json_reader.h"
#include "input_file.h"
#include "modelica_host.h"
#include "reference_numbers.h"
#include "report_texts.h"
#include "text_encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <locale.h>

namespace {

constexpr size_t PICKED_PATHS = 24;  // paths read from each end of a list of them
constexpr size_t PICKED_PIECES = 6;  // quoted and unquoted pieces of the input as paths
constexpr size_t VARIED_PATHS = 4;   // values also read by paths spelled otherwise

[[noreturn]] void stop(const char* what, const std::string& path = std::string())
{
    std::fprintf(realStderr(), "fuzz_json_reader: %s (path \"%s\")\nlast report: %s\n", what,
                 path.c_str(), lastHostReport());
    std::abort();
}

// A node of a tree as plain values, taken before any lookup reorders its arrays.
struct TreeCopy {
    int32_t kind = 0;
    bool named = false;  // the node has a name; it is then never empty
    std::string name;
    std::vector<std::pair<std::string, std::string>> pairs;  // in arrival order
    std::vector<TreeCopy> children;                          // in arrival order
};

bool operator==(const TreeCopy& left, const TreeCopy& right)
{
    return left.kind == right.kind && left.named == right.named && left.name == right.name &&
           left.pairs == right.pairs && left.children == right.children;
}

// Copies the tree below node, checking what every tree holds: the root alone of kind root and
// unnamed, no empty name, no pair without both texts or with both empty, at most the depth
// limit of levels, and no text longer than the input.
TreeCopy copyTree(const JsonNode* node, int32_t depth, size_t inputSize)
{
    if (node->pairs == nullptr || node->children == nullptr) {
        stop("a node lacks its arrays");
    }
    if (depth > MAX_JSON_DEPTH) {
        stop("the tree is deeper than the nesting limit");
    }
    TreeCopy copy;
    copy.kind = node->kind;
    if (depth == 1 ? node->kind != KIND_ROOT || node->name != nullptr
                   : node->kind != KIND_OBJECT && node->kind != KIND_ARRAY) {
        stop("a node has the wrong kind, or the root a name");
    }
    if (node->name != nullptr) {
        copy.named = true;
        copy.name = node->name;
        if (copy.name.empty() || copy.name.size() > inputSize) {
            stop("a node name is empty or longer than the input");
        }
    }
    const auto* pairs = static_cast<const JsonPair*>(node->pairs->items);
    for (int32_t p = 0; p < node->pairs->count; ++p) {
        if (pairs[p].key == nullptr) {
            stop("a pair lacks its key");
        }
        std::string key = pairs[p].key;
        std::string value = jsonPairValue(&pairs[p]);
        if ((key.empty() && value.empty()) || key.size() + value.size() > inputSize) {
            stop("a pair is empty or longer than the input");
        }
        copy.pairs.emplace_back(std::move(key), std::move(value));
    }
    const auto* children = static_cast<const JsonNode*>(node->children->items);
    for (int32_t c = 0; c < node->children->count; ++c) {
        copy.children.push_back(copyTree(&children[c], depth + 1, inputSize));
    }
    return copy;
}

// The tree the builder's rules make of the scanner's events: a begin while no level is open
// starts a new root in place of any earlier one; any other begin adds a child to the innermost
// open node, unnamed under an empty key; a pair goes to the innermost open node, or nowhere.
struct TreeModel {
    bool rooted = false;          // a top-level object or array has opened
    TreeCopy root;                // the tree of the latest one
    std::vector<TreeCopy*> open;  // the open nodes, innermost last; only the innermost grows
};

void modelBegin(void* userData, const char* name, int32_t kind)
{
    auto* model = static_cast<TreeModel*>(userData);
    if (model->open.empty()) {
        model->rooted = true;
        model->root = TreeCopy();
        model->root.kind = KIND_ROOT;
        model->open.push_back(&model->root);
        return;
    }
    TreeCopy child;
    child.kind = kind;
    child.named = name[0] != '\0';
    child.name = name;
    model->open.back()->children.push_back(std::move(child));
    model->open.push_back(&model->open.back()->children.back());
}

void modelEnd(void* userData, const char* /*name*/, int32_t /*kind*/)
{
    auto* model = static_cast<TreeModel*>(userData);
    if (!model->open.empty()) {
        model->open.pop_back();
    }
}

void modelPair(void* userData, const char* key, int32_t keyLength, const char* value,
               int32_t valueLength)
{
    auto* model = static_cast<TreeModel*>(userData);
    if (!model->open.empty()) {
        model->open.back()->pairs.emplace_back(
            std::string(key, static_cast<size_t>(keyLength)),
            std::string(value, static_cast<size_t>(valueLength)));
    }
}

// The segments of path: a run of dots is one separator, so none is empty.
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> segments;
    size_t at = 0;
    while ((at = path.find_first_not_of('.', at)) != std::string::npos) {
        size_t end = path.find('.', at);
        end = end == std::string::npos ? path.size() : end;
        segments.push_back(path.substr(at, end - at));
        at = end;
    }
    return segments;
}

const TreeCopy* lastChildNamed(const TreeCopy& node, const std::string& name)
{
    for (size_t c = node.children.size(); c-- > 0;) {
        if (node.children[c].named && node.children[c].name == name) {
            return &node.children[c];
        }
    }
    return nullptr;
}

const std::string* lastValueOf(const TreeCopy& node, const std::string& key)
{
    for (size_t p = node.pairs.size(); p-- > 0;) {
        if (node.pairs[p].first == key) {
            return &node.pairs[p].second;
        }
    }
    return nullptr;
}

// The value path names by the lookup rules, or none for the element error: a segment names the
// last child of that name, else the last pair with that key, which must end the path.
const std::string* lookUp(const TreeCopy& root, const std::string& path)
{
    std::vector<std::string> segments = splitPath(path);
    const TreeCopy* node = &root;
    for (size_t s = 0; s < segments.size(); ++s) {
        const TreeCopy* child = lastChildNamed(*node, segments[s]);
        if (child != nullptr) {
            node = child;
            continue;
        }
        const std::string* value = lastValueOf(*node, segments[s]);
        return s + 1 == segments.size() ? value : nullptr;
    }
    return nullptr;  // no segment at all, or the path names a node
}

std::string joinPath(const std::string& prefix, const std::string& name)
{
    return prefix.empty() ? name : prefix + "." + name;
}

// A pair's path with the value it must give: its own, since no other pair or child wins.
struct SurePath {
    std::string path;
    std::string value;
};

// The paths of the pairs and named nodes below node. A pair's path is sure when every name on
// the way is the last child of its name without a dot, and the pair is the last with its key,
// which is not empty, holds no dot and names no child; all others go to guesses.
void listPaths(const TreeCopy& node, const std::string& prefix, bool reachable,
               std::vector<SurePath>* sure, std::vector<std::string>* guesses)
{
    std::unordered_map<std::string_view, size_t> lastPair;
    std::unordered_map<std::string_view, size_t> lastChild;
    for (size_t p = 0; p < node.pairs.size(); ++p) {
        lastPair[node.pairs[p].first] = p;
    }
    for (size_t c = 0; c < node.children.size(); ++c) {
        if (node.children[c].named) {
            lastChild[node.children[c].name] = c;
        }
    }
    for (size_t p = 0; p < node.pairs.size(); ++p) {
        const std::string& key = node.pairs[p].first;
        std::string path = joinPath(prefix, key);
        if (reachable && lastPair[key] == p && !key.empty() && key.find('.') == std::string::npos &&
            lastChild.count(key) == 0) {
            sure->push_back({path, node.pairs[p].second});
        } else {
            guesses->push_back(path);
        }
    }
    for (size_t c = 0; c < node.children.size(); ++c) {
        const TreeCopy& child = node.children[c];
        if (!child.named) {
            continue;  // no path leads into it
        }
        std::string path = joinPath(prefix, child.name);
        guesses->push_back(path);
        listPaths(
            child, path,
            reachable && lastChild[child.name] == c && child.name.find('.') == std::string::npos,
            sure, guesses);
    }
}

// The first and the last few of a list: the middle of a long one adds little.
template <typename Item>
std::vector<Item> pickEnds(const std::vector<Item>& items)
{
    if (items.size() <= 2 * PICKED_PATHS) {
        return items;
    }
    std::vector<Item> picked(items.begin(), items.begin() + PICKED_PATHS);
    picked.insert(picked.end(), items.end() - PICKED_PATHS, items.end());
    return picked;
}

// Paths cut from the input: the first pieces between quotes and outside them, and the first
// quoted pieces joined with dots; each up to its first NUL, as a caller's string ends there.
std::vector<std::string> inputPaths(std::string_view text)
{
    std::vector<std::string> quoted;
    std::vector<std::string> unquoted;
    bool inside = false;
    size_t at = 0;
    while (at <= text.size() &&
           (quoted.size() < PICKED_PIECES || unquoted.size() < PICKED_PIECES)) {
        size_t quote = text.find('"', at);
        quote = quote == std::string_view::npos ? text.size() : quote;
        std::vector<std::string>& pieces = inside ? quoted : unquoted;
        if (pieces.size() < PICKED_PIECES) {
            std::string_view piece = text.substr(at, quote - at);
            pieces.emplace_back(piece.substr(0, piece.find('\0')));
        }
        inside = !inside;
        at = quote + 1;
    }
    std::vector<std::string> paths = unquoted;
    std::string joined;
    for (const std::string& piece : quoted) {
        paths.push_back(piece);
        joined = joinPath(joined, piece);
        paths.push_back(joined);
    }
    return paths;
}

// The same path spelled with runs of dots, and near misses of it.
std::vector<std::string> variedPaths(const std::string& path)
{
    std::string doubled;
    std::string tripled;
    for (char character : path) {
        doubled += character;
        tripled += character;
        if (character == '.') {
            doubled += '.';
            tripled += "..";
        }
    }
    std::vector<std::string> varied = {"." + path + ".", ".." + doubled + "...", tripled,
                                       path + ".x", path + "x"};
    if (path.size() > 1) {
        varied.push_back(path.substr(0, path.size() - 1));
    }
    return varied;
}

void requireReport(bool reported, const std::string& message, const char* what,
                   const std::string& path)
{
    if (!reported) {
        stop((std::string(what) + " returned where it must report").c_str(), path);
    }
    if (message.substr(0, HOST_REPORT_ROOM) != lastHostReport()) {
        stop((std::string(what) + " reported another message than " + message).c_str(), path);
    }
}

// A whole decimal real, converted with the "C" conventions (reference_numbers.h); a form
// that the conversion stops inside is a finding.
bool convertsToReal(const std::string& text, double* number)
{
    bool stopsInside = false;
    bool decimal = readsAsReal(text, number, &stopsInside);
    if (stopsInside) {
        stop("the conversion stops inside a decimal form", text);
    }
    return decimal;
}

// Reads path with the three getters, which must give expected (the element error when none).
// The calls' lambdas hold only pointers and numbers, since a report's longjmp skips destructors.
void readWithAllGetters(void* handle, const std::string& path, const std::string* expected,
                        const std::string& file)
{
    const char* elementPath = path.c_str();
    std::string elementReport = elementError(path, file);

    const char* text = nullptr;
    size_t stringsBefore = countHostStrings();
    bool reported = endsWithReport([&] { text = KV_getStringFromJSON(handle, elementPath); });
    if (expected == nullptr) {
        requireReport(reported, elementReport, "KV_getStringFromJSON", path);
    } else if (reported || text == nullptr || *expected != text) {
        stop("KV_getStringFromJSON did not give the value", path);
    } else if (countHostStrings() != stringsBefore + 1) {
        stop("KV_getStringFromJSON gave no fresh host string", path);
    }

    double real = 0.0;
    reported = endsWithReport([&] { real = KV_getDoubleFromJSON(handle, elementPath); });
    double wantedReal = 0.0;
    if (expected == nullptr) {
        requireReport(reported, elementReport, "KV_getDoubleFromJSON", path);
    } else if (!convertsToReal(*expected, &wantedReal)) {
        requireReport(reported, doubleError(*expected, file), "KV_getDoubleFromJSON", path);
    } else if (reported || std::memcmp(&real, &wantedReal, sizeof real) != 0) {
        stop("KV_getDoubleFromJSON did not give the number", path);
    }

    int integer = 0;
    reported = endsWithReport([&] { integer = KV_getIntFromJSON(handle, elementPath); });
    int wantedInteger = 0;
    if (expected == nullptr) {
        requireReport(reported, elementReport, "KV_getIntFromJSON", path);
    } else if (!convertsToInteger(*expected, &wantedInteger)) {
        requireReport(reported, intError(*expected, file), "KV_getIntFromJSON", path);
    } else if (reported || integer != wantedInteger) {
        stop("KV_getIntFromJSON did not give the number", path);
    }
}

// Whether path names a node: every segment a child's name, or no segment at all (the root).
bool namesNode(const TreeCopy& root, const std::string& path)
{
    const TreeCopy* node = &root;
    for (const std::string& segment : splitPath(path)) {
        node = lastChildNamed(*node, segment);
        if (node == nullptr) {
            return false;
        }
    }
    return true;
}

// The exports of existence, booleans, arrays and tables at path, whose value is expected (none
// for the element error). The dialect keeps no array elements, so every array function
// reports the array message, whatever the path names and whatever size n is asked for.
void checkNewExports(void* handle, const TreeCopy& tree, const std::string& path,
                     const std::string* expected, int n, const std::string& file)
{
    const char* elementPath = path.c_str();
    int has = -1;
    if (endsWithReport([&] { has = KV_hasElementInJSON(handle, elementPath); })) {
        stop("KV_hasElementInJSON reported", path);
    }
    bool node = namesNode(tree, path);
    if (has != (expected != nullptr || node ? 1 : 0)) {
        stop("KV_hasElementInJSON disagrees with the lookup rules", path);
    }
    // where the string getter reports the element message, has finds a node or nothing
    const char* text = nullptr;
    bool stringReported = endsWithReport([&] { text = KV_getStringFromJSON(handle, elementPath); });
    if (stringReported ? has == 1 && !node : has != 1) {
        stop("KV_hasElementInJSON and the string getter disagree", path);
    }

    int truth = -1;
    bool reported = endsWithReport([&] { truth = KV_getBooleanFromJSON(handle, elementPath); });
    if (expected == nullptr) {
        requireReport(reported, elementError(path, file), "KV_getBooleanFromJSON", path);
    } else if (*expected != "true" && *expected != "false") {
        requireReport(reported, booleanError(*expected, file), "KV_getBooleanFromJSON", path);
    } else if (reported || truth != (*expected == "true" ? 1 : 0)) {
        stop("KV_getBooleanFromJSON did not give the word's value", path);
    }

    size_t cells = n > 0 ? static_cast<size_t>(n) : 0;
    std::vector<double> reals(cells);
    std::vector<int> integers(cells);
    std::vector<const char*> texts(cells);
    double* realsAt = reals.data();
    int* integersAt = integers.data();
    const char** textsAt = texts.data();
    std::string arrayReport = arrayError(path, file);
    size_t stringsBefore = countHostStrings();
    int rows = 0;
    int columns = 0;
    requireReport(endsWithReport([&] { KV_getArraySizeFromJSON(handle, elementPath); }),
                  arrayReport, "KV_getArraySizeFromJSON", path);
    requireReport(
        endsWithReport([&] { KV_getDoubleArrayFromJSON(handle, elementPath, realsAt, n); }),
        arrayReport, "KV_getDoubleArrayFromJSON", path);
    requireReport(
        endsWithReport([&] { KV_getIntArrayFromJSON(handle, elementPath, integersAt, n); }),
        arrayReport, "KV_getIntArrayFromJSON", path);
    requireReport(
        endsWithReport([&] { KV_getBooleanArrayFromJSON(handle, elementPath, integersAt, n); }),
        arrayReport, "KV_getBooleanArrayFromJSON", path);
    requireReport(
        endsWithReport([&] { KV_getStringArrayFromJSON(handle, elementPath, textsAt, n); }),
        arrayReport, "KV_getStringArrayFromJSON", path);
    requireReport(
        endsWithReport([&] { KV_getMatrixSizeFromJSON(handle, elementPath, &rows, &columns); }),
        arrayReport, "KV_getMatrixSizeFromJSON", path);
    requireReport(endsWithReport([&] {
                      KV_getDoubleMatrixFromJSON(handle, elementPath, realsAt, n > 0 ? 1 : n, n);
                  }),
                  arrayReport, "KV_getDoubleMatrixFromJSON", path);
    requireReport(endsWithReport([&] {
                      KV_getIntMatrixFromJSON(handle, elementPath, integersAt, n, n > 0 ? 1 : n);
                  }),
                  arrayReport, "KV_getIntMatrixFromJSON", path);
    if (countHostStrings() != stringsBefore) {
        stop("an array function of a dialect handle made a string", path);
    }
}

// A null handle is accepted by all but create, and nothing is reported for it.
void checkNullHandle()
{
    double real = -1.0;
    int integer = -1;
    const char* text = nullptr;
    if (endsWithReport([&] { KV_destroyJSON(nullptr); }) ||
        endsWithReport([&] { real = KV_getDoubleFromJSON(nullptr, "a"); }) ||
        endsWithReport([&] { integer = KV_getIntFromJSON(nullptr, "a"); }) ||
        endsWithReport([&] { text = KV_getStringFromJSON(nullptr, "a"); }) || real != 0.0 ||
        integer != 0 || text == nullptr || text[0] != '\0') {
        stop("a null handle was not taken quietly");
    }
    // the new exports give 0 and fill nothing: the values keep what they held
    int answers[4] = {-1, -1, -1, -1};
    double reals[1] = {-1.0};
    int integers[1] = {-1};
    const char* texts[1] = {nullptr};
    int rows = -1;
    int columns = -1;
    if (endsWithReport([&] {
            answers[0] = KV_hasElementInJSON(nullptr, "a");
            answers[1] = KV_getBooleanFromJSON(nullptr, "a");
            answers[2] = KV_getArraySizeFromJSON(nullptr, "a");
            KV_getDoubleArrayFromJSON(nullptr, "a", reals, 1);
            KV_getIntArrayFromJSON(nullptr, "a", integers, 1);
            KV_getBooleanArrayFromJSON(nullptr, "a", integers, 1);
            KV_getStringArrayFromJSON(nullptr, "a", texts, 1);
            KV_getMatrixSizeFromJSON(nullptr, "a", &rows, &columns);
            KV_getDoubleMatrixFromJSON(nullptr, "a", reals, 1, 1);
            KV_getIntMatrixFromJSON(nullptr, "a", integers, 1, 1);
        }) ||
        answers[0] != 0 || answers[1] != 0 || answers[2] != 0 || reals[0] != -1.0 ||
        integers[0] != -1 || texts[0] != nullptr || rows != 0 || columns != 0) {
        stop("a null handle was not taken quietly by the array functions");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= INT32_MAX) {
        return 0;  // beyond any file the reader takes
    }
    const std::string& file = fuzzInputPath("fuzz_json_reader", "input.json");
    writeFuzzInput("fuzz_json_reader", file, data, size);

    // what create must give: the scanner's events on the file's bytes up to the first NUL,
    // blanked, built into a tree by the builder's rules
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    blankJsonComments(text.data(), text.size() - 1);
    TreeModel model;
    JsonScanner scanner;
    scanner.userData = &model;
    initJsonScanner(&scanner);
    scanner.onBegin = modelBegin;
    scanner.onEnd = modelEnd;
    scanner.onPair = modelPair;
    startDiagnosticCapture();
    auto length = static_cast<int32_t>(std::strlen(text.data()));
    int32_t code = scanJsonText(&scanner, text.data(), length);
    std::string scanDiagnostics = stopDiagnosticCapture();
    int32_t lineCount = scanner.lineCount;
    releaseJsonScanner(&scanner);
    const TreeCopy& tree = model.root;

    void* handle = nullptr;
    const char* fileName = file.c_str();
    startDiagnosticCapture();
    bool reported = endsWithReport([&] { handle = KV_createJSON(fileName); });
    std::string createDiagnostics = stopDiagnosticCapture();
    // a UTF-16 or UTF-32 file is refused before any scan
    ForeignEncoding foreign = foreignEncodingOf(reinterpret_cast<const char*>(data), size);
    if (foreign == ENCODING_NONE_FOUND && createDiagnostics != scanDiagnostics) {
        stop("create wrote other diagnostics than the scan of its text");
    }
    if (foreign != ENCODING_NONE_FOUND) {
        requireReport(reported, savedAsError(file, foreign == ENCODING_UTF16 ? "UTF-16" : "UTF-32"),
                      "KV_createJSON", "");
        checkNullHandle();
        return 0;
    }
    if (code != SCAN_OK) {
        // codes 3 and 6 cannot come from a scan of a small text with plain allocation
        if (code == SCAN_ERR_BRACKET_KIND || code == SCAN_ERR_NO_MEMORY) {
            stop("the scan failed with code 3 or 6");
        }
        requireReport(reported, parserError(code, lineCount), "KV_createJSON", "");
        checkNullHandle();
        return 0;
    }
    if (!model.rooted) {
        requireReport(reported, cannotParse(file), "KV_createJSON", "");
        checkNullHandle();
        return 0;
    }
    if (reported || handle == nullptr) {
        stop("KV_createJSON reported on a text that parses");
    }
    const auto* json = static_cast<const JsonHandle*>(handle);
    if (json->fileName == nullptr || file != json->fileName || json->store.root == nullptr) {
        stop("the handle lacks its file name or tree");
    }
    if (!(copyTree(json->store.root, 1, size) == tree)) {
        stop("the handle's tree differs from the one the scanner's events make");
    }

    std::vector<SurePath> sure;
    std::vector<std::string> guesses;
    listPaths(tree, "", true, &sure, &guesses);
    sure = pickEnds(sure);
    guesses = pickEnds(guesses);
    // the size the array functions are asked for, -1 to 5, from the input's first byte
    int asked = size > 0 ? data[0] % 7 - 1 : 0;
    for (const SurePath& probe : sure) {
        readWithAllGetters(handle, probe.path, &probe.value, file);
        checkNewExports(handle, tree, probe.path, &probe.value, asked, file);
    }
    for (size_t s = 0; s < sure.size() && s < VARIED_PATHS; ++s) {
        for (const std::string& path : variedPaths(sure[s].path)) {
            readWithAllGetters(handle, path, lookUp(tree, path), file);
            checkNewExports(handle, tree, path, lookUp(tree, path), asked, file);
        }
    }
    for (const std::string& path : guesses) {
        readWithAllGetters(handle, path, lookUp(tree, path), file);
        checkNewExports(handle, tree, path, lookUp(tree, path), asked, file);
    }
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : inputPaths(input)) {
        readWithAllGetters(handle, path, lookUp(tree, path), file);
        checkNewExports(handle, tree, path, lookUp(tree, path), asked, file);
    }
    // the lookups reordered arrays in place: the first value must still be found
    if (!sure.empty()) {
        readWithAllGetters(handle, sure.front().path, &sure.front().value, file);
    }

    if (endsWithReport([&] { KV_destroyJSON(handle); })) {
        stop("KV_destroyJSON reported");
    }
    releaseHostStrings();
    checkNullHandle();
    return 0;
}
