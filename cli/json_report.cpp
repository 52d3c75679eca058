// kvread's view of a JSON file: the reader's loader tells of every level, pair and passed-over
// text with its line while it builds the tree, and the reader's path lookup then tells for
// every pair whether a model can read it.
#include "file_report.h"

#include "allocation.h"
#include "file_read.h"
#include "json_reader.h"
#include "shown_text.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// What becomes of a pair when a model asks for its path.
enum PairFate {
    FATE_READ,              // the lookup of its path returns it
    FATE_OVERRIDDEN,        // a later pair with the same path is returned instead
    FATE_LEVEL_OVERRIDDEN,  // a level on its way is given again later, and the path goes there
    FATE_SHADOWED,          // an object or array of the same name takes the path
    FATE_UNNAMED,           // a level on its way has no name: an element of an array
    FATE_DOTTED_NAME,       // a name on its way contains a dot, which the path splits at
    FATE_EMPTY_NAME,        // its key is empty, and a path has no empty segment
    FATE_REPLACED,          // a later top-level value replaces the one it stands in
    FATE_OUTSIDE,           // it stands outside every object and array
    FATE_NOT_FOUND,         // no path reaches it for another reason
};

struct LevelSeen {
    std::string name;  // the key it opened under, "" for none
    int32_t kind;      // KIND_OBJECT or KIND_ARRAY, by its opening bracket
    int32_t parent;    // index of the enclosing level, -1 for a top-level value
    int32_t line;      // the line of its opening bracket
};

struct PairSeen {
    std::string key;        // as the scanner delivered it
    int32_t level;          // index of the innermost open level, -1 outside every level
    int32_t line;           // the line the pair ends on
    const char* treeValue;  // the builder's copy, what the lookup returns; none if dropped
    std::string value;      // as the scanner delivered it, for a pair the builder dropped
};

struct NoteSeen {
    ScanNote note;       // what the scanner passed over
    int32_t line;        // where
    std::string path;    // the pending key's path
    size_t pairsBefore;  // the pairs delivered before it: the index of the pending key's pair
};

struct JsonWalk {
    JsonBuilder builder;            // the reader's builder, which the load fills
    std::vector<LevelSeen> levels;  // every level opened, in file order
    std::vector<int32_t> open;      // indices of the open levels, innermost last
    std::vector<PairSeen> pairs;    // every pair delivered, in file order
    std::vector<NoteSeen> notes;    // in file order
};

// The reader counts lines from 0, an editor from 1.
int32_t editorLine(int32_t line)
{
    return line + 1;
}

// The names from below the top-level value down to level, joined by dots as a path takes them;
// a level without a name shows as [].
std::string pathOfLevel(const JsonWalk& walk, int32_t level)
{
    std::string path;
    for (; level >= 0 && walk.levels[level].parent >= 0; level = walk.levels[level].parent) {
        const std::string& name = walk.levels[level].name;
        path = (name.empty() ? std::string("[]") : name) + (path.empty() ? "" : "." + path);
    }
    return path;
}

std::string joinPath(const std::string& path, const std::string& key)
{
    std::string name = key.empty() ? std::string("\"\"") : key;
    return path.empty() ? name : path + "." + name;
}

std::string pathOfPair(const JsonWalk& walk, const PairSeen& pair)
{
    return joinPath(pathOfLevel(walk, pair.level), pair.key);
}

void walkBegin(void* userData, const char* name, int32_t kind, int32_t line)
{
    auto* walk = static_cast<JsonWalk*>(userData);
    int32_t parent = walk->open.empty() ? -1 : walk->open.back();
    walk->levels.push_back({name, kind, parent, editorLine(line)});
    walk->open.push_back(static_cast<int32_t>(walk->levels.size()) - 1);
}

void walkEnd(void* userData)
{
    auto* walk = static_cast<JsonWalk*>(userData);
    if (!walk->open.empty()) {  // the scanner ends only a level it has begun
        walk->open.pop_back();
    }
}

void walkPair(void* userData, const char* key, int32_t keyLength, const char* value,
              int32_t valueLength, const char* storedValue, int32_t line)
{
    auto* walk = static_cast<JsonWalk*>(userData);
    int32_t level = walk->open.empty() ? -1 : walk->open.back();
    walk->pairs.push_back(
        {std::string(key, static_cast<size_t>(keyLength)), level, editorLine(line), storedValue,
         storedValue == nullptr ? std::string(value, static_cast<size_t>(valueLength))
                                : std::string()});
}

