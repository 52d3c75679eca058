// kvread's view of a standard JSON file: the document as the reader loads it, walked in file
// order, each value with a path that reads it. Duplicate names are gone by then (the last one
// written stays). check compares it with the dialect's reading of the same text.
#include "file_report.h"

#include "allocation.h"
#include "file_read.h"
#include "json_document.h"
#include "json_standard.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A value still to be shown, with the two paths that reach it.
struct PendingValue {
    const StandardValue* value;
    std::string dotted;   // names joined by dots, [n] for elements
    std::string pointer;  // the JSON Pointer
    bool dottedReaches;   // every name on the way can be written in a dotted path
    bool nameHoldsNul;    // a name on the way holds U+0000: no path reaches the value
};

// A name that a dotted path can hold: one that is not empty and holds no dot, bracket or NUL.
bool fitsDottedPath(std::string_view name)
{
    return !name.empty() && name.find_first_of(std::string_view(".[\0", 3)) == std::string::npos;
}

std::string pointerToken(std::string_view name)
{
    std::string token;
    for (char byte : name) {
        token += byte == '~' ? "~0" : byte == '/' ? "~1" : std::string(1, byte);
    }
    return token;
}

// The name as a dump line can show it: U+0000 as \u0000.
std::string shownName(std::string_view name)
{
    std::string shown;
    for (char byte : name) {
        shown += byte == '\0' ? std::string("\\u0000") : std::string(1, byte);
    }
    return shown;
}

std::string dumpLine(const PendingValue& pending)
{
    std::string path = pending.dottedReaches ? pending.dotted : pending.pointer;
    if (path.empty()) {
        path = "\"\"";  // the whole document
    }
    const StandardValue* value = pending.value;
    if (pending.nameHoldsNul) {
        return "# " + path + "   [not read: a name on its path holds a NUL character (\\u0000)]";
    }
    // it holds no value, but a model finds it: has says so and an array's size reads as 0
    if (value->kind == STANDARD_ARRAY) {
        return "# " + path + "   [an empty array]";
    }
    if (value->kind == STANDARD_OBJECT) {
        return "# " + path + "   [an empty object]";
    }
    switch (value->kind) {
    case STANDARD_STRING:
        if (std::string_view(value->text, value->length).find('\0') != std::string::npos) {
            return "# " + path + "   [not read: the string holds a NUL character (\\u0000)]";
        }
        return path + " = " + value->text;
    case STANDARD_NUMBER: return path + " = " + value->text;
    case STANDARD_TRUE: return path + " = true";
    case STANDARD_FALSE: return path + " = false";
    case STANDARD_NULL: return path + " = null";
    case STANDARD_OBJECT:
    case STANDARD_ARRAY: break;  // told above
    }
    return "";
}

void dumpDocument(const StandardValue* root, FileReport* report)
{
    std::vector<PendingValue> stack{{root, "", "", true, false}};
    while (!stack.empty()) {
        PendingValue pending = std::move(stack.back());
        stack.pop_back();
        const StandardValue* value = pending.value;
        if ((value->kind == STANDARD_ARRAY || value->kind == STANDARD_OBJECT) &&
            value->length == 0) {
            report->dump.push_back(dumpLine(pending));
        } else if (value->kind == STANDARD_ARRAY) {
            for (uint32_t i = value->length; i-- > 0;) {
                std::string index = std::to_string(i);
                stack.push_back({&value->elements[i], pending.dotted + "[" + index + "]",
                                 pending.pointer + "/" + index, pending.dottedReaches,
                                 pending.nameHoldsNul});
            }
        } else if (value->kind == STANDARD_OBJECT) {
            std::vector<const StandardMember*> inFileOrder = membersInFileOrder(value);
            for (auto member = inFileOrder.rbegin(); member != inFileOrder.rend(); ++member) {
                std::string_view name((*member)->name, (*member)->nameLength);
                // a dotted path that began with a slash would be a pointer
                bool fits = fitsDottedPath(name) && !(pending.dotted.empty() && name[0] == '/');
                std::string shown = shownName(name);
                stack.push_back({&(*member)->value,
                                 pending.dotted.empty() ? shown : pending.dotted + "." + shown,
                                 pending.pointer + "/" + pointerToken(shown),
                                 pending.dottedReaches && fits,
                                 pending.nameHoldsNul || name.find('\0') != std::string::npos});
            }
        } else {
            report->dump.push_back(dumpLine(pending));
        }
    }
}

// The path of a value as dump shows it, built while the parser's events arrive.
struct EventPath {
    std::string dotted;   // names joined by dots, [n] for elements
    std::string pointer;  // the JSON Pointer
    bool dottedReaches;   // every name on the way fits a dotted path
};

struct EventLevel {
    EventPath path;      // the object's or array's own path
    bool isArray;        // its elements are numbered
    uint32_t nextIndex;  // the number of its next element
};

// A pass over the text with the standard parser that finds the numbers a getter reads
// otherwise, each with its line: the document keeps no lines, but a number's text, and a
// string's without escapes, lies in the parsed text itself.
struct NumberScan {
    const char* text;                    // the parsed text
    size_t length;                       // its bytes
    const StandardValue* root;           // the loaded document, to tell a duplicate's fate
    NumericLocale locale;                // the readers' conversions
    std::vector<EventLevel> levels;      // the open objects and arrays, innermost last
    std::string memberName;              // the name before the next value in an object
    size_t countedTo;                    // the offset up to which lines are counted
    int32_t line;                        // the line at countedTo, from 1
    std::vector<FileWarning>* warnings;  // where the findings go
};

