// kvread's view of a standard JSON file: dump walks the document as the reader loads it, in
// file order, each value with a path that reads it (of a name given twice only the later
// member); check passes over the parser's events beside it for the lines, and on request
// compares the document with the dialect's reading of the same text.
#include "file_report.h"

#include "allocation.h"
#include "c_numeric.h"
#include "file_read.h"
#include "json_document.h"
#include "json_standard.h"
#include "shown_text.h"
#include "table_reason.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The paths of all open levels in one pair of buffers: a level keeps only where its path ends
// in them, so a walk takes memory linear in the depth, not in its square.
struct SharedPath {
    std::string dotted;   // names joined by dots, [n] for elements
    std::string pointer;  // the JSON Pointer
};

// Where one value's path ends in the shared buffers, and what it tells.
struct PathMark {
    size_t dottedLength;   // bytes of SharedPath::dotted that are its path
    size_t pointerLength;  // bytes of SharedPath::pointer that are its path
    bool dottedReaches;    // every name on the way can be written in a dotted path
    bool nameHoldsNul;     // a name on the way holds U+0000: no path reaches the value
};

constexpr PathMark DOCUMENT_MARK = {0, 0, true, false};

// A name that a dotted path can hold: one that is not empty and holds no dot, bracket or NUL.
bool fitsDottedPath(std::string_view name)
{
    return !name.empty() && name.find_first_of(std::string_view(".[\0", 3)) == std::string::npos;
}

// The name as a path shows it: control characters (U+0000 too) escaped.
std::string shownName(std::string_view name)
{
    return escapedControls(name);
}

void appendPointerToken(std::string* pointer, std::string_view name)
{
    for (char byte : name) {
        *pointer += byte == '~' ? "~0" : byte == '/' ? "~1" : std::string_view(&byte, 1);
    }
}

// Cuts the buffers back to the path of parent and appends the member name to it.
PathMark appendMember(SharedPath* path, const PathMark& parent, std::string_view name)
{
    path->dotted.resize(parent.dottedLength);
    path->pointer.resize(parent.pointerLength);
    // a dotted path that began with a slash would be a pointer
    bool fits = fitsDottedPath(name) && !(parent.dottedLength == 0 && name[0] == '/');
    std::string shown = shownName(name);
    if (parent.dottedLength > 0) {
        path->dotted += '.';
    }
    path->dotted += shown;
    path->pointer += '/';
    appendPointerToken(&path->pointer, shown);
    return {path->dotted.size(), path->pointer.size(), parent.dottedReaches && fits,
            parent.nameHoldsNul || name.find('\0') != std::string_view::npos};
}

// Cuts the buffers back to the path of parent and appends element index to it.
PathMark appendElement(SharedPath* path, const PathMark& parent, uint32_t index)
{
    path->dotted.resize(parent.dottedLength);
    path->pointer.resize(parent.pointerLength);
    std::string digits = std::to_string(index);
    path->dotted += '[';
    path->dotted += digits;
    path->dotted += ']';
    path->pointer += '/';
    path->pointer += digits;
    return {path->dotted.size(), path->pointer.size(), parent.dottedReaches, parent.nameHoldsNul};
}

// The path that reads the value marked: dotted where it can be, else the JSON Pointer.
std::string shownPath(const SharedPath& path, const PathMark& mark)
{
    if (mark.dottedReaches) {
        return mark.dottedLength == 0 ? std::string("\"\"")  // the whole document
                                      : path.dotted.substr(0, mark.dottedLength);
    }
    return path.pointer.substr(0, mark.pointerLength);
}

std::string dumpLine(const StandardValue* value, const std::string& path, const PathMark& mark)
{
    if (mark.nameHoldsNul) {
        return "# " + path + "   [not read: a name on its path holds a NUL character (\\u0000)]";
    }
    // it holds no value, but a model finds it: has says so and an array's size reads as 0
    switch (value->kind) {
    case STANDARD_ARRAY: return "# " + path + "   [an empty array]";
    case STANDARD_OBJECT: return "# " + path + "   [an empty object]";
    case STANDARD_STRING:
        if (std::string_view(value->text, value->length).find('\0') != std::string::npos) {
            return "# " + path + "   [not read: the string holds a NUL character (\\u0000)]";
        }
        return path + " = " + escapedControls(std::string_view(value->text, value->length));
    case STANDARD_NUMBER: return path + " = " + value->text;
    case STANDARD_TRUE: return path + " = true";
    case STANDARD_FALSE: return path + " = false";
    case STANDARD_NULL: return path + " = null";
    }
    return "";
}

