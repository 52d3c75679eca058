// kvread check on a standard JSON file: the same text loaded with the dialect's loader, and a
// warning with its line for every value that a model reading the file in the dialect would get
// otherwise: a string whose escapes the dialect keeps, an array element that it drops or turns
// into a name, a value that no dotted path of the dialect reaches, or a file it rejects.
#include "file_report.h"

#include "json_reader.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char DIALECT[] = "the dialect (KVReader.Types.JSONForm.Dialect)";

// The names from the top-level value down, decoded as standard JSON decodes them.
using NamePath = std::vector<std::string>;

struct DialectLevel {
    NamePath names;                     // decoded names below the top-level value; empty for it
    bool named;                         // every level on its way, and the level, has a name
    std::string rawPath;                // the names as the dialect keeps them, joined by dots
    int32_t kind;                       // KIND_OBJECT or KIND_ARRAY
    int32_t line;                       // of its opening bracket, from 1
    std::vector<int32_t> stringLines;   // an array's string elements, which become names
    std::vector<int32_t> droppedLines;  // an array's runs of dropped text, one per element
    std::vector<int32_t> childLines;    // the objects and arrays opened in it
};

struct DialectPair {
    NamePath names;         // decoded, the key last
    std::string rawPath;    // the names as the dialect keeps them, joined by dots
    std::string rawValue;   // as the dialect keeps it
    const char* treeValue;  // the tree's copy, none if the builder dropped it
    int32_t line;           // from 1
};

struct DialectWalk {
    JsonBuilder builder;                         // filled by the dialect's parse
    std::vector<DialectLevel> levels;            // in file order
    std::vector<int32_t> open;                   // indices of the open levels, innermost last
    std::map<NamePath, int32_t> lastPair;        // the last pair of an object with those names
    std::map<NamePath, int32_t> lastLevel;       // the last named level with those names
    std::vector<DialectPair> pairs;              // in file order
    std::map<const char*, int32_t> pairOfValue;  // the tree's copy of a value: its pair
    std::set<int32_t> colonsBeforeValue;         // lines whose colon has its value on the next line
    bool outOfMemory;                            // a name could not be decoded for want of memory
};

// A name as standard JSON reads it: the dialect keeps escape sequences, so a name with a
// backslash is decoded as the JSON string it was in the file. Sets walk->outOfMemory when
// memory runs out.
std::string decodedName(DialectWalk* walk, std::string_view raw)
{
    if (raw.find('\\') == std::string_view::npos) {
        return std::string(raw);
    }
    std::string quoted = "\"" + std::string(raw) + "\"";
    StandardDocument document;
    OutcomeKind decoded = parseStandardDocument(&document, quoted.c_str(), quoted.size()).kind;
    if (decoded != OUTCOME_OK) {
        walk->outOfMemory = walk->outOfMemory || decoded == OUTCOME_NO_MEMORY;
        return std::string(raw);
    }
    std::string name(document.root.text, document.root.length);
    releaseHandleStorage(&document.storage);
    return name;
}

void walkBegin(void* userData, const char* name, int32_t kind, int32_t line)
{
    auto* walk = static_cast<DialectWalk*>(userData);
    DialectLevel level{{}, true, "", kind, line + 1, {}, {}, {}};
    if (!walk->open.empty()) {
        DialectLevel& parent = walk->levels[walk->open.back()];
        parent.childLines.push_back(line + 1);
        level.names = parent.names;
        level.names.push_back(decodedName(walk, name));
        level.named = parent.named && parent.kind == KIND_OBJECT && name[0] != '\0';
        level.rawPath = parent.rawPath + (parent.rawPath.empty() ? "" : ".") + name;
    }
    walk->levels.push_back(level);
    auto index = static_cast<int32_t>(walk->levels.size()) - 1;
    walk->open.push_back(index);
    if (level.named) {
        walk->lastLevel[level.names] = index;
    }
}

void walkEnd(void* userData)
{
    auto* walk = static_cast<DialectWalk*>(userData);
    if (!walk->open.empty()) {
        walk->open.pop_back();
    }
}

void walkPair(void* userData, const char* key, int32_t keyLength, const char* value,
              int32_t valueLength, const char* storedValue, int32_t line)
{
    auto* walk = static_cast<DialectWalk*>(userData);
    if (walk->open.empty()) {
        return;  // outside every level: standard JSON has nothing there
    }
    DialectLevel& level = walk->levels[walk->open.back()];
    if (level.kind == KIND_ARRAY) {
        level.stringLines.push_back(line + 1);
        return;
    }
    NamePath names = level.names;
    std::string rawKey(key, static_cast<size_t>(keyLength));
    names.push_back(decodedName(walk, rawKey));
    walk->pairs.push_back({names, level.rawPath + (level.rawPath.empty() ? "" : ".") + rawKey,
                           std::string(value, static_cast<size_t>(valueLength)), storedValue,
                           line + 1});
    if (storedValue != nullptr) {
        walk->pairOfValue[storedValue] = static_cast<int32_t>(walk->pairs.size()) - 1;
    }
    if (level.named) {
        walk->lastPair[names] = static_cast<int32_t>(walk->pairs.size()) - 1;
    }
}

