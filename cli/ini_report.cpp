// kvread's view of an INI file: the reader's loader tells of each line's number and kind and
// of every entry it stores, and the reader's keyed lookup then tells which entry of a key a
// model reads.
#include "file_report.h"

#include "ini_reader.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct EntrySeen {
    std::string section;     // as the scanner delivered it
    std::string key;         // as the scanner delivered it
    int32_t line;            // the line of the entry
    const char* storeValue;  // the store's copy: what the getters return
    std::string lineText;    // the line as read, before the scanner cleaned it
};

struct IniWalk {
    std::vector<EntrySeen> entries;  // every entry, in file order
    std::vector<int32_t> ignored;    // lines the scanner ignores
    std::string entryLine;           // the text of the latest entry line, until its entry
};

void walkLine(void* userData, int64_t line, IniLineKind kind, const char* text)
{
    auto* walk = static_cast<IniWalk*>(userData);
    if (kind == INI_LINE_IGNORED) {
        walk->ignored.push_back(static_cast<int32_t>(line));
    } else if (kind == INI_LINE_ENTRY) {
        walk->entryLine = text;
    }
}

void walkEntry(void* userData, const IniEntryText* text, const char* storedValue, int64_t line)
{
    auto* walk = static_cast<IniWalk*>(userData);
    walk->entries.push_back({text->section, text->key, static_cast<int32_t>(line), storedValue,
                             std::move(walk->entryLine)});
}

