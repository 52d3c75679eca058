// Differential fuzz target for standard JSON handles through the exported functions. An input
// is a few bytes that choose paths, then a JSON text, which is written to a file and loaded
// with KV_createStandardJSON. The target builds its own model of the document from the
// parser's events (objects whose duplicate names the last one wins, arrays in order, every
// value with its kind), derives paths from it, dotted with [n] and JSON Pointers, and near
// misses of them, and checks that the three getters give what the model says. A rejected text
// must report the parser's own line, column and reason. It aborts on any disagreement.
#include "KV_JsonReader.h"
#include "json_document.h"
#include "json_handle.h"
#include "json_reader.h"
#include "json_standard.h"
#include "input_file.h"
#include "modelica_host.h"
#include "reference_numbers.h"
#include "report_texts.h"

#include <algorithm>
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

constexpr size_t CHOOSER_BYTES = 2;            // leading bytes of an input that choose paths
constexpr size_t LISTED_VALUES = 4096;         // values given paths, breadth first
constexpr size_t LISTED_PATH_BYTES = 1 << 20;  // and the bytes of their paths together
constexpr size_t PICKED_ENDS = 16;             // values read from each end of that list
constexpr size_t PICKED_MIDDLE = 16;           // and from its middle, as the chooser says
constexpr size_t MISSED_VALUES = 6;            // values whose paths are also varied

[[noreturn]] void stop(const char* what, const std::string& path = std::string())
{
    std::fprintf(stderr, "fuzz_standard_reader: %s (path \"%s\")\nlast report: %s\n", what,
                 path.c_str(), lastHostReport());
    std::abort();
}

std::string notJson(const std::string& file, size_t line, size_t column, const char* reason)
{
    return "Error: \"" + file + "\" is not valid JSON: line " + std::to_string(line) + ", column " +
           std::to_string(column) + ": " + reason + "\n";
}

std::string nulError(const std::string& path, const std::string& file)
{
    return "Error when reading element \"" + path + "\" from file \"" + file +
           "\": the string holds a NUL character (\\u0000)\n";
}

enum ModelKind { MODEL_STRING, MODEL_NUMBER, MODEL_WORD, MODEL_OBJECT, MODEL_ARRAY };

// One value of the model. The values lie in one flat list and name each other by index, so
// that nothing recurses on a deeply nested document.
struct ModelValue {
    ModelKind kind;
    std::string text;  // a string's decoded bytes, a number's text, or the word
    std::vector<std::pair<std::string, size_t>> members;  // as written, duplicates kept
    std::vector<size_t> elements;                         // in order
};

struct Model {
    std::vector<ModelValue> values;  // the first one to arrive is the document
    std::vector<size_t> open;        // the open objects and arrays, innermost last
    std::string name;                // the name the next value is a member under
    size_t deepest = 0;              // the most objects and arrays open at once
};

Model* modelOf(void* userData)
{
    return static_cast<Model*>(userData);
}

bool addValue(void* userData, ModelKind kind, std::string text)
{
    Model* model = modelOf(userData);
    size_t index = model->values.size();
    model->values.push_back(ModelValue{kind, std::move(text), {}, {}});
    if (!model->open.empty()) {
        ModelValue& level = model->values[model->open.back()];
        if (level.kind == MODEL_OBJECT) {
            level.members.emplace_back(std::move(model->name), index);
            model->name.clear();
        } else {
            level.elements.push_back(index);
        }
    }
    if (kind == MODEL_OBJECT || kind == MODEL_ARRAY) {
        model->open.push_back(index);
        model->deepest = std::max(model->deepest, model->open.size());
    }
    return true;
}

bool closeLevel(void* userData)
{
    modelOf(userData)->open.pop_back();
    return true;
}