void walkNote(void* userData, ScanNote note, int32_t line, const char*)
{
    auto* walk = static_cast<DialectWalk*>(userData);
    if (note == NOTE_VALUE_ON_NEXT_LINE) {
        walk->colonsBeforeValue.insert(line + 1);
    }
    if (note == NOTE_DROPPED_TEXT && !walk->open.empty()) {
        walk->levels[walk->open.back()].droppedLines.push_back(line + 1);
    }
}

bool fitsDottedPath(const std::string& name)
{
    return !name.empty() && name.find_first_of(std::string_view(".[\0", 3)) == std::string::npos;
}

// The path a model gives for names: dotted where every name fits, else a JSON Pointer.
std::string shownPath(const NamePath& names)
{
    bool dotted = names.empty() || names.front()[0] != '/';
    for (const std::string& name : names) {
        dotted = dotted && fitsDottedPath(name);
    }
    std::string path;
    for (const std::string& name : names) {
        if (dotted) {
            path += (path.empty() ? "" : ".") + name;
            continue;
        }
        path += "/";
        for (char byte : name) {
            path += byte == '~' ? "~0" : byte == '/' ? "~1" : std::string(1, byte);
        }
    }
    return path;
}

std::string standardText(const StandardValue* value)
{
    switch (value->kind) {
    case STANDARD_STRING:
    case STANDARD_NUMBER: return std::string(value->text, value->length);
    case STANDARD_TRUE: return "true";
    case STANDARD_FALSE: return "false";
    case STANDARD_NULL: return "null";
    case STANDARD_OBJECT: return "an object";
    case STANDARD_ARRAY: return "an array";
    }
    return "";
}

struct Comparison {
    DialectWalk* walk;                   // the dialect's view of the text
    std::vector<FileWarning>* warnings;  // where the findings go
};

void warn(const Comparison& comparison, int32_t line, const std::string& path,
          const std::string& standard, const std::string& dialect)
{
    comparison.warnings->push_back(
        {line, path + ": read as standard JSON, " + standard + "; " + DIALECT + " " + dialect});
}

// Why the dialect's lookup of the dotted path of names does not return pair, which found is
// instead (none: nothing).
std::string unreachedBecause(const Comparison& comparison, const NamePath& names,
                             const DialectPair& pair, const char* found)
{
    for (const std::string& name : names) {
        if (name.empty()) {
            return "cannot reach it: a name on its path is empty";
        }
        if (name.find('.') != std::string::npos) {
            return "cannot reach it: a name on its path holds a dot, where a path is split";
        }
    }
    if (pair.rawPath.find('\\') != std::string::npos) {
        return "keeps the escape sequences in names and reads it as " + pair.rawPath;
    }
    if (found != nullptr) {
        auto other = comparison.walk->pairOfValue.find(found);
        if (other != comparison.walk->pairOfValue.end()) {
            return std::string("would read ") + found + " from line " +
                   std::to_string(comparison.walk->pairs[other->second].line);
        }
    }
    auto level = comparison.walk->lastLevel.find(names);
    if (level != comparison.walk->lastLevel.end()) {
        const DialectLevel& shadow = comparison.walk->levels[level->second];
        return std::string("cannot reach it: its path leads to the ") +
               (shadow.kind == KIND_ARRAY ? "array" : "object") + " on line " +
               std::to_string(shadow.line);
    }
    return "cannot reach it";
}

void compareValue(const Comparison& comparison, const StandardValue* value, const NamePath& names)
{
    auto last = comparison.walk->lastPair.find(names);
    if (last == comparison.walk->lastPair.end()) {
        return;  // the dialect has no pair for it: a level of that name took its place
    }
    const DialectPair& pair = comparison.walk->pairs[last->second];
    std::string path = shownPath(names);
    std::string dotted;
    bool dottedFits = true;
    for (const std::string& name : names) {
        dotted += (dotted.empty() ? "" : ".") + name;
        dottedFits = dottedFits && !name.empty() && name.find('.') == std::string::npos &&
                     name.find('\0') == std::string::npos;
    }
    const char* found = nullptr;
    if (dottedFits &&
        findElementValue(comparison.walk->builder.root, dotted.c_str(), &found).kind !=
            OUTCOME_OK) {
        found = nullptr;
    }
    std::string standard = standardText(value);
    if (found == nullptr || found != pair.treeValue) {
        warn(comparison, pair.line, path, "it is " + standard,
             unreachedBecause(comparison, names, pair, found));
    } else if (standard != found) {
        if (pair.rawValue.find('\\') != std::string::npos) {
            warn(comparison, pair.line, path, "\"" + pair.rawValue + "\" is " + standard,
                 "would read " + pair.rawValue);
        } else if (found[0] == '\0') {
            bool valueOnNextLine = comparison.walk->colonsBeforeValue.contains(pair.line);
            warn(comparison, pair.line, path, "it is " + standard,
                 valueOnNextLine ? "would read it as empty: it takes a value only on its "
                                   "colon's line"
                                 : "would read it as empty");
        } else {
            warn(comparison, pair.line, path, "it is " + standard,
                 std::string("would read ") + found);
        }
    }
}