// Bytes 1 to 32 are blanks to the scanner.
bool isBlank(char character)
{
    auto byte = static_cast<unsigned char>(character);
    return byte >= 1 && byte <= 32;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// An inline comment of an entry line: where it starts and whether the value before it ends in
// a blank or a closing quote, as a comment after a value is written.
struct InlineComment {
    size_t start;          // offset in the line of its ";" or "#"; npos for none
    bool afterValue;       // a blank or a quote stands before it, and a value before that
};

// Where the scanner cuts the value of an entry line: at the first ";" or "#" after the
// separator (the first "=", else the first ":") that stands outside double quotes, where ""
// and \" neither open nor close quotes.
InlineComment findInlineComment(std::string_view line)
{
    line = line.substr(0, line.find('\n'));
    size_t separator = line.find('=');
    if (separator == std::string_view::npos) {
        separator = line.find(':');
    }
    if (separator == std::string_view::npos) {
        return {std::string_view::npos, false};
    }
    size_t valueStart = separator + 1;
    while (valueStart < line.size() && isBlank(line[valueStart])) {
        ++valueStart;
    }
    bool inQuotes = false;
    for (size_t at = valueStart; at < line.size(); ++at) {
        char byte = line[at];
        if ((byte == ';' || byte == '#') && !inQuotes) {
            bool valueBefore = at > valueStart;  // the blanks after the separator are skipped
            char before = line[at - 1];
            return {at, valueBefore && (isBlank(before) || before == '"')};
        }
        if ((byte == '"' || byte == '\\') && at + 1 < line.size() && line[at + 1] == '"') {
            ++at;
        } else if (byte == '"') {
            inQuotes = !inQuotes;
        }
    }
    return {std::string_view::npos, false};
}

// A warning where an inline comment cuts what looks like part of the value: the comment
// starts right after the separator or inside the value's text (Color = #ff8800,
// url = http://host/page#part). A comment after a blank that follows the value is meant as one.
void warnAboutCutValue(const EntrySeen& entry, const std::string& subject,
                       std::vector<FileWarning>* warnings)
{
    InlineComment comment = findInlineComment(entry.lineText);
    if (comment.start == std::string_view::npos || comment.afterValue) {
        return;
    }
    std::string_view line = entry.lineText;
    std::string_view dropped = trimmed(line.substr(comment.start, line.find('\n') - comment.start));
    std::string readAs = entry.storeValue[0] == '\0' ? std::string("empty (0 as a number)")
                                                      : std::string(entry.storeValue);
    warnings->push_back({entry.line, subject + " reads as " + readAs + ": \"" +
                                         line[comment.start] +
                                         "\" starts a comment there, so \"" +
                                         std::string(dropped) +
                                         "\" is not read (in double quotes the whole value is "
                                         "read)"});
}

// The value text that the getters read for key in section, or none: the reader's two lookup
// steps, section by name, then the entry by key.
const char* lookUpValue(IniStore* store, const std::string& section, const std::string& key)
{
    IniSection* found = findIniSection(store, section.c_str());
    IniEntry* entry = found != nullptr ? findIniEntry(store, found, key.c_str()) : nullptr;
    return entry != nullptr ? iniEntryValue(entry) : nullptr;
}

std::string describeKey(const EntrySeen& entry)
{
    if (entry.section.empty()) {
        return "\"" + entry.key + "\" without a section";
    }
    return "\"" + entry.key + "\" in [" + entry.section + "]";
}

void reportWalk(const IniWalk& walk, IniStore* store, NumericLocale locale, FileReport* report)
{
    std::unordered_map<const char*, size_t> entryOfValue;
    for (size_t i = 0; i < walk.entries.size(); ++i) {
        entryOfValue[walk.entries[i].storeValue] = i;
    }
    // the reader joins the lines under repeated headers: one group per section name, the one
    // before the first header first, then by first appearance
    std::vector<std::string> order{""};
    std::unordered_map<std::string, std::vector<size_t>> groups;
    for (size_t i = 0; i < walk.entries.size(); ++i) {
        const std::string& section = walk.entries[i].section;
        if (!groups.contains(section) && !section.empty()) {
            order.push_back(section);
        }
        groups[section].push_back(i);
    }
    for (const std::string& section : order) {
        auto group = groups.find(section);
        if (group == groups.end()) {
            continue;
        }
        if (!section.empty()) {
            report->dump.push_back("[" + section + "]");
        }
        for (size_t i : group->second) {
            const EntrySeen& entry = walk.entries[i];
            std::string line = entry.key + " = " + entry.storeValue;
            const char* found = lookUpValue(store, entry.section, entry.key);
            if (found == entry.storeValue) {
                report->dump.push_back(line);
                warnAboutCutValue(entry, describeKey(entry), &report->warnings);
                std::string range = describeNumberRange(entry.storeValue, locale);
                if (!range.empty()) {
                    report->warnings.push_back({entry.line, describeKey(entry) + ": " + range});
                }
                continue;
            }
            // every stored key is found in its section, so found is one of the entries
            auto winner = entryOfValue.find(found);
            std::string fate = winner != entryOfValue.end()
                                   ? "overridden by line " +
                                         std::to_string(walk.entries[winner->second].line)
                                   : "not read";
            report->dump.push_back("# " + line + "   [line " + std::to_string(entry.line) + ": " +
                                   fate + "]");
            report->warnings.push_back({entry.line, describeKey(entry) + " is " + fate});
        }
    }
    for (int32_t line : walk.ignored) {
        report->warnings.push_back(
            {line, "the line is ignored: it has no \"=\" or \":\" and is no [section] header"});
    }
    sortWarnings(&report->warnings);
}

}  // namespace

void reportIniFile(const char* file, FileReport* report)
{
    IniStore* store = createIniStore();
    ReadOutcome outcome = failedWith(OUTCOME_NO_MEMORY);
    IniWalk walk;
    if (store != nullptr) {
        IniInspector inspector{&walk, walkLine, walkEntry};
        outcome = loadIniFile(store, file, &inspector);
    }
    report->loaded = outcome.kind == OUTCOME_OK;
    NumericLocale locale = report->loaded ? createNumericLocale() : nullptr;
    if (report->loaded && locale == nullptr) {
        report->loaded = false;
        outcome = failedWith(OUTCOME_NO_MEMORY);
    }
    if (report->loaded) {
        reportWalk(walk, store, locale, report);
        releaseNumericLocale(locale);
    } else {
        report->failure = messageOf(outcome, file);
    }
    releaseIniStore(store);
}