bool holdsValues(const StandardValue* value)
{
    return (value->kind == STANDARD_ARRAY || value->kind == STANDARD_OBJECT) && value->length > 0;
}

// An object or array of the dump walk whose members or elements are being shown.
struct DumpLevel {
    const StandardValue* value;                  // the object or array
    std::vector<const StandardMember*> members;  // an object's, as membersInFileOrder gives them
    uint32_t next;                               // the next member or element to show
    PathMark mark;                               // where its own path ends
};

struct DumpOutput {
    std::FILE* stream;               // where the lines go, or none
    std::vector<std::string>* kept;  // where they are kept without a stream
};

void emitDumpLine(const DumpOutput& output, const std::string& line)
{
    if (output.stream != nullptr) {
        std::fputs(line.c_str(), output.stream);
        std::fputc('\n', output.stream);
    } else {
        output.kept->push_back(line);
    }
}

DumpLevel dumpLevelOf(const StandardValue* value, const PathMark& mark)
{
    DumpLevel level{value, {}, 0, mark};
    if (value->kind == STANDARD_OBJECT) {
        level.members = membersInFileOrder(value);
    }
    return level;
}

void dumpDocument(const StandardValue* root, const DumpOutput& output)
{
    SharedPath path;
    if (!holdsValues(root)) {
        emitDumpLine(output, dumpLine(root, shownPath(path, DOCUMENT_MARK), DOCUMENT_MARK));
        return;
    }
    std::vector<DumpLevel> open;
    open.push_back(dumpLevelOf(root, DOCUMENT_MARK));
    while (!open.empty()) {
        DumpLevel& level = open.back();
        bool isArray = level.value->kind == STANDARD_ARRAY;
        size_t count = isArray ? level.value->length : level.members.size();
        if (level.next == count) {
            open.pop_back();
            continue;
        }
        const StandardValue* child = nullptr;
        PathMark mark{};
        if (isArray) {
            child = &level.value->elements[level.next];
            mark = appendElement(&path, level.mark, level.next);
        } else {
            const StandardMember* member = level.members[level.next];
            child = &member->value;
            mark =
                appendMember(&path, level.mark, std::string_view(member->name, member->nameLength));
        }
        ++level.next;
        if (holdsValues(child)) {
            open.push_back(dumpLevelOf(child, mark));  // level is not used after this
        } else {
            emitDumpLine(output, dumpLine(child, shownPath(path, mark), mark));
        }
    }
}

// An open object or array of the check's pass over the parser's events.
struct EventLevel {
    const StandardValue* value;         // the document's object or array that it is
    PathMark mark;                      // where its path ends in the shared buffers
    bool read;                          // a lookup of its path reaches it: no name on the way
                                        // is given again later in its object
    uint32_t next;                      // the index of its next element or member
    std::vector<int32_t> memberLines;   // an object's members' lines, in file order
    std::vector<int32_t> elementLines;  // an array's elements' first lines, in file order
};

// A pass over the text with the standard parser, beside the loaded document, that finds the
// numbers a getter reads otherwise and the names given twice in an object, each with its line.
// The document keeps no lines, so a cursor follows the parser through the text, which it has
// found valid: every event is the next token after blanks, comments, commas and colons.
struct EventScan {
    const char* text;                    // the parsed text
    size_t length;                       // its bytes
    const StandardValue* root;           // the loaded document, whose values the events are
    SharedPath path;                     // the paths of the open levels
    std::vector<EventLevel> levels;      // the open objects and arrays, innermost last
    size_t cursor;                       // the offset of the next token, or of what precedes it
    int32_t line;                        // the line at cursor, from 1
    std::vector<FileWarning>* warnings;  // where the findings go
};

EventScan* scanOf(void* userData)
{
    return static_cast<EventScan*>(userData);
}

// Moves the cursor to the next token and returns its line. A line feed, CR LF and a lone CR
// each end a line; comments run to the line end (# and //) or to */.
int32_t lineOfNextToken(EventScan* scan)
{
    const char* text = scan->text;
    size_t at = scan->cursor;
    size_t end = scan->length;
    while (at < end) {
        char byte = text[at];
        if (byte == '\n' || (byte == '\r' && text[at + 1] != '\n')) {
            ++scan->line;
            ++at;
        } else if (byte == '\r' || byte == ' ' || byte == '\t' || byte == ',' || byte == ':') {
            ++at;
        } else if (byte == '#' || (byte == '/' && text[at + 1] == '/')) {
            while (at < end && text[at] != '\n' && text[at] != '\r') {
                ++at;
            }
        } else if (byte == '/' && text[at + 1] == '*') {
            for (at += 2; at < end && !(text[at] == '*' && text[at + 1] == '/'); ++at) {
                if (text[at] == '\n' || (text[at] == '\r' && text[at + 1] != '\n')) {
                    ++scan->line;
                }
            }
            at += 2;
        } else {
            break;
        }
    }
    scan->cursor = at < end ? at : end;
    return scan->line;
}