void walkNote(void* userData, ScanNote note, int32_t line, const char* key)
{
    auto* walk = static_cast<JsonWalk*>(userData);
    int32_t level = walk->open.empty() ? -1 : walk->open.back();
    walk->notes.push_back(
        {note, editorLine(line), joinPath(pathOfLevel(*walk, level), key), walk->pairs.size()});
}

// The value text that the reader's lookup returns for path, or none.
const char* lookUpValue(JsonNode* root, const char* path)
{
    const char* found = nullptr;
    return findElementValue(root, path, &found).kind == OUTCOME_OK ? found : nullptr;
}

struct PairVerdict {
    PairFate fate;  // what a model gets
    int32_t cause;  // the pair or level that explains it, by the fate; -1 for none
};

// What the verdicts refer to, worked out once for the whole walk.
struct WalkIndex {
    std::vector<int32_t> topLevels;                                // top-level levels, in order
    std::vector<int32_t> topOf;                                    // each level's top-level level
    std::vector<int32_t> overriddenBy;                             // the later level of the same
                                                                   // name the lookup takes, or -1
    std::map<std::pair<int32_t, std::string>, int32_t> lastNamed;  // (parent, name): last level
    std::unordered_map<const char*, int32_t> pairOfValue;          // tree value: pair index
};

WalkIndex indexWalk(const JsonWalk& walk)
{
    WalkIndex index;
    for (size_t i = 0; i < walk.levels.size(); ++i) {
        const LevelSeen& level = walk.levels[i];
        auto self = static_cast<int32_t>(i);
        if (level.parent < 0) {
            index.topLevels.push_back(self);
        }
        index.topOf.push_back(level.parent < 0 ? self : index.topOf[level.parent]);
        index.lastNamed[{level.parent, level.name}] = self;
    }
    for (size_t i = 0; i < walk.levels.size(); ++i) {
        const LevelSeen& level = walk.levels[i];
        int32_t last = index.lastNamed[{level.parent, level.name}];
        bool named = level.parent >= 0 && !level.name.empty();
        index.overriddenBy.push_back(named && last != static_cast<int32_t>(i) ? last : -1);
    }
    for (size_t i = 0; i < walk.pairs.size(); ++i) {
        if (walk.pairs[i].treeValue != nullptr) {
            index.pairOfValue[walk.pairs[i].treeValue] = static_cast<int32_t>(i);
        }
    }
    return index;
}

PairVerdict judgePair(const JsonWalk& walk, const WalkIndex& index, const PairSeen& pair)
{
    if (pair.level < 0) {
        return {FATE_OUTSIDE, -1};
    }
    int32_t top = index.topOf[pair.level];
    if (top != index.topLevels.back()) {
        return {FATE_REPLACED, top};  // the builder keeps the last top-level value only
    }
    int32_t unnamed = -1;
    int32_t overridden = -1;
    bool dotted = pair.key.find('.') != std::string::npos;
    for (int32_t level = pair.level; walk.levels[level].parent >= 0;
         level = walk.levels[level].parent) {
        const std::string& name = walk.levels[level].name;
        dotted = dotted || name.find('.') != std::string::npos;
        if (name.empty()) {
            unnamed = level;
        } else if (index.overriddenBy[level] >= 0) {
            overridden = level;
        }
    }
    if (unnamed >= 0) {
        return {FATE_UNNAMED, unnamed};
    }
    if (dotted) {
        return {FATE_DOTTED_NAME, -1};
    }
    if (pair.key.empty()) {
        return {FATE_EMPTY_NAME, -1};
    }
    std::string path = pathOfPair(walk, pair);
    const char* found = lookUpValue(walk.builder.root, path.c_str());
    if (found == pair.treeValue) {
        return {FATE_READ, -1};
    }
    if (overridden >= 0) {
        return {FATE_LEVEL_OVERRIDDEN, overridden};
    }
    auto winner = index.pairOfValue.find(found);
    if (found != nullptr && winner != index.pairOfValue.end()) {
        return {FATE_OVERRIDDEN, winner->second};
    }
    auto child = index.lastNamed.find({pair.level, pair.key});
    if (child != index.lastNamed.end()) {
        return {FATE_SHADOWED, child->second};
    }
    return {FATE_NOT_FOUND, -1};
}

