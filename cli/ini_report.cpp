// kvread's view of an INI file: the reader's loader tells of each line's number, kind and text
// and of every entry it stores, and the reader's keyed lookup then tells which entry of a key a
// model reads. The lines also show what other INI readers take otherwise (configparser's
// continuation lines, interpolation and [DEFAULT]), and a file that is mostly not INI.
#include "file_report.h"

#include "c_numeric.h"
#include "ini_reader.h"
#include "shown_text.h"
#include "table_reason.h"

#include <algorithm>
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
    int32_t continues;       // the entry whose value its indented line seems to continue, or -1
};

struct IgnoredLine {
    int32_t line;       // counted from 1
    int32_t continues;  // the entry whose value the indented line seems to continue, or -1
};

struct IniWalk {
    std::vector<EntrySeen> entries;     // every entry, in file order
    std::vector<IgnoredLine> ignored;   // lines the scanner ignores
    std::vector<FileWarning> warnings;  // what the lines themselves show, in file order
    std::string entryLine;              // the text of the latest entry line, until its entry
    int32_t entryContinues = -1;        // the continues of the latest entry line, until its entry
    int32_t valueOwner = -1;            // the entry that an indented line would continue, or -1
    size_t valueOwnerIndent = 0;        // the blanks before that entry's key
    bool bareCarriageReturn = false;    // a bare CR has been warned about
    int32_t unlikeIni = 0;              // lines neither entry nor header, or odd entries
    int32_t firstUnlikeIni = 0;         // the first of them
    int32_t meaningful = 0;             // lines that are neither empty nor comments
};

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

size_t indentOf(std::string_view text)
{
    size_t indent = 0;
    while (indent < text.size() && (text[indent] == ' ' || text[indent] == '\t')) {
        ++indent;
    }
    return indent;
}

// A CR that ends no line: one followed by more text than a line feed.
bool holdsBareCarriageReturn(std::string_view text)
{
    for (size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] != '\n') {
            return true;
        }
    }
    return false;
}

// A key that no INI file writes, but markup does (<match target="font">, {"a": 1).
bool looksLikeMarkup(std::string_view line)
{
    size_t separator = line.find_first_of("=:");
    return line.substr(0, separator).find_first_of("<>\"{}") != std::string_view::npos;
}

// What a header line holds that a reader of it may not expect: blanks in its name, which
// belong to the name, the name DEFAULT, which has no special meaning here, and text after "]".
void warnAboutHeader(IniWalk* walk, int32_t line, std::string_view text, bool bareReturn)
{
    size_t opening = text.find('[');
    size_t closing = text.find(']', opening + 1);
    if (opening == std::string_view::npos || closing == std::string_view::npos) {
        return;
    }
    std::string_view name = text.substr(opening + 1, closing - opening - 1);
    std::string_view trimmedName = trimmed(name);
    if (trimmedName.size() != name.size() && !trimmedName.empty()) {
        walk->warnings.push_back({line, "the section is named \"" + std::string(name) +
                                            "\", blanks included: SECTION " +
                                            std::string(trimmedName) + " does not find it"});
    }
    if (name == "DEFAULT") {
        walk->warnings.push_back(
            {line,
             "[DEFAULT] is a section like any other here: its entries are not given to "
             "the other sections"});
    }
    std::string_view after = trimmed(text.substr(closing + 1));
    if (!after.empty() && after[0] != ';' && after[0] != '#' && !bareReturn) {
        walk->warnings.push_back({line, "the text after the header's \"]\" is ignored: \"" +
                                            escapedControls(after) + "\""});
    }
}

void countUnlikeIni(IniWalk* walk, int32_t line)
{
    if (walk->unlikeIni++ == 0) {
        walk->firstUnlikeIni = line;
    }
}