const StandardJsonSink MODEL_SINK = {
    nullptr,
    [](void* userData) { return addValue(userData, MODEL_OBJECT, ""); },
    closeLevel,
    [](void* userData) { return addValue(userData, MODEL_ARRAY, ""); },
    closeLevel,
    [](void* userData, const char* text, size_t length) {
        modelOf(userData)->name.assign(text, length);
        return true;
    },
    [](void* userData, const char* text, size_t length) {
        return addValue(userData, MODEL_STRING, std::string(text, length));
    },
    [](void* userData, const char* text, size_t length) {
        return addValue(userData, MODEL_NUMBER, std::string(text, length));
    },
    [](void* userData) { return addValue(userData, MODEL_WORD, "true"); },
    [](void* userData) { return addValue(userData, MODEL_WORD, "false"); },
    [](void* userData) { return addValue(userData, MODEL_WORD, "null"); },
};

// The member of the value named name, the last one written, or none (also for a non-object).
const size_t* memberOf(const Model& model, size_t value, std::string_view name)
{
    const ModelValue& object = model.values[value];
    if (object.kind != MODEL_OBJECT) {
        return nullptr;
    }
    for (size_t m = object.members.size(); m-- > 0;) {
        if (object.members[m].first == name) {
            return &object.members[m].second;
        }
    }
    return nullptr;
}

// Element digits of the value: "0" or digits without a leading zero, below its length.
const size_t* elementOf(const Model& model, size_t value, std::string_view digits)
{
    const ModelValue& array = model.values[value];
    if (array.kind != MODEL_ARRAY || digits.empty() || digits.size() > 9 ||
        (digits.size() > 1 && digits[0] == '0') ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return nullptr;
    }
    size_t index = std::stoul(std::string(digits));
    return index < array.elements.size() ? &array.elements[index] : nullptr;
}

constexpr size_t NOWHERE = SIZE_MAX;

// Where a dotted path leads: names split at dots (a run of them is one separator, none at all
// the document itself), each name followed by [n] any number of times, the first segment
// possibly [n] alone.
size_t followDotted(const Model& model, std::string_view path)
{
    size_t value = 0;
    bool first = true;
    size_t at = 0;
    while ((at = path.find_first_not_of('.', at)) != std::string_view::npos) {
        size_t end = path.find('.', at);
        end = end == std::string_view::npos ? path.size() : end;
        std::string_view segment = path.substr(at, end - at);
        at = end;
        size_t bracket = std::min(segment.find('['), segment.size());
        if (bracket > 0) {
            const size_t* member = memberOf(model, value, segment.substr(0, bracket));
            if (member == nullptr) {
                return NOWHERE;
            }
            value = *member;
        } else if (!first) {
            return NOWHERE;
        }
        first = false;
        for (std::string_view rest = segment.substr(bracket); !rest.empty();) {
            size_t close = rest.find(']');
            if (rest[0] != '[' || close == std::string_view::npos) {
                return NOWHERE;
            }
            const size_t* element = elementOf(model, value, rest.substr(1, close - 1));
            if (element == nullptr) {
                return NOWHERE;
            }
            value = *element;
            rest = rest.substr(close + 1);
        }
    }
    return value;
}

