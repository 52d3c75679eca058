// Fuzz target for KV_IniReader: each input is written to a file, loaded with KV_createINI and
// read with every getter, the existence checks and the list getters by names and sizes taken
// from the input itself, then released. It aborts when a call reports what it must not, or
// when the getters disagree about an entry.
#include "KV_IniReader.h"
#include "input_file.h"
#include "modelica_host.h"
#include "report_texts.h"
#include "text_encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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
    bool quoteFree;       // no quote after the separator: the list splits without grouping
};

[[noreturn]] void stop(const char* what, const char* key, const char* section)
{
    std::fprintf(stderr, "fuzz_ini_reader: %s (key \"%s\", section \"%s\")\nlast report: %s\n",
                 what, key, section, lastHostReport());
    std::abort();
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
        bool quoteFree = line.find('"', separator) == std::string_view::npos;
        entries.push_back({section, std::string(key), quoteFree});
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

bool isListBlank(char character)
{
    return character == ' ' || character == '\t';
}

// The elements of a value without quotes by the list rules: split at the commas when there is
// one, else at the runs of blanks, the blanks around each element dropped.
std::vector<std::string> splitQuoteFree(std::string_view value)
{
    std::vector<std::string> elements;
    if (value.empty()) {
        return elements;
    }
    bool byCommas = value.find(',') != std::string_view::npos;
    size_t start = 0;
    for (;;) {
        size_t stop = start;
        while (stop < value.size() && (byCommas ? value[stop] != ',' : !isListBlank(value[stop]))) {
            ++stop;
        }
        std::string_view element = value.substr(start, stop - start);
        while (!element.empty() && isListBlank(element.front())) {
            element.remove_prefix(1);
        }
        while (!element.empty() && isListBlank(element.back())) {
            element.remove_suffix(1);
        }
        if (byCommas || !element.empty()) {
            elements.emplace_back(element);
        }
        if (stop == value.size()) {
            return elements;
        }
        start = stop + 1;
    }
}

// Whether the last report is the message of an element of elements that does not convert.
template <typename Message>
bool reportsAnElement(const std::vector<std::string>& elements, const std::string& file,
                      const char* key, Message message)
{
    for (size_t i = 0; i < elements.size(); ++i) {
        if (lastReportIs(message(elements[i], file, key + ("[" + std::to_string(i) + "]")))) {
            return true;
        }
    }
    return false;
}

// Reads key in section with the existence checks, the boolean getter and the list getters,
// which must agree with the string getter: found tells whether it found the entry (then text
// is what it read), else lookupReport is its message. The list is read at its size, which
// must succeed for strings and for the other kinds report only the conversion message of one
// of its elements, and at asked, which reports the length message unless it is the size.
void readAsListAndBoolean(void* handle, const char* key, const char* section, bool found,
                          const char* text, const std::string& lookupReport, bool quoteFree,
                          int asked, const std::string& file)
{
    int hasKey = -1;
    int hasSection = -1;
    if (endsWithReport([&] {
            hasKey = KV_hasKeyInINI(handle, key, section);
            hasSection = KV_hasSectionInINI(handle, section);
        })) {
        stop("an existence check reported", key, section);
    }
    if (hasKey != (found ? 1 : 0)) {
        stop("KV_hasKeyInINI disagrees with the string getter", key, section);
    }
    // the section is there when the lookup failed on the key, as far as the host keeps that
    bool keyMissing = !found && keyError(key, file).substr(0, HOST_REPORT_ROOM) == lookupReport;
    if (hasSection != ((found || keyMissing) ? 1 : 0)) {
        stop("KV_hasSectionInINI disagrees with the string getter's lookup", key, section);
    }

    int truth = -1;
    if (endsWithReport([&] { truth = KV_getBooleanFromINI(handle, key, section); })) {
        if (!(found ? lastReportIs(booleanError(text, file)) : lookupReport == lastHostReport())) {
            stop("KV_getBooleanFromINI reported unlike the string getter", key, section);
        }
    } else if (!found || (truth != 0 && truth != 1)) {
        stop("KV_getBooleanFromINI read what it must not", key, section);
    }

    int size = -1;
    if (endsWithReport([&] { size = KV_getArraySizeFromINI(handle, key, section); })) {
        if (found || lookupReport != lastHostReport()) {
            stop("KV_getArraySizeFromINI reported unlike the string getter", key, section);
        }
        return;
    }
    if (!found) {
        stop("KV_getArraySizeFromINI found what the string getter did not", key, section);
    }
    size_t length = std::strlen(text);
    if (size < 0 || static_cast<size_t>(size) > length + 1) {
        stop("the list has more elements than its value has room for", key, section);
    }
    std::vector<const char*> texts(static_cast<size_t>(size) + 1, nullptr);
    const char** textData = texts.data();
    if (endsWithReport([&] { KV_getStringArrayFromINI(handle, key, section, textData, size); })) {
        stop("KV_getStringArrayFromINI reported at the list's size", key, section);
    }
    std::vector<std::string> elements;
    for (int i = 0; i < size; ++i) {
        if (texts[static_cast<size_t>(i)] == nullptr ||
            std::strlen(texts[static_cast<size_t>(i)]) > length) {
            stop("an element is missing or longer than its value", key, section);
        }
        elements.emplace_back(texts[static_cast<size_t>(i)]);
    }
    if (quoteFree && elements != splitQuoteFree(text)) {
        stop("a list without quotes splits otherwise than by the list rules", key, section);
    }

    std::vector<double> reals(static_cast<size_t>(size) + 1);
    std::vector<int> integers(static_cast<size_t>(size) + 1);
    double* realData = reals.data();
    int* integerData = integers.data();
    if (endsWithReport([&] { KV_getDoubleArrayFromINI(handle, key, section, realData, size); }) &&
        !reportsAnElement(elements, file, key, doubleError)) {
        stop("KV_getDoubleArrayFromINI reported no element's message", key, section);
    }
    if (endsWithReport([&] { KV_getIntArrayFromINI(handle, key, section, integerData, size); }) &&
        !reportsAnElement(elements, file, key, intError)) {
        stop("KV_getIntArrayFromINI reported no element's message", key, section);
    }
    if (endsWithReport(
            [&] { KV_getBooleanArrayFromINI(handle, key, section, integerData, size); })) {
        if (!reportsAnElement(elements, file, key, booleanError)) {
            stop("KV_getBooleanArrayFromINI reported no element's message", key, section);
        }
    } else {
        for (int i = 0; i < size; ++i) {
            if (integers[static_cast<size_t>(i)] != 0 && integers[static_cast<size_t>(i)] != 1) {
                stop("KV_getBooleanArrayFromINI gave what is no boolean", key, section);
            }
        }
    }
    // a list of one element reads as its value does
    if (size == 1 && elements[0] == text) {
        bool listReported = endsWithReport(
            [&] { KV_getBooleanArrayFromINI(handle, key, section, integerData, 1); });
        if (listReported != (truth < 0) || (!listReported && integers[0] != truth)) {
            stop("a list of one boolean reads otherwise than its value", key, section);
        }
    }
    if (asked != size) {
        std::string lengthReport = arrayLengthError(key, file, size, asked);
        if (!endsWithReport(
                [&] { KV_getDoubleArrayFromINI(handle, key, section, realData, asked); }) ||
            !lastReportIs(lengthReport)) {
            stop("KV_getDoubleArrayFromINI took a list of another length", key, section);
        }
        if (!endsWithReport(
                [&] { KV_getStringArrayFromINI(handle, key, section, textData, asked); }) ||
            !lastReportIs(lengthReport)) {
            stop("KV_getStringArrayFromINI took a list of another length", key, section);
        }
    }
}

// Reads key in section with the three getters, which must agree on whether the entry is
// there, and then with the others (readAsListAndBoolean); when mustExist is set it must be.
// A failed lookup must give the message of the section or of the key, and a number getter on
// an entry found the message of its conversion naming the text the string getter gave. The
// calls' lambdas hold only pointers, since a report's longjmp would skip their destructors.
void readWithAllGetters(void* handle, const char* key, const char* section, bool mustExist,
                        bool quoteFree, int asked, size_t inputSize, const std::string& file)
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
    readAsListAndBoolean(handle, key, section, found, text, lookupReport, quoteFree, asked, file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzzInputPath("fuzz_ini_reader", "input.ini");
    writeFuzzInput("fuzz_ini_reader", path, data, size);
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // a byte-order mark may or may not begin the first line: nothing about entries is sure
    bool sure = text.substr(0, 3) != "\xEF\xBB\xBF";
    std::vector<EntryName> entries = findEntries(text, &sure);
    std::vector<std::string> pieces = cutPieces(text);

    void* handle = nullptr;
    const char* file = path.c_str();
    std::string_view afterMark = text.substr(text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
    ForeignEncoding foreign = foreignEncodingOf(afterMark.data(), afterMark.size());
    if (foreign != ENCODING_NONE_FOUND) {
        bool reported = endsWithReport([&] { handle = KV_createINI(file); });
        std::string expected = savedAsError(path, foreign == ENCODING_UTF16 ? "UTF-16" : "UTF-32");
        if (!reported || lastHostReport() != expected || handle != nullptr) {
            stop("KV_createINI took a UTF-16 or UTF-32 file", "", "");
        }
        return 0;
    }
    if (endsWithReport([&] { handle = KV_createINI(file); })) {
        stop("KV_createINI reported on a readable file", "", "");
    }
    // the lengths the list getters are also asked for: small ones, from the input's bytes
    auto askedAt = [data, size](size_t at) {
        return size == 0 ? 0 : static_cast<int>(data[at % size] % 8);
    };
    for (size_t e = 0; e < entries.size(); ++e) {
        if (e < PICKED_ENTRIES || e + PICKED_ENTRIES >= entries.size()) {
            // of equal names the last entry is read
            size_t read = entries.size() - 1;
            while (entries[read].key != entries[e].key ||
                   entries[read].section != entries[e].section) {
                --read;
            }
            readWithAllGetters(handle, entries[e].key.c_str(), entries[e].section.c_str(), sure,
                               sure && entries[read].quoteFree, askedAt(e), size, path);
        }
    }
    std::string previous;  // each piece is also tried as the section of the next one
    for (size_t p = 0; p < pieces.size(); ++p) {
        const std::string& piece = pieces[p];
        readWithAllGetters(handle, piece.c_str(), "", false, false, askedAt(p), size, path);
        readWithAllGetters(handle, piece.c_str(), previous.c_str(), false, false, askedAt(p + 1),
                           size, path);
        previous = piece;
    }
    if (endsWithReport([&] { KV_destroyINI(handle); })) {
        stop("KV_destroyINI reported", "", "");
    }
    releaseHostStrings();
    return 0;
}