// Moves the cursor past the token at it: a bracket, a string, a number or a word.
void passToken(EventScan* scan)
{
    const char* text = scan->text;
    size_t at = scan->cursor;
    size_t end = scan->length;
    if (at == end) {
        return;
    }
    char byte = text[at];
    if (byte == '{' || byte == '}' || byte == '[' || byte == ']') {
        ++at;
    } else if (byte == '"') {
        // a valid string holds no line end
        for (++at; at < end && text[at] != '"'; ++at) {
            if (text[at] == '\\') {
                ++at;
            }
        }
        ++at;
    } else {
        while (at < end && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '+' ||
                            text[at] == '-' || text[at] == '.')) {
            ++at;
        }
    }
    scan->cursor = at < end ? at : end;
}

// The line of the token that the event just delivered stands for, which the cursor passes.
int32_t takeToken(EventScan* scan)
{
    int32_t line = lineOfNextToken(scan);
    passToken(scan);
    return line;
}

// The document's value that arrives next, where its path ends and whether a lookup reaches it.
struct ArrivingValue {
    const StandardValue* value;  // in the document
    PathMark mark;               // its path in the shared buffers
    bool read;                   // a lookup of its path returns it
};

ArrivingValue nextValue(EventScan* scan)
{
    if (scan->levels.empty()) {
        return {scan->root, DOCUMENT_MARK, true};
    }
    EventLevel& level = scan->levels.back();
    uint32_t index = level.next++;
    if (level.value->kind == STANDARD_ARRAY) {
        return {&level.value->elements[index], appendElement(&scan->path, level.mark, index),
                level.read};
    }
    const StandardMember* member = &level.value->members[index];
    // of members with one name a lookup takes the last
    bool last = findStandardMember(level.value, member->name, member->nameLength) == member;
    return {
        &member->value,
        appendMember(&scan->path, level.mark, std::string_view(member->name, member->nameLength)),
        level.read && last};
}

bool beginLevel(void* userData)
{
    EventScan* scan = scanOf(userData);
    int32_t line = takeToken(scan);
    if (!scan->levels.empty() && scan->levels.back().value->kind == STANDARD_ARRAY) {
        scan->levels.back().elementLines.push_back(line);
    }
    ArrivingValue arriving = nextValue(scan);
    scan->levels.push_back({arriving.value, arriving.mark, arriving.read, 0, {}, {}});
    return true;
}

// Whether value is an array of numbers, and their count.
bool isNumberList(const StandardValue& value, uint32_t* count)
{
    if (value.kind != STANDARD_ARRAY) {
        return false;
    }
    for (uint32_t i = 0; i < value.length; ++i) {
        if (value.elements[i].kind != STANDARD_NUMBER) {
            return false;
        }
    }
    *count = value.length;
    return true;
}

// A warning where an array of rows or an object of columns has one flaw that makes the table
// functions refuse it: one ragged row or column, or one place where the abscissa decreases.
void warnAboutNearTable(EventScan* scan, const EventLevel& level)
{
    const StandardValue* value = level.value;
    std::vector<uint32_t> lengths;
    std::vector<double> abscissas;
    std::vector<int32_t> lines;
    bool rows = value->kind == STANDARD_ARRAY;
    for (uint32_t i = 0; i < value->length; ++i) {
        const StandardValue& part = rows ? value->elements[i] : value->members[i].value;
        uint32_t count = 0;
        if (!isNumberList(part, &count)) {
            return;
        }
        lengths.push_back(count);
        double abscissa = 0.0;
        if (rows && count > 0 && readDouble(part.elements[0].text, &abscissa)) {
            abscissas.push_back(abscissa);
        }
    }
    lines = rows ? level.elementLines : level.memberLines;
    if (lengths.size() < 2 || lines.size() != lengths.size()) {
        return;
    }
    TableReason reason;
    int32_t line = 0;
    int64_t odd = oddLengthOut(lengths);
    uint32_t common = lengths[odd == 0 ? 1 : 0];
    if (common < 2) {
        return;  // lists of single numbers are no table anyone meant
    }
    if (odd >= 0 && rows) {
        refuseTable(&reason, REASON_ROW_LENGTH, odd + 1, lengths[static_cast<size_t>(odd)], common);
        line = lines[static_cast<size_t>(odd)];
    } else if (odd >= 0) {
        refuseTableNamed(&reason, REASON_COLUMN_LENGTH,
                         value->members[static_cast<size_t>(odd)].name,
                         lengths[static_cast<size_t>(odd)], common);
        line = lines[static_cast<size_t>(odd)];
    } else if (std::count(lengths.begin(), lengths.end(), lengths[0]) ==
               static_cast<std::ptrdiff_t>(lengths.size())) {
        if (!rows) {
            for (uint32_t i = 0; i < value->members[0].value.length; ++i) {
                double abscissa = 0.0;
                if (readDouble(value->members[0].value.elements[i].text, &abscissa)) {
                    abscissas.push_back(abscissa);
                }
            }
        }
        int64_t decrease = abscissas.size() >= 3 ? singleDecrease(abscissas) : -1;
        if (decrease < 0) {
            return;
        }
        refuseTable(&reason, REASON_ABSCISSA_DECREASES, decrease + 1);
        line = rows ? lines[static_cast<size_t>(decrease)] : lines[0];
    } else {
        return;
    }
    scan->warnings->push_back(
        {line, shownPath(scan->path, level.mark) +
                   ": nearly a table, which the table functions refuse: " + reason.text});
}