std::string lineText(int32_t line)
{
    return "line " + std::to_string(line);
}

// Why a pair is not read, as a phrase that follows "is" ("overridden by line 9").
std::string describeFate(const JsonWalk& walk, const WalkIndex& index, PairVerdict verdict)
{
    switch (verdict.fate) {
    case FATE_READ: return "read";
    case FATE_OVERRIDDEN: return "overridden by " + lineText(walk.pairs[verdict.cause].line);
    case FATE_LEVEL_OVERRIDDEN: {
        int32_t later = index.overriddenBy[verdict.cause];
        return "not read: its path leads into \"" + pathOfLevel(walk, later) + "\" on " +
               lineText(walk.levels[later].line);
    }
    case FATE_SHADOWED: {
        const LevelSeen& child = walk.levels[verdict.cause];
        return std::string("not read: its path leads to the ") +
               (child.kind == KIND_ARRAY ? "array" : "object") + " on " + lineText(child.line);
    }
    case FATE_UNNAMED: return "not read: it is inside an object or array without a name";
    case FATE_DOTTED_NAME: return "not read: a name on its path contains a dot";
    case FATE_EMPTY_NAME: return "not read: its name is empty";
    case FATE_REPLACED: {
        size_t next = 0;
        while (index.topLevels[next] != verdict.cause) {
            ++next;
        }
        return "not read: the top-level value on " +
               lineText(walk.levels[index.topLevels[next + 1]].line) + " replaces this one";
    }
    case FATE_OUTSIDE: return "not read: it stands outside every object";
    case FATE_NOT_FOUND: return "not read: no path reaches it";
    }
    return "";
}

// "1 value in it is" or "3 values in it are".
std::string describeValueCount(size_t count, const char* where)
{
    return std::to_string(count) + (count == 1 ? " value in " : " values in ") + where +
           (count == 1 ? " is" : " are");
}

// One warning for each level that makes the values inside it unreadable, with their count.
void warnAboutLevels(const JsonWalk& walk, const WalkIndex& index,
                     const std::map<int32_t, size_t>& counts, PairFate fate,
                     std::vector<FileWarning>* warnings)
{
    for (const auto& [level, count] : counts) {
        std::string text;
        if (fate == FATE_UNNAMED) {
            std::string holder = walk.levels[level].parent >= 0
                                     ? "\"" + pathOfLevel(walk, level) + "\""
                                     : std::string("the top-level value");
            text = holder +
                   " holds objects or arrays without a name: " + describeValueCount(count, "them");
        } else if (fate == FATE_LEVEL_OVERRIDDEN) {
            int32_t later = index.overriddenBy[level];
            text = "a later \"" + pathOfLevel(walk, level) + "\" on " +
                   lineText(walk.levels[later].line) +
                   " takes its paths: " + describeValueCount(count, "this one");
        } else {
            std::string phrase = describeFate(walk, index, {FATE_REPLACED, level});
            text =
                phrase.substr(std::strlen("not read: ")) + ": " + describeValueCount(count, "it");
        }
        warnings->push_back({walk.levels[level].line, text + " not read"});
    }
}

// What the dialect reads for a key whose value stands on the line after the colon: the key's
// pair is delivered empty, and the string on the next line becomes the key of the pair after
// it, in the same level.
std::string describeValueOnNextLine(const JsonWalk& walk, const NoteSeen& note)
{
    std::string text = "\"" + note.path +
                       "\" reads as empty (0 as a number): the dialect takes a value only on "
                       "its colon's line";
    size_t own = note.pairsBefore;
    size_t next = own + 1;
    if (next >= walk.pairs.size() || walk.pairs[next].level != walk.pairs[own].level) {
        return text + ", so the value on the next line is not read as its value";
    }
    const PairSeen& name = walk.pairs[next];
    return text + ", and reads the \"" + name.key + "\" on the next line as a name of its own, " +
           pathOfPair(walk, name);
}

// A string in an array, which the dialect delivers as a key with an empty value.
bool isStringElement(const JsonWalk& walk, const PairSeen& pair)
{
    return pair.level >= 0 && walk.levels[pair.level].kind == KIND_ARRAY &&
           pair.treeValue != nullptr && pair.treeValue[0] == '\0';
}

