// The hints after a failed get: the file is loaded again through the reader's core and its
// names compared with the one asked for.
#include "name_hints.h"

#include "file_report.h"
#include "ini_reader.h"
#include "json_document.h"
#include "shown_text.h"

#include <cctype>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr size_t MOST_HINTS = 3;

bool equalIgnoringCase(std::string_view left, std::string_view right)
{
    if (left.size() != right.size()) {
        return false;
    }
    for (size_t i = 0; i < left.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(left[i])) !=
            std::tolower(static_cast<unsigned char>(right[i]))) {
            return false;
        }
    }
    return true;
}

// Whether one byte changed, added or taken away turns one text into the other.
bool oneByteApart(std::string_view left, std::string_view right)
{
    if (left.size() < right.size()) {
        std::swap(left, right);
    }
    if (left.size() - right.size() > 1) {
        return false;
    }
    size_t start = 0;
    while (start < right.size() && left[start] == right[start]) {
        ++start;
    }
    if (left.size() == right.size()) {
        return start < left.size() && left.substr(start + 1) == right.substr(start + 1);
    }
    return left.substr(start + 1) == right.substr(start);
}

// How candidate is like wanted, as the end of a hint; none when it is not.
const char* likeness(std::string_view candidate, std::string_view wanted)
{
    if (candidate == wanted) {
        return nullptr;
    }
    if (equalIgnoringCase(candidate, wanted)) {
        return "differs only in case";
    }
    if (oneByteApart(candidate, wanted)) {
        return "differs by one character";
    }
    return nullptr;
}

// The paths of every value and level of a document, in file order: names joined by dots as
// written (a name with a dot or bracket too), elements as [n], and the JSON Pointer.
struct PathWalk {
    std::string joined;   // the names joined by dots
    std::string pointer;  // the JSON Pointer
};

struct WalkLevel {
    const StandardValue* value;                  // an object or array
    std::vector<const StandardMember*> members;  // an object's members that lookups reach
    uint32_t next;                               // the next member or element
    size_t joinedLength;                         // where its joined path ends
    size_t pointerLength;                        // where its pointer ends
};

std::string pointerToken(std::string_view name)
{
    std::string token;
    for (char byte : name) {
        token += byte == '~' ? "~0" : byte == '/' ? "~1" : std::string(1, byte);
    }
    return token;
}

}  // namespace

bool hintForJsonPath(const char* file, const char* path, std::string* foundHints)
{
    StandardDocument document;
    OutcomeKind loaded = loadStandardJsonFile(&document, file).kind;
    if (loaded != OUTCOME_OK) {
        return loaded != OUTCOME_NO_MEMORY;
    }
    std::string_view wanted = path;
    bool wantsPointer = !wanted.empty() && wanted[0] == '/';
    std::string& hints = *foundHints;
    size_t found = 0;
    PathWalk walk;
    std::vector<WalkLevel> open;
    auto openLevel = [&](const StandardValue* value) {
        if (value->kind == STANDARD_OBJECT || value->kind == STANDARD_ARRAY) {
            WalkLevel level{value, {}, 0, walk.joined.size(), walk.pointer.size()};
            if (value->kind == STANDARD_OBJECT) {
                level.members = membersInFileOrder(value);
            }
            open.push_back(std::move(level));
        }
    };
    openLevel(&document.root);
    while (!open.empty() && found < MOST_HINTS) {
        WalkLevel& level = open.back();
        bool isArray = level.value->kind == STANDARD_ARRAY;
        size_t count = isArray ? level.value->length : level.members.size();
        if (level.next == count) {
            open.pop_back();
            continue;
        }
        walk.joined.resize(level.joinedLength);
        walk.pointer.resize(level.pointerLength);
        const StandardValue* child = nullptr;
        uint32_t index = level.next++;
        if (isArray) {
            child = &level.value->elements[index];
            walk.joined += "[" + std::to_string(index) + "]";
            walk.pointer += "/" + std::to_string(index);
        } else {
            const StandardMember* member = level.members[index];
            child = &member->value;
            std::string_view name(member->name, member->nameLength);
            walk.joined += (walk.joined.empty() ? "" : ".") + std::string(name);
            walk.pointer += "/" + pointerToken(name);
        }
        if (!wantsPointer && walk.joined == wanted) {
            // found only when split as written: a name on the way holds "." or "["
            hints +=
                "hint: a name on the way holds \".\" or \"[\", where a dotted path is "
                "split; the JSON Pointer " +
                escapedControls(walk.pointer) + " reaches it\n";
            ++found;
        } else if (const char* like = likeness(wantsPointer ? walk.pointer : walk.joined, wanted)) {
            hints += "hint: the file has " +
                     escapedControls(wantsPointer ? walk.pointer : walk.joined) + ", which " +
                     like + "\n";
            ++found;
        }
        openLevel(child);  // level is not used after this
    }
    releaseHandleStorage(&document.storage);
    return true;
}