// A warning for each member of the object that a later one of its name overrides.
void warnAboutGivenAgain(EventScan* scan, const EventLevel& level)
{
    const StandardValue* object = level.value;
    for (uint32_t i = 0; i < object->length && i < level.memberLines.size(); ++i) {
        const StandardMember* member = &object->members[i];
        const StandardMember* last = findStandardMember(object, member->name, member->nameLength);
        if (last == member || last == nullptr) {
            continue;
        }
        auto lastIndex = static_cast<size_t>(last - object->members);
        PathMark mark = appendMember(&scan->path, level.mark,
                                     std::string_view(member->name, member->nameLength));
        scan->warnings->push_back(
            {level.memberLines[i], shownPath(scan->path, mark) +
                                       ": the name is given again in its object, on line " +
                                       std::to_string(level.memberLines[lastIndex]) +
                                       ", and only that later value is read"});
    }
}

bool endLevel(void* userData)
{
    EventScan* scan = scanOf(userData);
    takeToken(scan);
    const EventLevel& level = scan->levels.back();
    if (level.value->kind == STANDARD_OBJECT && level.read) {
        warnAboutGivenAgain(scan, level);
    }
    if (level.read) {
        warnAboutNearTable(scan, level);
    }
    scan->levels.pop_back();
    return true;
}

bool takeMemberName(void* userData, const char*, size_t)
{
    EventScan* scan = scanOf(userData);
    scan->levels.back().memberLines.push_back(takeToken(scan));
    return true;
}

bool takeWord(void* userData)
{
    EventScan* scan = scanOf(userData);
    takeToken(scan);
    nextValue(scan);
    return true;
}

bool checkNumberText(void* userData, const char* text, size_t length)
{
    EventScan* scan = scanOf(userData);
    int32_t line = takeToken(scan);
    ArrivingValue arriving = nextValue(scan);
    std::string value(text, length);
    if (!arriving.read || value.find('\0') != std::string::npos) {
        return true;  // no getter reads it
    }
    std::string range = describeNumberRange(value.c_str());
    if (range.empty()) {
        return true;
    }
    scan->warnings->push_back({line, shownPath(scan->path, arriving.mark) + ": " + range});
    return true;
}

// Adds a warning for every number and numeric string that a getter reads otherwise than it
// is written, and for every name given again in its object. False when memory runs out.
bool warnAboutValues(const char* text, size_t length, const StandardValue* root,
                     std::vector<FileWarning>* warnings)
{
    // the parser passes over a byte-order mark at the start
    size_t start = length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    EventScan scan{text, length, root, {}, {}, start, 1, warnings};
    StandardJsonSink sink{};
    sink.userData = &scan;
    sink.onObjectBegin = beginLevel;
    sink.onArrayBegin = beginLevel;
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

void reportStandardJsonFile(const char* file, const StandardReportRequest& request,
                            FileReport* report)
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
    if (request.dump) {
        dumpDocument(&document.root, {request.dumpStream, &report->dump});
        releaseMemory(text);
        releaseHandleStorage(&document.storage);
        return;
    }
    if (!warnAboutValues(text, length, &document.root, &report->warnings) ||
        (request.compareDialect &&
         !compareWithDialect(text, length, file, &document.root, &report->warnings))) {
        report->loaded = false;
        report->failure = messageOf(failedWith(OUTCOME_NO_MEMORY), file);
    }
    sortWarnings(&report->warnings);
    releaseMemory(text);
    releaseHandleStorage(&document.storage);
}
