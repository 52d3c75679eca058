// Fuzz target for KV_IniReader: each input is written to a file, loaded with KV_createINI and
// read with all three getters by names taken from the input itself, then released. It aborts
// when a call reports what it must not, or when the getters disagree about an entry.
#include "KV_IniReader.h"
#include "modelica_host.h"
#include "report_texts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

// Lines shorter than this are read whole, together with any section name of such a file,
// whether the scanner grows its buffer for long lines or cuts them into pieces; only then is
// every entry found below sure to exist.
constexpr size_t SURE_LINE_LIMIT = 255;

constexpr size_t PICKED_ENTRIES = 4;  // entries read from each end of the file
constexpr size_t PICKED_PIECES = 4;   // names cut from the start of the input, found or not

// The name of an entry as the line rules give it.
struct EntryName {
    std::string section;  // the section current at the entry's line
    std::string key;      // the key: leading and trailing blanks gone, nothing unquoted
};

std::string inputFolder;  // this process's folder for the input file; removed at exit

void removeInputFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(inputFolder, ignored);
}

[[noreturn]] void stop(const char* what, const char* key, const char* section)
{
    std::fprintf(stderr, "fuzz_ini_reader: %s (key \"%s\", section \"%s\")\nlast report: %s\n",
                 what, key, section, lastHostReport());
    std::abort();
}

// The path of the one input file of this process, in a fresh folder below the temporary one.
const std::string& inputPath()
{
    static const std::string path = [] {
        std::error_code error;
        auto folder = std::filesystem::temp_directory_path(error) /
                      ("kvreader-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "fuzz_ini_reader: cannot create %s\n", folder.string().c_str());
            std::abort();
        }
        inputFolder = folder.string();
        std::atexit(removeInputFolder);
        return (folder / "input.ini").string();
    }();
    return path;
}

void writeInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(data, 1, size, file) == size;
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "fuzz_ini_reader: cannot write %s\n", path.c_str());
        std::abort();
    }
}

// Bytes 1 to 32 are blanks, as the reader counts them.
bool isBlank(char character)
{
    auto byte = static_cast<unsigned char>(character);
    return byte >= 1 && byte <= 32;
}

// The entries of text by the line rules: a line runs to its line feed and its text ends at a
// NUL; after the leading blanks, nothing or ';' or '#' makes a comment, '[' with a later ']'
// a header naming the bytes between, and otherwise the first '=', else the first ':', ends
// the key. Sets sure to false when a line is too long for the entries to be sure.
std::vector<EntryName> findEntries(std::string_view text, bool* sure)
{
    std::vector<EntryName> entries;
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(start, end - start);
        start = end;
        if (line.size() >= SURE_LINE_LIMIT) {
            *sure = false;
        }
        line = line.substr(0, line.find('\0'));
        while (!line.empty() && isBlank(line.front())) {
            line.remove_prefix(1);
        }
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        size_t closing = line.front() == '[' ? line.find(']', 1) : std::string_view::npos;
        if (closing != std::string_view::npos) {
            section = line.substr(1, closing - 1);
            continue;
        }
        size_t separator = line.find('=');
        if (separator == std::string_view::npos) {
            separator = line.find(':');
        }
        if (separator == std::string_view::npos) {
            continue;
        }
        std::string_view key = line.substr(0, separator);
        while (!key.empty() && isBlank(key.back())) {
            key.remove_suffix(1);
        }
        entries.push_back({section, std::string(key)});
    }
    return entries;
}

// The first pieces of text between line feeds, '=', ':', '[' and ']', untrimmed: names that
// are near misses of real ones as often as hits.
std::vector<std::string> cutPieces(std::string_view text)
{
    std::vector<std::string> pieces;
    while (pieces.size() < PICKED_PIECES && !text.empty()) {
        size_t end = text.find_first_of("\n=:[]");
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return pieces;
}

// Whether the last report is message, as far as the stand-in host keeps it.
bool lastReportIs(const std::string& message)
{
    return message.substr(0, HOST_REPORT_ROOM) == lastHostReport();
}

// Reads key in section with the three getters, which must agree on whether the entry is
// there; when mustExist is set it must be. A failed lookup must give the message of the
// section or of the key, and a number getter on an entry found the message of its conversion
// naming the text the string getter gave. The calls' lambdas hold only pointers, since a
// report's longjmp would skip their destructors.
void readWithAllGetters(void* handle, const char* key, const char* section, bool mustExist,
                        size_t inputSize, const std::string& file)
{
    const char* text = nullptr;
    bool found = !endsWithReport([&] { text = KV_getStringFromINI(handle, key, section); });
    std::string lookupReport;
    if (found && std::strlen(text) > inputSize) {
        stop("the string read is longer than the file", key, section);
    }
    if (!found) {
        lookupReport = lastHostReport();
        if (mustExist) {
            stop("an entry of the file was not found", key, section);
        }
        std::string sectionReport =
            section[0] == '\0' ? emptySectionError(file) : sectionError(section, file);
        if (!lastReportIs(sectionReport) && !lastReportIs(keyError(key, file))) {
            stop("KV_getStringFromINI reported no lookup message", key, section);
        }
    }
    if (endsWithReport([&] { KV_getDoubleFromINI(handle, key, section); })) {
        if (!(found ? lastReportIs(doubleError(text, file)) : lookupReport == lastHostReport())) {
            stop("KV_getDoubleFromINI reported unlike the string getter", key, section);
        }
    } else if (!found) {
        stop("KV_getDoubleFromINI found what the string getter did not", key, section);
    }
    if (endsWithReport([&] { KV_getIntFromINI(handle, key, section); })) {
        if (!(found ? lastReportIs(intError(text, file)) : lookupReport == lastHostReport())) {
            stop("KV_getIntFromINI reported unlike the string getter", key, section);
        }
    } else if (!found) {
        stop("KV_getIntFromINI found what the string getter did not", key, section);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = inputPath();
    writeInput(path, data, size);
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // a byte-order mark may or may not begin the first line: nothing about entries is sure
    bool sure = text.substr(0, 3) != "\xEF\xBB\xBF";
    std::vector<EntryName> entries = findEntries(text, &sure);
    std::vector<std::string> pieces = cutPieces(text);

    void* handle = nullptr;
    const char* file = path.c_str();
    if (endsWithReport([&] { handle = KV_createINI(file); })) {
        stop("KV_createINI reported on a readable file", "", "");
    }
    for (size_t e = 0; e < entries.size(); ++e) {
        if (e < PICKED_ENTRIES || e + PICKED_ENTRIES >= entries.size()) {
            readWithAllGetters(handle, entries[e].key.c_str(), entries[e].section.c_str(), sure,
                               size, path);
        }
    }
    std::string previous;  // each piece is also tried as the section of the next one
    for (const std::string& piece : pieces) {
        readWithAllGetters(handle, piece.c_str(), "", false, size, path);
        readWithAllGetters(handle, piece.c_str(), previous.c_str(), false, size, path);
        previous = piece;
    }
    if (endsWithReport([&] { KV_destroyINI(handle); })) {
        stop("KV_destroyINI reported", "", "");
    }
    releaseHostStrings();
    return 0;
}
