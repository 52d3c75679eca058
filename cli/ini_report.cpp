// kvread's view of an INI file: the reader's line scanner fills the reader's section store
// while an observer records each line's number and kind, and the reader's keyed lookup then
// tells which entry of a key a model reads.
#include "file_report.h"

#include "KV_IniReader.h"
#include "ini_reader.h"
#include "ini_scanner.h"
#include "modelica_host.h"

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
    IniLoad load;                    // the reader's store being filled, for its entry handler
    int32_t line;                    // the line being handled
    std::vector<EntrySeen> entries;  // every entry, in file order
    std::vector<int32_t> ignored;    // lines the scanner ignores
};

void walkLine(int64_t lineNumber, IniLineKind kind, const char* /*line*/, void* userData)
{
    auto* walk = static_cast<IniWalk*>(userData);
    walk->line = static_cast<int32_t>(lineNumber);  // the report's lines are 32-bit
    if (kind == INI_LINE_IGNORED) {
        walk->ignored.push_back(walk->line);
    }
}

int walkEntry(const IniEntryText* text, void* userData)
{
    auto* walk = static_cast<IniWalk*>(userData);
    if (storeIniEntry(text, &walk->load) == 0) {
        return 0;
    }
    // the store has just appended the entry to its entries
    const RecordArray* entries = walk->load.handle->entries;
    const IniEntry& entry = static_cast<IniEntry*>(entries->items)[entries->count - 1];
    walk->entries.push_back({text->section, text->key, walk->line, iniEntryValue(&entry)});
    return 1;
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
    void* handle = nullptr;
    report->loaded = !endsWithReport([&] { handle = KV_createINI(file); });
    if (!report->loaded) {
        report->failure = lastHostReport();
        return;
    }
    KV_destroyINI(handle);
    // a store like the one create fills, without its file name and locale, which only the
    // getters' messages and conversions use
    IniHandle* store = createIniStore();
    if (store == nullptr) {
        report->loaded = false;
        report->failure = "Memory allocation error\n";
        return;
    }
    IniWalk walk{{store, -1, 0, false}, 0, {}, {}};
    IniParseResult result = parseIniFileObserved(file, walkEntry, walkLine, &walk);
    if (result == INI_PARSE_DONE && !walk.load.outOfMemory && joinRepeatedSections(store)) {
        reportWalk(walk, store, report);
    } else {
        report->loaded = false;
        report->failure = result == INI_PARSE_UNREADABLE
                              ? "kvread: cannot read \"" + std::string(file) + "\" again\n"
                              : "Memory allocation error\n";
    }
    releaseIniHandle(store);
}