std::string describeStringElement(const JsonWalk& walk, const PairSeen& pair)
{
    std::string array = walk.levels[pair.level].parent >= 0
                            ? "the array \"" + pathOfLevel(walk, pair.level) + "\""
                            : std::string("the top-level array");
    return "the string \"" + pair.key + "\" in " + array + " is read as a name, " +
           pathOfPair(walk, pair) + ", with an empty value";
}

// A comment that starts where a bare value stands or inside its text, and what it cuts off.
struct CuttingComment {
    size_t start;         // offset of its "#" or "//" in the file's text
    std::string mark;     // "#" or "//"
    std::string dropped;  // the comment, without the blanks at its end
};

bool isLineBlank(char byte)
{
    return byte == ' ' || byte == '\t';
}

// The comments of text, by their line from 1, as the loader blanks them before the scan:
// each from a "#" or "//" outside quotes to the end of its line.
std::map<int32_t, CuttingComment> findComments(const std::string& text)
{
    std::string blanked = text;
    blankJsonComments(blanked.data(), blanked.size());
    std::map<int32_t, CuttingComment> comments;
    int32_t line = 1;
    for (size_t at = 0; at < text.size() && text[at] != '\0'; ++at) {
        if (text[at] == '\n') {
            ++line;
        } else if (text[at] != blanked[at]) {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end;
            size_t kept = end;
            while (kept > at && static_cast<unsigned char>(text[kept - 1]) <= ' ') {
                --kept;
            }
            comments[line] = {at, text[at] == '#' ? "#" : "//", text.substr(at, kept - at)};
            at = end - 1;  // its line feed counts the line
        }
    }
    return comments;
}

// Whether comment cuts the bare value of pair, which the scanner delivered as value: the
// comment follows its colon after blanks alone (the value is empty), or the value's text with
// no blank between.
bool cutsValue(const std::string& text, const CuttingComment& comment, const PairSeen& pair,
               const char* value)
{
    size_t before = comment.start;
    size_t valueLength = std::strlen(value);
    if (valueLength > 0) {
        return before >= valueLength && text.compare(before - valueLength, valueLength, value) == 0;
    }
    while (before > 0 && isLineBlank(text[before - 1])) {
        --before;
    }
    if (before == 0 || text[before - 1] != ':') {
        return false;
    }
    --before;
    while (before > 0 && isLineBlank(text[before - 1])) {
        --before;
    }
    std::string quotedKey = "\"" + pair.key + "\"";
    return before >= quotedKey.size() &&
           text.compare(before - quotedKey.size(), quotedKey.size(), quotedKey) == 0;
}