// The next line of a queue of one level's events, or the level's own line when it ran out.
int32_t takeLine(const std::vector<int32_t>& lines, size_t* next, int32_t fallback)
{
    return *next < lines.size() ? lines[(*next)++] : fallback;
}

void compareArray(const Comparison& comparison, const StandardValue* array, const NamePath& names)
{
    auto found = comparison.walk->lastLevel.find(names);
    if (found == comparison.walk->lastLevel.end() ||
        comparison.walk->levels[found->second].kind != KIND_ARRAY) {
        return;  // no array of the dialect stands for it
    }
    const DialectLevel& level = comparison.walk->levels[found->second];
    std::string path = shownPath(names);
    size_t nextString = 0;
    size_t nextDropped = 0;
    size_t nextChild = 0;
    for (uint32_t i = 0; i < array->length; ++i) {
        const StandardValue* element = &array->elements[i];
        std::string elementPath = path + "[" + std::to_string(i) + "]";
        switch (element->kind) {
        case STANDARD_STRING: {
            std::string text = standardText(element);
            warn(comparison, takeLine(level.stringLines, &nextString, level.line), elementPath,
                 "it is " + text,
                 "turns it into a name with an empty value (" + level.rawPath +
                     (level.rawPath.empty() ? "" : ".") + text + ")");
            break;
        }
        case STANDARD_NUMBER:
        case STANDARD_TRUE:
        case STANDARD_FALSE:
        case STANDARD_NULL:
            warn(comparison, takeLine(level.droppedLines, &nextDropped, level.line), elementPath,
                 "it is " + standardText(element), "drops it");
            break;
        case STANDARD_OBJECT:
        case STANDARD_ARRAY: {
            std::string count = std::to_string(element->length);
            std::string what =
                element->kind == STANDARD_ARRAY
                    ? "an array of " + count + (element->length == 1 ? " element" : " elements")
                    : "an object of " + count + (element->length == 1 ? " member" : " members");
            warn(comparison, takeLine(level.childLines, &nextChild, level.line), elementPath,
                 "it is " + what,
                 "cannot reach it or anything in it: an element of an array has no name");
            break;
        }
        }
    }
}

// Walks the values that names alone reach, members in file order.
void compareNamed(const Comparison& comparison, const StandardValue* value, NamePath* names)
{
    if (value->kind == STANDARD_ARRAY) {
        compareArray(comparison, value, *names);
        return;
    }
    if (value->kind != STANDARD_OBJECT) {
        compareValue(comparison, value, *names);
        return;
    }
    for (const StandardMember* member : membersInFileOrder(value)) {
        names->push_back(std::string(member->name, member->nameLength));
        compareNamed(comparison, &member->value, names);
        names->pop_back();
    }
}

}  // namespace

bool compareWithDialect(char* text, size_t length, const char* file, const StandardValue* root,
                        std::vector<FileWarning>* warnings)
{
    DialectWalk walk{};
    JsonInspector inspector{&walk, walkBegin, walkEnd, walkPair, walkNote};
    size_t dialectLength = blankJsonComments(text, length);
    JsonParseOutcome parsed;
    JsonNode* tree = parseJsonTextOfLength(&walk.builder, text, dialectLength, &inspector, &parsed);
    ReadOutcome outcome = readOutcomeOf(parsed);
    if (outcome.kind == OUTCOME_NO_MEMORY || walk.outOfMemory) {
        if (outcome.kind == OUTCOME_OK) {
            releaseHandleStorage(&walk.builder.storage);
        }
        return false;
    }
    if (outcome.kind == OUTCOME_OK && tree == nullptr) {
        releaseHandleStorage(&walk.builder.storage);
        outcome = failedWith(OUTCOME_CANNOT_PARSE);
    }
    if (outcome.kind != OUTCOME_OK) {
        std::string why = messageOf(outcome, file);
        why.pop_back();  // its line feed
        if (outcome.kind == OUTCOME_CANNOT_PARSE) {
            why = "it holds no object or array";
        } else if (outcome.kind == OUTCOME_PARSER_ERROR &&
                   describeDialectParserError(outcome.code) != nullptr) {
            why = describeDialectParserError(outcome.code);
        }
        warnings->push_back({outcome.kind == OUTCOME_PARSER_ERROR ? outcome.sourceLine + 1 : 1,
                             std::string(DIALECT) + " rejects this file: " + why});
        return true;
    }
    walk.builder.root = tree;
    Comparison comparison{&walk, warnings};
    NamePath names;
    compareNamed(comparison, root, &names);
    releaseHandleStorage(&walk.builder.storage);
    sortWarnings(warnings);
    return true;
}