// Where a JSON Pointer leads: each token after a "/", with ~1 for "/" and ~0 for "~", an index
// on an array and a name on anything else.
size_t followPointer(const Model& model, std::string_view pointer)
{
    size_t value = 0;
    size_t at = 1;
    for (;;) {
        size_t end = std::min(pointer.find('/', at), pointer.size());
        std::string token;
        for (size_t i = at; i < end; ++i) {
            if (pointer[i] != '~') {
                token += pointer[i];
            } else if (i + 1 < end && (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
                token += pointer[++i] == '0' ? '~' : '/';
            } else {
                return NOWHERE;
            }
        }
        const size_t* next = model.values[value].kind == MODEL_ARRAY
                                 ? elementOf(model, value, token)
                                 : memberOf(model, value, token);
        if (next == nullptr) {
            return NOWHERE;
        }
        value = *next;
        if (end == pointer.size()) {
            return value;
        }
        at = end + 1;
    }
}

size_t follow(const Model& model, const std::string& path)
{
    return !path.empty() && path[0] == '/' ? followPointer(model, path) : followDotted(model, path);
}

// A value with the paths that name it; a path is empty where a name cannot be spelled there.
struct Listed {
    size_t value;
    bool dottedWorks;  // every name on the way spelled as a dotted name
    std::string dotted;
    bool pointerWorks;  // no name on the way holds a NUL, which ends a path
    std::string pointer;
};

std::string pointerToken(const std::string& name)
{
    std::string token;
    for (char character : name) {
        token += character == '~' ? "~0" : character == '/' ? "~1" : std::string(1, character);
    }
    return token;
}

// The values breadth first, each with its dotted path and its pointer, up to the limits; of
// duplicate names only the member written last is listed.
std::vector<Listed> listValues(const Model& model)
{
    std::vector<Listed> listed;
    listed.push_back(Listed{0, true, "", true, ""});
    size_t pathBytes = 0;
    for (size_t next = 0; next < listed.size(); ++next) {
        const ModelValue& level = model.values[listed[next].value];
        std::unordered_map<std::string_view, size_t> lastOfName;
        for (size_t m = 0; m < level.members.size(); ++m) {
            lastOfName[level.members[m].first] = m;
        }
        size_t count = level.kind == MODEL_OBJECT ? level.members.size() : level.elements.size();
        for (size_t c = 0; c < count && listed.size() < LISTED_VALUES; ++c) {
            Listed child = listed[next];
            if (level.kind == MODEL_OBJECT) {
                const std::string& name = level.members[c].first;
                if (lastOfName[name] != c) {
                    continue;
                }
                child.value = level.members[c].second;
                // a dotted name holds no dot, bracket or NUL, and is not empty; the first
                // one of a path does not begin with "/", which makes the path a pointer
                child.dottedWorks =
                    child.dottedWorks && !name.empty() &&
                    name.find_first_of(std::string(".[\0", 3)) == std::string::npos &&
                    !(child.dotted.empty() && name[0] == '/');
                child.dotted += (child.dotted.empty() ? "" : ".") + name;
                child.pointerWorks = child.pointerWorks && name.find('\0') == std::string::npos;
                child.pointer += "/" + pointerToken(name);
            } else {
                child.value = level.elements[c];
                child.dotted += "[" + std::to_string(c) + "]";
                child.pointer += "/" + std::to_string(c);
            }
            pathBytes += child.dotted.size() + child.pointer.size();
            if (pathBytes > LISTED_PATH_BYTES) {
                return listed;
            }
            listed.push_back(std::move(child));
        }
    }
    return listed;
}

// Paths near the ones of a listed value that name something else or nothing.
std::vector<std::string> variedPaths(const Model& model, const Listed& listed)
{
    std::vector<std::string> varied;
    const ModelValue& value = model.values[listed.value];
    std::string size =
        std::to_string(value.kind == MODEL_OBJECT ? value.members.size() : value.elements.size());
    if (listed.dottedWorks) {
        const std::string& path = listed.dotted;
        varied.insert(varied.end(), {path + ".x", path + "[0]", path + "[" + size + "]",
                                     path + "[00]", path + "[-1]", path + "[0", path + "[]",
                                     ".." + path + ".", path + "x", path + "[0]x"});
        if (!path.empty()) {
            varied.push_back(path.substr(0, path.size() - 1));
        }
    }
    if (listed.pointerWorks) {
        const std::string& path = listed.pointer;
        varied.insert(varied.end(),
                      {path + "/", path + "/0", path + "/" + size, path + "/00", path + "/-",
                       path + "/~", path + "/~2", path + "/x~0", path + "/x~1"});
        if (!value.members.empty() && value.members.back().first.find('\0') == std::string::npos) {
            varied.push_back(path + "/" + value.members.back().first);  // unescaped
        }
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

// Reads path with the three getters, which must give what the model holds at value (NOWHERE:
// the element error). The calls' lambdas hold only pointers and numbers, since a report's
// longjmp skips destructors.
void readWithAllGetters(void* handle, const Model& model, const std::string& path, size_t value,
                        const std::string& file)
{
    const char* elementPath = path.c_str();
    bool scalar = value != NOWHERE && model.values[value].kind != MODEL_OBJECT &&
                  model.values[value].kind != MODEL_ARRAY;
    const std::string* expected = scalar ? &model.values[value].text : nullptr;
    std::string pathReport = elementError(path, file);
    if (expected != nullptr && model.values[value].kind == MODEL_STRING &&
        expected->find('\0') != std::string::npos) {
        pathReport = nulError(path, file);
        expected = nullptr;
    }

    const char* text = nullptr;
    bool reported = endsWithReport([&] { text = KV_getStringFromJSON(handle, elementPath); });
    if (expected == nullptr) {
        requireReport(reported, pathReport, "KV_getStringFromJSON", path);
    } else if (reported || text == nullptr || *expected != text) {
        stop("KV_getStringFromJSON did not give the value", path);
    }

    double real = 0.0;
    reported = endsWithReport([&] { real = KV_getDoubleFromJSON(handle, elementPath); });
    double wantedReal = 0.0;
    if (expected == nullptr) {
        requireReport(reported, pathReport, "KV_getDoubleFromJSON", path);
    } else if (!convertsToReal(*expected, &wantedReal)) {
        requireReport(reported, doubleError(*expected, file), "KV_getDoubleFromJSON", path);
    } else if (reported || std::memcmp(&real, &wantedReal, sizeof real) != 0) {
        stop("KV_getDoubleFromJSON did not give the number", path);
    }

    int integer = 0;
    reported = endsWithReport([&] { integer = KV_getIntFromJSON(handle, elementPath); });
    int wantedInteger = 0;
    if (expected == nullptr) {
        requireReport(reported, pathReport, "KV_getIntFromJSON", path);
    } else if (!convertsToInteger(*expected, &wantedInteger)) {
        requireReport(reported, intError(*expected, file), "KV_getIntFromJSON", path);
    } else if (reported || integer != wantedInteger) {
        stop("KV_getIntFromJSON did not give the number", path);
    }
}

// ---- the exports of arrays, tables, booleans and existence ----

// The kinds an element converts to, as the array getters of each kind convert them.
enum ElementKind { AS_REAL, AS_INTEGER, AS_BOOLEAN, AS_STRING };

// The path a message gives element index of the array at path: [n], or /n after a pointer.
std::string elementPathOf(const std::string& path, size_t index)
{
    bool pointer = !path.empty() && path[0] == '/';
    return path + (pointer ? "/" + std::to_string(index) : "[" + std::to_string(index) + "]");
}

// What reading the model's value at `at` as kind gives: the report it must make, or "" and
// the converted value in *converted (a real, an integer or a boolean). An element of an array
// (asElement) is named in the conversion's message, a single value is not.
std::string conversionReport(const Model& model, size_t value, const std::string& at,
                             ElementKind kind, const std::string& file, double* converted,
                             bool asElement = true)
{
    const std::string named = asElement ? at : "";
    const ModelValue& element = model.values[value];
    if (element.kind == MODEL_OBJECT || element.kind == MODEL_ARRAY) {
        return elementError(at, file);
    }
    if (element.kind == MODEL_STRING && element.text.find('\0') != std::string::npos) {
        return nulError(at, file);
    }
    const std::string& text = element.text;
    int integer = 0;
    switch (kind) {
    case AS_REAL: return convertsToReal(text, converted) ? "" : doubleError(text, file, named);
    case AS_INTEGER:
        *converted = integer;
        if (!convertsToInteger(text, &integer)) {
            return intError(text, file, named);
        }
        *converted = integer;
        return "";
    case AS_BOOLEAN:
        // the JSON words, or a string holding exactly one of them
        *converted = text == "true" ? 1.0 : 0.0;
        return text == "true" || text == "false" ? "" : booleanError(text, file, named);
    case AS_STRING: return "";
    }
    return "";
}

void requireOutcome(bool reported, const std::string& report, const char* what,
                    const std::string& path)
{
    if (!report.empty()) {
        requireReport(reported, report, what, path);
    } else if (reported) {
        stop((std::string(what) + " reported where it must read: " + lastHostReport()).c_str(),
             path);
    }
}

// The existence check and the boolean getter at path.
void checkHasAndBoolean(void* handle, const Model& model, const std::string& path, size_t value,
                        const std::string& file)
{
    const char* elementPath = path.c_str();
    int has = -1;
    if (endsWithReport([&] { has = KV_hasElementInJSON(handle, elementPath); })) {
        stop("KV_hasElementInJSON reported", path);
    }
    if (has != (value != NOWHERE ? 1 : 0)) {
        stop("KV_hasElementInJSON disagrees with the model", path);
    }
    // the string getter finds the value exactly where has finds something that is no object or
    // array and holds no NUL; it reports the element message for the rest
    const char* text = nullptr;
    bool stringReported = endsWithReport([&] { text = KV_getStringFromJSON(handle, elementPath); });
    bool container = value != NOWHERE && (model.values[value].kind == MODEL_OBJECT ||
                                          model.values[value].kind == MODEL_ARRAY);
    if (!stringReported && has != 1) {
        stop("the string getter found what KV_hasElementInJSON does not", path);
    }
    if (stringReported && lastHostReport() == elementError(path, file) && has == 1 && !container) {
        stop("KV_hasElementInJSON finds a value that the string getter does not", path);
    }

    int truth = -1;
    bool reported = endsWithReport([&] { truth = KV_getBooleanFromJSON(handle, elementPath); });
    double wanted = 0.0;
    std::string report =
        value == NOWHERE ? elementError(path, file)
                         : conversionReport(model, value, path, AS_BOOLEAN, file, &wanted, false);
    requireOutcome(reported, report, "KV_getBooleanFromJSON", path);
    if (report.empty() && truth != static_cast<int>(wanted)) {
        stop("KV_getBooleanFromJSON did not give the word's value", path);
    }
}

// The first report that reading the elements of the array at value as kind must make, or "";
// the converted elements go into wanted.
std::string firstElementReport(const Model& model, size_t value, const std::string& path,
                               ElementKind kind, const std::string& file,
                               std::vector<double>* wanted)
{
    const std::vector<size_t>& elements = model.values[value].elements;
    wanted->assign(elements.size(), 0.0);
    for (size_t e = 0; e < elements.size(); ++e) {
        std::string report =
            conversionReport(model, elements[e], elementPathOf(path, e), kind, file, &(*wanted)[e]);
        if (!report.empty()) {
            return report;
        }
    }
    return "";
}

// Calls the array getter of kind for n elements at path into buffers of exactly n elements,
// which must give report, or else the elements of the array at value.
void readArrayOfKind(void* handle, const Model& model, const std::string& path, size_t value,
                     ElementKind kind, int n, const std::string& report, const std::string& file)
{
    const char* elementPath = path.c_str();
    size_t cells = n > 0 ? static_cast<size_t>(n) : 0;
    std::vector<double> reals(cells);
    std::vector<int> integers(cells);
    std::vector<const char*> texts(cells);
    double* realsAt = reals.data();
    int* integersAt = integers.data();
    const char** textsAt = texts.data();
    size_t stringsBefore = countHostStrings();
    bool reported = endsWithReport([&] {
        switch (kind) {
        case AS_REAL: KV_getDoubleArrayFromJSON(handle, elementPath, realsAt, n); break;
        case AS_INTEGER: KV_getIntArrayFromJSON(handle, elementPath, integersAt, n); break;
        case AS_BOOLEAN: KV_getBooleanArrayFromJSON(handle, elementPath, integersAt, n); break;
        case AS_STRING: KV_getStringArrayFromJSON(handle, elementPath, textsAt, n); break;
        }
    });
    const char* what = kind == AS_REAL      ? "KV_getDoubleArrayFromJSON"
                       : kind == AS_INTEGER ? "KV_getIntArrayFromJSON"
                       : kind == AS_BOOLEAN ? "KV_getBooleanArrayFromJSON"
                                            : "KV_getStringArrayFromJSON";
    requireOutcome(reported, report, what, path);
    size_t stringsMade = countHostStrings() - stringsBefore;
    if (reported) {
        if (stringsMade != 0) {
            stop("a string array getter that reported left strings behind", path);
        }
        return;
    }
    std::vector<double> wanted;
    firstElementReport(model, value, path, kind, file, &wanted);
    const std::vector<size_t>& elements = model.values[value].elements;
    for (size_t e = 0; e < cells; ++e) {
        bool same = kind == AS_REAL ? std::memcmp(&reals[e], &wanted[e], sizeof(double)) == 0
                    : kind == AS_STRING
                        ? texts[e] != nullptr && model.values[elements[e]].text == texts[e]
                        : integers[e] == static_cast<int>(wanted[e]);
        if (!same) {
            stop((std::string(what) + " gave another element than the model").c_str(),
                 elementPathOf(path, e));
        }
    }
    if (kind == AS_STRING && stringsMade != cells) {
        stop("KV_getStringArrayFromJSON made another number of strings than elements", path);
    }
}

// The size of the array at path and its getters with that size, which read or report only an
// element's conversion, and with a size that is off by shift, which report only the length.
void checkArray(void* handle, const Model& model, const std::string& path, size_t value, int shift,
                const std::string& file)
{
    const char* elementPath = path.c_str();
    int size = -1;
    bool reported = endsWithReport([&] { size = KV_getArraySizeFromJSON(handle, elementPath); });
    std::string notArray = value == NOWHERE                          ? elementError(path, file)
                           : model.values[value].kind != MODEL_ARRAY ? arrayError(path, file)
                                                                     : "";
    requireOutcome(reported, notArray, "KV_getArraySizeFromJSON", path);
    for (ElementKind kind : {AS_REAL, AS_INTEGER, AS_BOOLEAN, AS_STRING}) {
        if (!notArray.empty()) {
            readArrayOfKind(handle, model, path, value, kind, shift, notArray, file);
            continue;
        }
        if (static_cast<size_t>(size) != model.values[value].elements.size()) {
            stop("KV_getArraySizeFromJSON gave another length than the model", path);
        }
        std::vector<double> wanted;
        std::string report = firstElementReport(model, value, path, kind, file, &wanted);
        readArrayOfKind(handle, model, path, value, kind, size, report, file);
        if (shift != 0) {
            readArrayOfKind(handle, model, path, value, kind, size + shift,
                            arrayLengthError(path, file, size, size + shift), file);
        }
    }
}

// What a table of rows by columns at value must report first ("" for none): a row that is no
// array, or one of another length than columns.
std::string rowReport(const Model& model, size_t value, const std::string& path, int columns,
                      const std::string& file)
{
    const std::vector<size_t>& rows = model.values[value].elements;
    for (size_t r = 0; r < rows.size(); ++r) {
        const ModelValue& row = model.values[rows[r]];
        if (row.kind != MODEL_ARRAY) {
            return arrayError(elementPathOf(path, r), file);
        }
        if (row.elements.size() != static_cast<size_t>(columns)) {
            return arrayLengthError(elementPathOf(path, r), file,
                                    static_cast<int>(row.elements.size()), columns);
        }
    }
    return "";
}

// The matrix getters for rows by columns at path, into buffers of exactly that many cells,
// which must give report when it is not empty, and else every cell row after row.
void readTable(void* handle, const Model& model, const std::string& path, size_t value, int rows,
               int columns, std::string report, const std::string& file)
{
    const char* elementPath = path.c_str();
    size_t cells = rows > 0 && columns > 0 ? static_cast<size_t>(rows) * columns : 0;
    for (ElementKind kind : {AS_REAL, AS_INTEGER}) {
        std::vector<double> wanted(cells);
        std::string cellReport = report;
        for (size_t c = 0; cellReport.empty() && c < cells; ++c) {
            size_t row = model.values[value].elements[c / columns];
            cellReport =
                conversionReport(model, model.values[row].elements[c % columns],
                                 elementPathOf(elementPathOf(path, c / columns), c % columns), kind,
                                 file, &wanted[c]);
        }
        std::vector<double> reals(cells);
        std::vector<int> integers(cells);
        double* realsAt = reals.data();
        int* integersAt = integers.data();
        bool reported = endsWithReport([&] {
            if (kind == AS_REAL) {
                KV_getDoubleMatrixFromJSON(handle, elementPath, realsAt, rows, columns);
            } else {
                KV_getIntMatrixFromJSON(handle, elementPath, integersAt, rows, columns);
            }
        });
        const char* what =
            kind == AS_REAL ? "KV_getDoubleMatrixFromJSON" : "KV_getIntMatrixFromJSON";
        requireOutcome(reported, cellReport, what, path);
        for (size_t c = 0; !reported && c < cells; ++c) {
            bool same = kind == AS_REAL ? std::memcmp(&reals[c], &wanted[c], sizeof(double)) == 0
                                        : integers[c] == static_cast<int>(wanted[c]);
            if (!same) {
                stop((std::string(what) + " gave another cell than the model").c_str(), path);
            }
        }
    }
}

// The table size at path and the matrix getters of that shape, which read or report only a
// cell's conversion, and of a shape with rows or columns off by shift, which report the length.
void checkTable(void* handle, const Model& model, const std::string& path, size_t value, int shift,
                const std::string& file)
{
    const char* elementPath = path.c_str();
    int rows = -1;
    int columns = -1;
    bool reported =
        endsWithReport([&] { KV_getMatrixSizeFromJSON(handle, elementPath, &rows, &columns); });
    std::string report = value == NOWHERE                          ? elementError(path, file)
                         : model.values[value].kind != MODEL_ARRAY ? arrayError(path, file)
                                                                   : "";
    if (!report.empty()) {
        requireReport(reported, report, "KV_getMatrixSizeFromJSON", path);
        readTable(handle, model, path, value, shift, shift, report, file);
        return;
    }
    const std::vector<size_t>& elements = model.values[value].elements;
    int count = static_cast<int>(elements.size());
    int first = 0;
    if (count > 0 && model.values[elements[0]].kind == MODEL_ARRAY) {
        first = static_cast<int>(model.values[elements[0]].elements.size());
    }
    // the size compares every row with the first
    report = rowReport(model, value, path, first, file);
    requireOutcome(reported, report, "KV_getMatrixSizeFromJSON", path);
    if (report.empty() && (rows != count || columns != first)) {
        stop("KV_getMatrixSizeFromJSON gave another shape than the model", path);
    }
    if (report.empty()) {
        readTable(handle, model, path, value, rows, columns, "", file);
    }
    if (shift != 0) {
        readTable(handle, model, path, value, count + shift, first,
                  arrayLengthError(path, file, count, count + shift), file);
        if (count > 0) {
            readTable(handle, model, path, value, count, first + shift,
                      rowReport(model, value, path, first + shift, file), file);
        }
    }
}

void checkNewExports(void* handle, const Model& model, const std::string& path, size_t value,
                     int shift, const std::string& file)
{
    checkHasAndBoolean(handle, model, path, value, file);
    checkArray(handle, model, path, value, shift, file);
    checkTable(handle, model, path, value, shift, file);
}

// Reads the listed value by each path that names it, which the model must follow there too;
// shift is the input's choice of a size that the arrays do not have.
void readListed(void* handle, const Model& model, const Listed& listed, int shift,
                const std::string& file)
{
    if (listed.dottedWorks) {
        if (follow(model, listed.dotted) != listed.value) {
            stop("the model does not follow its own dotted path", listed.dotted);
        }
        readWithAllGetters(handle, model, listed.dotted, listed.value, file);
        checkNewExports(handle, model, listed.dotted, listed.value, shift, file);
    }
    if (listed.pointerWorks && !listed.pointer.empty()) {
        if (follow(model, listed.pointer) != listed.value) {
            stop("the model does not follow its own pointer", listed.pointer);
        }
        readWithAllGetters(handle, model, listed.pointer, listed.value, file);
        checkNewExports(handle, model, listed.pointer, listed.value, shift, file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= INT32_MAX) {
        return 0;  // beyond any file the reader takes
    }
    size_t chooserSize = size < CHOOSER_BYTES ? size : CHOOSER_BYTES;
    unsigned chooser = 0;
    for (size_t b = 0; b < chooserSize; ++b) {
        chooser = chooser << 8 | data[b];
    }
    // the text in a block of its own with the NUL the parser needs after it
    std::string text(reinterpret_cast<const char*>(data) + chooserSize, size - chooserSize);
    const std::string& file = fuzzInputPath("fuzz_standard_reader", "input.json");
    writeFuzzInput("fuzz_standard_reader", file, text.data(), text.size());

    Model model;
    StandardJsonSink sink = MODEL_SINK;
    sink.userData = &model;
    StandardJsonOutcome parsed = parseStandardJson(text.c_str(), text.size(), &sink);
    if (parsed.status == STANDARD_JSON_NO_MEMORY) {
        stop("the parse ran out of memory on a small input");
    }

    void* handle = nullptr;
    const char* fileName = file.c_str();
    bool reported = endsWithReport([&] { handle = KV_createStandardJSON(fileName); });
    // the document refuses the level too many, before any error the text has after it
    if (model.deepest > STANDARD_DOCUMENT_MAX_DEPTH) {
        requireReport(reported, tooDeepError(file), "KV_createStandardJSON", "");
        return 0;
    }
    if (parsed.status == STANDARD_JSON_INVALID) {
        requireReport(reported, notJson(file, parsed.line, parsed.column, parsed.reason),
                      "KV_createStandardJSON", "");
        return 0;
    }
    if (reported || handle == nullptr) {
        stop("KV_createStandardJSON reported on a text that parses");
    }
    if (static_cast<const JsonHandle*>(handle)->store.form != JSON_FORM_STANDARD) {
        stop("KV_createStandardJSON made a handle of the dialect");
    }

    std::vector<Listed> listed = listValues(model);
    std::vector<size_t> picked;
    for (size_t l = 0; l < listed.size(); ++l) {
        if (l < PICKED_ENDS || l + PICKED_ENDS >= listed.size()) {
            picked.push_back(l);
        }
    }
    if (listed.size() > 2 * PICKED_ENDS) {
        uint32_t state = chooser * 2654435761u + 1;
        for (size_t p = 0; p < PICKED_MIDDLE; ++p) {
            state = state * 1664525u + 1013904223u;
            picked.push_back(state % listed.size());
        }
    }
    // a size the arrays do not have: -2 to 2 elements off, from the chooser's top bits
    int shift = static_cast<int>((chooser >> 13) % 5) - 2;
    for (size_t l : picked) {
        readListed(handle, model, listed[l], shift, file);
    }
    for (size_t p = 0; p < picked.size() && p < MISSED_VALUES; ++p) {
        const Listed& chosen = listed[picked[(p + chooser) % picked.size()]];
        for (const std::string& path : variedPaths(model, chosen)) {
            size_t value = follow(model, path);
            readWithAllGetters(handle, model, path, value, file);
            checkNewExports(handle, model, path, value, shift, file);
        }
    }
    if (endsWithReport([&] { KV_destroyJSON(handle); })) {
        stop("KV_destroyJSON reported");
    }
    releaseHostStrings();
    return 0;
}