NumberScan* scanOf(void* userData) { return static_cast<NumberScan*>(userData); }

// The path of the value that arrives next, which takes its place in the open level.
EventPath nextValuePath(NumberScan* scan)
{
    if (scan->levels.empty()) {
        return {"", "", true};
    }
    EventLevel& level = scan->levels.back();
    if (level.isArray) {
        std::string index = std::to_string(level.nextIndex++);
        return {level.path.dotted + "[" + index + "]", level.path.pointer + "/" + index,
                level.path.dottedReaches};
    }
    const std::string& name = scan->memberName;
    bool fits = fitsDottedPath(name) && !(level.path.dotted.empty() && name[0] == '/');
    std::string shown = shownName(name);
    return {level.path.dotted.empty() ? shown : level.path.dotted + "." + shown,
            level.path.pointer + "/" + pointerToken(shown), level.path.dottedReaches && fits};
}

// The line of the byte at offset; offsets arrive in increasing order. A line feed, CR LF and a
// lone CR each end a line.
int32_t lineAt(NumberScan* scan, size_t offset)
{
    for (; scan->countedTo < offset; ++scan->countedTo) {
        char byte = scan->text[scan->countedTo];
        if (byte == '\n' || (byte == '\r' && scan->text[scan->countedTo + 1] != '\n')) {
            ++scan->line;
        }
    }
    return scan->line;
}

bool beginLevel(void* userData, bool isArray)
{
    NumberScan* scan = scanOf(userData);
    scan->levels.push_back({nextValuePath(scan), isArray, 0});
    return true;
}

bool endLevel(void* userData)
{
    scanOf(userData)->levels.pop_back();
    return true;
}

bool takeMemberName(void* userData, const char* text, size_t length)
{
    scanOf(userData)->memberName.assign(text, length);
    return true;
}

bool takeWord(void* userData)
{
    nextValuePath(scanOf(userData));
    return true;
}

bool checkNumberText(void* userData, const char* text, size_t length)
{
    NumberScan* scan = scanOf(userData);
    EventPath path = nextValuePath(scan);
    std::string value(text, length);
    if (value.find('\0') != std::string::npos) {
        return true;  // no getter reads it
    }
    std::string range = describeNumberRange(value.c_str(), scan->locale);
    if (range.empty()) {
        return true;
    }
    // of members with one name the last one counts: an earlier one that differs is not read
    const StandardValue* found = nullptr;
    std::string shown = path.dottedReaches ? path.dotted : path.pointer;
    if (findStandardValue(scan->root, shown.c_str(), &found).kind != OUTCOME_OK ||
        (found->kind != STANDARD_NUMBER && found->kind != STANDARD_STRING) ||
        std::string_view(found->text, found->length) != value) {
        return true;
    }
    bool inText = text >= scan->text && text < scan->text + scan->length;
    int32_t line = inText ? lineAt(scan, static_cast<size_t>(text - scan->text)) : scan->line;
    scan->warnings->push_back({line, (shown.empty() ? "\"\"" : shown) + ": " + range});
    return true;
}

// Adds a warning for every number and numeric string that a getter reads otherwise than it
// is written. False when memory runs out.
bool warnAboutNumberRanges(const char* text, size_t length, const StandardValue* root,
                           NumericLocale locale, std::vector<FileWarning>* warnings)
{
    NumberScan scan{text, length, root, locale, {}, "", 0, 1, warnings};
    StandardJsonSink sink{};
    sink.userData = &scan;
    sink.onObjectBegin = [](void* userData) { return beginLevel(userData, false); };
    sink.onArrayBegin = [](void* userData) { return beginLevel(userData, true); };
    sink.onObjectEnd = endLevel;
    sink.onArrayEnd = endLevel;
    sink.onMemberName = takeMemberName;
    sink.onString = checkNumberText;
    sink.onNumber = checkNumberText;
    sink.onTrue = takeWord;
    sink.onFalse = takeWord;
    sink.onNull = takeWord;
    return parseStandardJson(text, length, &sink).status == STANDARD_JSON_OK;
}

}  // namespace

std::vector<const StandardMember*> membersInFileOrder(const StandardValue* object)
{
    std::vector<const StandardMember*> members;
    for (uint32_t i = 0; i < object->length; ++i) {
        const StandardMember* member = &object->members[i];
        // a name given again later leaves only the later member to be read
        if (findStandardMember(object, member->name, member->nameLength) == member) {
            members.push_back(member);
        }
    }
    return members;
}

void reportStandardJsonFile(const char* file, FileReport* report)
{
    char* text = nullptr;
    size_t length = 0;
    FileOutcome read = readWholeParameterFile(file, INT32_MAX, &text, &length);
    StandardDocument document;
    ReadOutcome outcome = read != FILE_OK ? outcomeOfFailedReading(read)
                                          : parseStandardDocument(&document, text, length);
    report->loaded = outcome.kind == OUTCOME_OK;
    if (!report->loaded) {
        report->failure = messageOf(outcome, file);  // with its line and column
        if (read == FILE_OK) {
            releaseMemory(text);
        }
        return;
    }
    dumpDocument(&document.root, report);
    NumericLocale locale = createNumericLocale();
    if (locale == nullptr ||
        !warnAboutNumberRanges(text, length, &document.root, locale, &report->warnings)) {
        report->loaded = false;
        report->failure = messageOf(failedWith(OUTCOME_NO_MEMORY), file);
    } else {
        compareWithDialect(text, length, file, &document.root, &report->warnings);
        sortWarnings(&report->warnings);
    }
    releaseNumericLocale(locale);
    releaseMemory(text);
    releaseHandleStorage(&document.storage);
}