void walkLine(void* userData, int64_t line, IniLineKind kind, const char* text)
{
    auto* walk = static_cast<IniWalk*>(userData);
    auto number = static_cast<int32_t>(line);
    std::string_view lineText(text);
    bool bareReturn = holdsBareCarriageReturn(lineText);
    if (bareReturn && !walk->bareCarriageReturn) {
        walk->bareCarriageReturn = true;  // once: the rest of the file reads alike
        walk->warnings.push_back(
            {number,
             "a carriage return (CR) without a line feed does not end a line: the "
             "lines that it separates are read as one"});
    }
    if (kind == INI_LINE_SKIPPED) {
        return;  // an empty or comment line neither ends nor continues a value
    }
    ++walk->meaningful;
    size_t indent = indentOf(lineText);
    // an indented line after an entry looks like the continuation of its value
    int32_t continues =
        walk->valueOwner >= 0 && indent > walk->valueOwnerIndent ? walk->valueOwner : -1;
    if (kind == INI_LINE_HEADER) {
        walk->valueOwner = -1;
        warnAboutHeader(walk, number, lineText, bareReturn);
    } else if (kind == INI_LINE_ENTRY) {
        walk->entryLine = text;
        walk->entryContinues = continues;
        if (continues < 0) {
            walk->valueOwner = static_cast<int32_t>(walk->entries.size());
            walk->valueOwnerIndent = indent;
        }
        if (looksLikeMarkup(lineText)) {
            countUnlikeIni(walk, number);
        }
    } else {
        walk->ignored.push_back({number, continues});
        countUnlikeIni(walk, number);
        if (continues < 0) {
            walk->valueOwner = -1;  // a line of its own ends what an entry could go on with
        }
    }
}

void walkEntry(void* userData, const IniEntryText* text, const char* storedValue, int64_t line)
{
    auto* walk = static_cast<IniWalk*>(userData);
    walk->entries.push_back({text->section, text->key, static_cast<int32_t>(line), storedValue,
                             std::move(walk->entryLine), walk->entryContinues});
    walk->entryContinues = -1;
}

