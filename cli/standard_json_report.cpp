// kvread's view of a standard JSON file: the document as the reader loads it, walked in file
// order, each value with a path that reads it. Duplicate names are gone by then (the last one
// written stays). check compares it with the dialect's reading of the same text.
#include "file_report.h"

#include "allocation.h"
#include "file_read.h"
#include "json_document.h"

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
    case STANDARD_ARRAY: break;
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
        if (value->kind == STANDARD_ARRAY) {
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
    compareWithDialect(text, length, file, &document.root, &report->warnings);
    releaseMemory(text);
    releaseHandleStorage(&document.storage);
}