namespace {

struct IniNames {
    std::vector<std::string> sections;                      // in file order, each once
    std::vector<std::pair<std::string, std::string>> keys;  // (section, key) in file order
};

void takeNoLine(void*, int64_t, IniLineKind, const char*) {}

void takeEntry(void* userData, const IniEntryText* entry, const char*, int64_t)
{
    auto* names = static_cast<IniNames*>(userData);
    std::string section(entry->section, entry->sectionLength);
    if (names->sections.empty() || names->sections.back() != section) {
        bool known = false;
        for (const std::string& seen : names->sections) {
            known = known || seen == section;
        }
        if (!known) {
            names->sections.push_back(section);
        }
    }
    names->keys.emplace_back(std::move(section), std::string(entry->key, entry->keyLength));
}

std::string sectionPhrase(const std::string& section)
{
    return section.empty() ? std::string("without a section (before the first header)")
                           : "in [" + escapedControls(section) + "]";
}

}  // namespace

bool hintForIniName(const char* file, const char* key, const char* section, std::string* foundHints)
{
    IniStore* store = createIniStore();
    if (store == nullptr) {
        return false;
    }
    IniNames names;
    IniInspector inspector{&names, takeNoLine, takeEntry};
    OutcomeKind loaded = loadIniFile(store, file, &inspector).kind;
    bool sectionThere = loaded == OUTCOME_OK && findIniSection(store, section) != nullptr;
    releaseIniStore(store);
    if (loaded != OUTCOME_OK) {
        return loaded != OUTCOME_NO_MEMORY;
    }
    std::string& hints = *foundHints;
    size_t found = 0;
    std::string_view wanted = section;
    if (!sectionThere) {
        for (const std::string& candidate : names.sections) {
            if (found == MOST_HINTS) {
                break;
            }
            // the lines before the first header have no name that another could be like
            const char* like = wanted.empty() ? nullptr : likeness(candidate, wanted);
            std::string_view trimmed = candidate;
            while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) {
                trimmed.remove_prefix(1);
            }
            while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) {
                trimmed.remove_suffix(1);
            }
            if (like == nullptr && trimmed == wanted && candidate != wanted) {
                like = "has blanks in its name";
            }
            if (like != nullptr && !candidate.empty()) {
                hints += "hint: the file has the section [" + escapedControls(candidate) +
                         "], which " + like + "\n";
                ++found;
            }
        }
    } else {
        for (const auto& [candidateSection, candidateKey] : names.keys) {
            if (found == MOST_HINTS) {
                break;
            }
            const char* like = candidateSection == wanted ? likeness(candidateKey, key) : nullptr;
            if (like != nullptr) {
                hints += "hint: the file has \"" + escapedControls(candidateKey) + "\" " +
                         sectionPhrase(candidateSection) + ", which " + like + "\n";
                ++found;
            }
        }
    }
    // the key in another section than the one asked for; where that section is missing, only
    // when no section like it was found
    for (const auto& [candidateSection, candidateKey] : names.keys) {
        if (found == MOST_HINTS || (!sectionThere && !hints.empty())) {
            break;
        }
        if (candidateKey == key && candidateSection != wanted) {
            hints += "hint: the file has \"" + escapedControls(candidateKey) + "\" " +
                     sectionPhrase(candidateSection) + "\n";
            ++found;
        }
    }
    return true;
}