// An inline comment of an entry line: where it starts and whether the value before it ends in
// a blank or a closing quote, as a comment after a value is written.
struct InlineComment {
    size_t start;     // offset in the line of its ";" or "#"; npos for none
    bool afterValue;  // a blank or a quote stands before it, and a value before that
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
                                         line[comment.start] + "\" starts a comment there, so \"" +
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

// configparser's interpolation, which this reader does not do: %(name)s and %% are read as
// written.
void warnAboutInterpolation(const EntrySeen& entry, std::vector<FileWarning>* warnings)
{
    std::string_view value = entry.storeValue;
    size_t reference = value.find("%(");
    size_t closing = reference != std::string_view::npos ? value.find(")s", reference + 2)
                                                         : std::string_view::npos;
    if (closing != std::string_view::npos) {
        warnings->push_back(
            {entry.line, describeKey(entry) + ": \"" +
                             std::string(value.substr(reference, closing + 2 - reference)) +
                             "\" is read as written: values name no other values here"});
    }
    if (value.find("%%") != std::string_view::npos) {
        warnings->push_back({entry.line, describeKey(entry) +
                                             ": \"%%\" is read as written, as two percent "
                                             "signs"});
    }
}

// What an indented line after an entry becomes here, where a value never goes on over lines.
std::string describeContinuation(const IniWalk& walk, int32_t continues)
{
    const EntrySeen& owner = walk.entries[static_cast<size_t>(continues)];
    return "an indented line does not continue the value of \"" + owner.key + "\" on line " +
           std::to_string(owner.line);
}

// Most lines of the file are neither entry nor header (XML, JSON, a script): one warning says
// so instead of one for every line.
bool isMostlyNotIni(const IniWalk& walk)
{
    return walk.unlikeIni >= 3 && walk.unlikeIni * 2 > walk.meaningful;
}

// A warning where a section whose keys all hold lists of numbers has one flaw that makes the
// table functions refuse it as a table: one list of another length, or one place where the
// first key's numbers decrease.
void warnAboutNearTable(const std::vector<const EntrySeen*>& entries, IniStore* store,
                        std::vector<FileWarning>* warnings)
{
    if (entries.size() < 2) {
        return;
    }
    IniSection* section = findIniSection(store, entries[0]->section.c_str());
    std::vector<uint32_t> lengths;
    std::vector<double> abscissas;
    for (const EntrySeen* seen : entries) {
        IniEntry* entry = findIniEntry(store, section, seen->key.c_str());
        if (entry == nullptr) {
            return;
        }
        IniListWalk list = startIniList(iniEntryValue(entry), entry->quoted);
        IniListElement element{};
        uint32_t count = 0;
        while (nextIniListElement(&list, &element)) {
            double number = 0.0;
            if (element.length == 0 ||
                !readDoubleUpTo(element.text, element.text + element.length, &number)) {
                return;  // a list of texts is no table anyone meant
            }
            if (seen == entries[0]) {
                abscissas.push_back(number);
            }
            ++count;
        }
        lengths.push_back(count);
    }
    TableReason reason;
    int32_t line = 0;
    int64_t odd = oddLengthOut(lengths);
    if (lengths.size() < 2 || lengths[odd == 0 ? 1 : 0] < 2) {
        return;  // single values, or lists of one, are no table anyone meant
    }
    if (odd >= 0) {
        auto at = static_cast<size_t>(odd);
        refuseTableNamed(&reason, REASON_COLUMN_LENGTH, entries[at]->key.c_str(), lengths[at],
                         lengths[at == 0 ? 1 : 0]);
        line = entries[at]->line;
    } else {
        bool even = std::count(lengths.begin(), lengths.end(), lengths[0]) ==
                    static_cast<std::ptrdiff_t>(lengths.size());
        int64_t decrease = even && abscissas.size() >= 3 ? singleDecrease(abscissas) : -1;
        if (decrease < 0) {
            return;
        }
        refuseTable(&reason, REASON_ABSCISSA_DECREASES, decrease + 1);
        line = entries[0]->line;
    }
    std::string name = entries[0]->section.empty()
                           ? std::string("the lines before the first header")
                           : "[" + escapedControls(entries[0]->section) + "]";
    warnings->push_back(
        {line, name + ": nearly a table, which the table functions refuse: " + reason.text});
}

void reportWalk(const IniWalk& walk, IniStore* store, FileReport* report)
{
    std::unordered_map<const char*, size_t> entryOfValue;
    for (size_t i = 0; i < walk.entries.size(); ++i) {
        entryOfValue[walk.entries[i].storeValue] = i;
    }
    std::vector<FileWarning> warnings = walk.warnings;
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
            report->dump.push_back("[" + escapedControls(section) + "]");
        }
        std::vector<const EntrySeen*> readEntries;  // the entries a lookup reads, in file order
        for (size_t i : group->second) {
            const EntrySeen& entry = walk.entries[i];
            std::string line =
                escapedControls(entry.key) + " = " + escapedControls(entry.storeValue);
            if (entry.continues >= 0) {
                warnings.push_back({entry.line, describeKey(entry) + ": " +
                                                    describeContinuation(walk, entry.continues) +
                                                    ", but is an entry of its own"});
            }
            const char* found = lookUpValue(store, entry.section, entry.key);
            if (found == entry.storeValue) {
                readEntries.push_back(&entry);
                report->dump.push_back(line);
                warnAboutCutValue(entry, describeKey(entry), &warnings);
                warnAboutInterpolation(entry, &warnings);
                std::string range = describeNumberRange(entry.storeValue);
                if (!range.empty()) {
                    warnings.push_back({entry.line, describeKey(entry) + ": " + range});
                }
                continue;
            }
            // every stored key is found in its section, so found is one of the entries
            auto winner = entryOfValue.find(found);
            std::string fate =
                winner != entryOfValue.end()
                    ? "overridden by line " + std::to_string(walk.entries[winner->second].line)
                    : "not read";
            report->dump.push_back("# " + line + "   [line " + std::to_string(entry.line) + ": " +
                                   fate + "]");
            warnings.push_back({entry.line, describeKey(entry) + " is " + fate});
        }
        warnAboutNearTable(readEntries, store, &warnings);
    }
    // a file that is mostly not INI (XML, JSON, a script) gets this one warning alone: what its
    // lines would read as, entries or ignored lines, says nothing to its author
    if (isMostlyNotIni(walk)) {
        report->warnings.push_back(
            {walk.firstUnlikeIni,
             std::to_string(walk.unlikeIni) + " of the " + std::to_string(walk.meaningful) +
                 " lines that are neither empty nor comments look like no INI entry "
                 "or [section] header: the file is probably not INI"});
        return;
    }
    for (const IgnoredLine& ignored : walk.ignored) {
        warnings.push_back(
            {ignored.line,
             ignored.continues >= 0
                 ? "the line is ignored: " + describeContinuation(walk, ignored.continues)
                 : std::string("the line is ignored: it has no \"=\" or \":\" and is no "
                               "[section] header")});
    }
    sortWarnings(&warnings);
    report->warnings = std::move(warnings);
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
    if (report->loaded) {
        reportWalk(walk, store, report);
    } else {
        report->failure = messageOf(outcome, file);
    }
    releaseIniStore(store);
}