void reportWalk(const JsonWalk& walk, const std::string& text, FileReport* report)
{
    std::map<int32_t, CuttingComment> comments = findComments(text);
    std::set<int32_t> cutLines;  // lines where a comment cuts a value
    WalkIndex index = indexWalk(walk);
    std::map<int32_t, size_t> unnamed;
    std::map<int32_t, size_t> overriddenLevels;
    std::map<int32_t, size_t> replaced;
    // what a model that asks for one of these arrays is told, and why
    for (size_t level = 0; level < walk.levels.size(); ++level) {
        const LevelSeen& seen = walk.levels[level];
        std::string path = pathOfLevel(walk, static_cast<int32_t>(level));
        if (seen.kind == KIND_ARRAY && path.find("[]") == std::string::npos) {
            std::string subject =
                seen.parent >= 0 ? "\"" + path + "\"" : std::string("the top-level value");
            report->warnings.push_back(
                {seen.line, subject +
                                " is an array, which the dialect does not keep: the array "
                                "getters report an error for it (read as standard JSON, it is "
                                "an array)"});
        }
    }
    for (const PairSeen& pair : walk.pairs) {
        PairVerdict verdict = judgePair(walk, index, pair);
        std::string value = pair.treeValue != nullptr ? pair.treeValue : pair.value;
        std::string path = pathOfPair(walk, pair);
        if (verdict.fate == FATE_READ) {
            report->dump.push_back(escapedControls(path) + " = " + escapedControls(value));
            if (isStringElement(walk, pair)) {
                report->warnings.push_back({pair.line, describeStringElement(walk, pair)});
            }
            std::string range = describeNumberRange(pair.treeValue);
            if (!range.empty()) {
                report->warnings.push_back({pair.line, "\"" + path + "\": " + range});
            }
            auto comment = comments.find(pair.line);
            if (comment != comments.end() &&
                cutsValue(text, comment->second, pair, pair.treeValue)) {
                std::string readAs = value.empty() ? std::string("empty (0 as a number)") : value;
                cutLines.insert(pair.line);
                report->warnings.push_back(
                    {pair.line, "\"" + path + "\" reads as " + readAs + ": \"" +
                                    comment->second.mark + "\" starts a comment there, so \"" +
                                    comment->second.dropped +
                                    "\" is not read (in double quotes the whole value is read)"});
            }
            continue;
        }
        std::string phrase = describeFate(walk, index, verdict);
        report->dump.push_back("# " + escapedControls(path) + " = " + escapedControls(value) +
                               "   [" + lineText(pair.line) + ": " + phrase + "]");
        switch (verdict.fate) {
        case FATE_UNNAMED:
            ++unnamed[walk.levels[verdict.cause].parent];  // one warning for what holds them
            break;
        case FATE_LEVEL_OVERRIDDEN: ++overriddenLevels[verdict.cause]; break;
        case FATE_REPLACED: ++replaced[verdict.cause]; break;
        case FATE_EMPTY_NAME:
            report->warnings.push_back({pair.line, "a name is empty: its value is not read"});
            break;
        default: report->warnings.push_back({pair.line, "\"" + path + "\" is " + phrase}); break;
        }
    }
    warnAboutLevels(walk, index, unnamed, FATE_UNNAMED, &report->warnings);
    warnAboutLevels(walk, index, overriddenLevels, FATE_LEVEL_OVERRIDDEN, &report->warnings);
    warnAboutLevels(walk, index, replaced, FATE_REPLACED, &report->warnings);
    int32_t droppedLine = 0;
    for (const NoteSeen& note : walk.notes) {
        if (note.note == NOTE_VALUE_ON_NEXT_LINE) {
            // after a comment that took the value, the next line holds no value of this name
            if (!cutLines.contains(note.line)) {
                report->warnings.push_back({note.line, describeValueOnNextLine(walk, note)});
            }
        } else if (note.line != droppedLine) {
            droppedLine = note.line;  // one warning for a line, however many runs it drops
            report->warnings.push_back(
                {note.line,
                 "text outside quotes is dropped; unquoted, only a value right after "
                 "its colon is read"});
        }
    }
    sortWarnings(&report->warnings);
}

}  // namespace

const char* describeDialectParserError(int32_t code)
{
    switch (code) {
    case SCAN_ERR_OPEN_STRING:
        return "parser error 1: a quoted text is still open where its pair ends (a closing "
               "quote missing, or a line break, a comma or a brace inside quotes)";
    case SCAN_ERR_STRAY_COMMA:
        return "parser error 2: a comma outside quotes that is followed neither by a line break "
               "nor by a quote (write the elements of an array one to a line)";
    case SCAN_ERR_BRACKET_KIND: return "parser error 3: a bracket of the wrong kind";
    case SCAN_ERR_MISPLACED_QUOTE:
        return "parser error 4: a quote that follows no comma, colon, \"{\" or \"[\" (a comma "
               "missing at the end of the line before?)";
    case SCAN_ERR_TOO_DEEP: return "parser error 5: more than 32 objects and arrays open at once";
    default: return nullptr;
    }
}

void reportJsonFile(const char* file, FileReport* report)
{
    JsonWalk walk{};
    JsonInspector inspector{&walk, walkBegin, walkEnd, walkPair, walkNote};
    // the file is read once: the text as read stays for the comments that the loader blanks
    char* read = nullptr;
    size_t length = 0;
    FileOutcome reading = readWholeParameterFile(file, INT32_MAX, &read, &length);
    std::string text;
    ReadOutcome outcome = outcomeOfFailedReading(reading);
    if (reading == FILE_OK) {
        text.assign(read, length);
        outcome = loadJsonText(&walk.builder, read, length, &inspector);
        releaseMemory(read);
    }
    report->loaded = outcome.kind == OUTCOME_OK;
    if (!report->loaded) {
        report->failure = messageOf(outcome, file);
        const char* hint = outcome.kind == OUTCOME_PARSER_ERROR
                               ? describeDialectParserError(outcome.code)
                               : nullptr;
        if (hint != nullptr) {
            report->failureLine = editorLine(outcome.sourceLine);
            report->failureHint = hint;
        }
        return;
    }
    reportWalk(walk, text, report);
    releaseHandleStorage(&walk.builder.storage);  // the tree with it
}
