// kvread's view of an INI file: the reader's loader tells of each line's number and kind and
// of every entry it stores, and the reader's keyed lookup then tells which entry of a key a
// model reads.
#include "file_report.h"

#include "ini_reader.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct EntrySeen {
    std::string section;     // as the scanner delivered it
    std::string key;         // as the scanner delivered it
    int32_t line;            // the line of the entry
    const char* storeValue;  // the store's copy: what the getters return
};

struct IniWalk {
    std::vector<EntrySeen> entries;  // every entry, in file order
    std::vector<int32_t> ignored;    // lines the scanner ignores
};

void walkLine(void* userData, int64_t line, IniLineKind kind)
{
    if (kind == INI_LINE_IGNORED) {
        static_cast<IniWalk*>(userData)->ignored.push_back(static_cast<int32_t>(line));
    }
}

void walkEntry(void* userData, const IniEntryText* text, const char* storedValue, int64_t line)
{
    static_cast<IniWalk*>(userData)->entries.push_back(
        {text->section, text->key, static_cast<int32_t>(line), storedValue});
}

// The value text that the getters read for key in section, or none: the reader's two lookup
// steps, section by name, then the entry by key.
const char* lookUpValue(IniHandle* store, const std::string& section, const std::string& key)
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

void reportWalk(const IniWalk& walk, IniHandle* store, FileReport* report)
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
    IniHandle* store = createIniStore();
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
    releaseIniHandle(store);
}
