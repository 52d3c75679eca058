// Fuzz target for the JSON scanner alone. Each input is scanned up to its first NUL as the parse
// driver scans it, again after comment blanking when that changes it, and over all its bytes
// when it holds a NUL; the callbacks abort when the event stream breaks one of its own rules.
#include "diagnostic_capture.h"
#include "json_reader.h"
#include "json_scanner.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char KEY_EXCLUDED[] = "{}[],\"\n\r";   // bytes that have a rule of their own in a key
constexpr char VALUE_EXCLUDED[] = "{}[]\"\n\r";  // in a value a comma can be text
constexpr char STACK_OVERFLOW[] = "Error: stack overflow\n";
constexpr char STACK_UNDERFLOW[] = "Error: stack underflow\n";

[[noreturn]] void stop(const char* what, const char* detail = "")
{
    std::fprintf(realStderr(), "fuzz_json_scanner: %s%s\n", what, detail);
    std::abort();
}

// An open level as its begin event gave it.
struct OpenLevel {
    const char* storage;  // the name pointer onBegin received
    std::string name;     // its text then
};

// One scan's text, what its callbacks have seen, and what they check against.
struct ScanWatch {
    const JsonScanner* scanner = nullptr;  // read by the callbacks for its counts
    std::string_view text;                 // the characters scanned
    bool stopsAtNul = true;                // the length is the string length of the text
    std::array<size_t, 256> byteCounts{};  // how often each byte occurs in text
    std::vector<size_t> lineFeeds;         // positions of the line feeds in text
    std::vector<OpenLevel> open;           // levels begun and not yet ended, innermost last
    size_t objectBegins = 0;               // begins of kind object so far
    size_t arrayBegins = 0;                // begins of kind array so far
    size_t objectEnds = 0;                 // ends of kind object so far
    size_t arrayEnds = 0;                  // ends of kind array so far
    int32_t lastLine = 0;                  // the scanner's line count at the latest event
    bool endAfterError = false;            // the one end an error may still deliver has come
    std::vector<bool> linesDropping;       // per line: holds a byte dropped with a note; made
                                           // at the first note
};

// A text the scanner lends is there, no longer than the scanned text, and free of the bytes
// that are structure where it was collected.
void checkLentText(const ScanWatch* watch, std::string_view text, const char* excluded,
                   const char* what)
{
    if (text.data() == nullptr) {
        stop(what, " is none");
    }
    if (text.size() > watch->text.size()) {
        stop(what, " is longer than the scanned text");
    }
    if (text.find_first_of(excluded) != std::string_view::npos) {
        stop(what, " holds a byte that is structure there");
    }
}

// A pair's texts are made of the text's bytes: together they hold none more often than it.
void checkBytesFromInput(const ScanWatch* watch, std::string_view first, std::string_view second)
{
    std::array<size_t, 256> used{};
    for (std::string_view text : {first, second}) {
        for (char character : text) {
            auto byte = static_cast<unsigned char>(character);
            if (++used[byte] > watch->byteCounts[byte]) {
                stop("a pair holds a byte more often than the text does");
            }
        }
    }
}

// Every event: none once an error is set, except the end of the level whose closing bracket
// failed to deliver its pair; the line count never goes back or past the text.
void checkEventMoment(ScanWatch* watch, bool isEnd)
{
    const JsonScanner* scanner = watch->scanner;
    if (scanner->errorCode != SCAN_OK) {
        if (!isEnd || scanner->errorCode != SCAN_ERR_OPEN_STRING || watch->endAfterError) {
            stop("an event came after an error");
        }
        watch->endAfterError = true;
    }
    if (scanner->lineCount < watch->lastLine ||
        static_cast<size_t>(scanner->lineCount) > watch->lineFeeds.size()) {
        stop("the line count went back or past the text's line feeds");
    }
    watch->lastLine = scanner->lineCount;
}

void watchBegin(void* userData, const char* name, int32_t kind)
{
    auto* watch = static_cast<ScanWatch*>(userData);
    checkEventMoment(watch, false);
    checkLentText(watch, name, KEY_EXCLUDED, "a level name");
    if (kind == KIND_OBJECT) {
        ++watch->objectBegins;
    } else if (kind == KIND_ARRAY) {
        ++watch->arrayBegins;
    } else {
        stop("a begin came with a kind that is neither object nor array");
    }
    for (const OpenLevel& level : watch->open) {
        if (level.storage == name) {
            stop("a begin reused the name storage of a level still open");
        }
    }
    watch->open.push_back({name, name});
    if (watch->open.size() > static_cast<size_t>(MAX_JSON_DEPTH)) {
        stop("more levels are open than the limit");
    }
    const RecordArray& stack = watch->scanner->nameStack;
    if (static_cast<size_t>(stack.count) != watch->open.size() ||
        static_cast<const TextBuffer*>(stack.items)[stack.count - 1].text != name) {
        stop("a begin came before its name was on the stack");
    }
    if (watch->scanner->keyText->text == name) {
        stop("a level's name is still the storage of the key being collected");
    }
}

void watchEnd(void* userData, const char* name, int32_t kind)
{
    auto* watch = static_cast<ScanWatch*>(userData);
    checkEventMoment(watch, true);
    if (watch->open.empty()) {
        stop("an end came with no level open");
    }
    const OpenLevel& level = watch->open.back();
    if (name != level.storage) {
        stop("an end came with another storage than its begin's");
    }
    if (level.name != name) {
        stop("a level's name changed while it was open: ", level.name.c_str());
    }
    watch->open.pop_back();
    if (static_cast<size_t>(watch->scanner->nameStack.count) != watch->open.size()) {
        stop("an end came while its name was still on the stack");
    }
    if (kind == KIND_OBJECT) {
        ++watch->objectEnds;
    } else if (kind == KIND_ARRAY) {
        ++watch->arrayEnds;
    } else {
        stop("an end came with a kind that is neither object nor array");
    }
}

void watchPair(void* userData, const char* key, int32_t keyLength, const char* value,
               int32_t valueLength)
{
    auto* watch = static_cast<ScanWatch*>(userData);
    checkEventMoment(watch, false);
    if (keyLength < 0 || valueLength < 0) {
        stop("a pair came with a negative length");
    }
    std::string_view keyText(key, static_cast<size_t>(keyLength));
    std::string_view valueText(value, static_cast<size_t>(valueLength));
    checkLentText(watch, keyText, KEY_EXCLUDED, "a pair's key");
    checkLentText(watch, valueText, VALUE_EXCLUDED, "a pair's value");
    if (keyText.empty() && valueText.empty()) {
        stop("a pair came with an empty key and an empty value");
    }
    checkBytesFromInput(watch, keyText, valueText);
}

// Per line of the text: whether it holds a byte that is neither structure nor a blank, the
// only kind whose dropping is noted.
const std::vector<bool>& linesDropping(ScanWatch* watch)
{
    if (watch->linesDropping.empty()) {
        watch->linesDropping.assign(watch->lineFeeds.size() + 1, false);
        size_t line = 0;
        for (char character : watch->text) {
            if (character == '\n') {
                ++line;
            } else if (std::strchr("{}[]:,\"\r \t", character) == nullptr || character == '\0') {
                watch->linesDropping[line] = true;
            }
        }
    }
    return watch->linesDropping;
}

void watchNote(void* userData, ScanNote note, int32_t line, const char* key)
{
    auto* watch = static_cast<ScanWatch*>(userData);
    const JsonScanner* scanner = watch->scanner;
    if (scanner->errorCode != SCAN_OK) {
        stop("a note came after an error");
    }
    checkLentText(watch, key, KEY_EXCLUDED, "a note's key");
    if (note == NOTE_DROPPED_TEXT) {
        if (line != scanner->lineCount || !linesDropping(watch)[static_cast<size_t>(line)]) {
            stop("a note on dropped text names a line without such text");
        }
    } else if (note == NOTE_VALUE_ON_NEXT_LINE) {
        // the line feed that ends the key's line, not yet counted, is followed, after blanks,
        // by a quote
        if (line != scanner->lineCount || static_cast<size_t>(line) >= watch->lineFeeds.size()) {
            stop("a note on a value on the next line names another line");
        }
        size_t at = watch->lineFeeds[static_cast<size_t>(line)] + 1;
        while (at < watch->text.size() && std::strchr(" \t\r\n", watch->text[at]) != nullptr &&
               watch->text[at] != '\0') {
            ++at;
        }
        if (at >= watch->text.size() || watch->text[at] != '"') {
            stop("a note on a value on the next line without a quote there");
        }
    } else {
        stop("a note of no known kind");
    }
}

// The bytes the character that set code can be.
const char* stoppingBytes(int32_t code)
{
    switch (code) {
    case SCAN_ERR_OPEN_STRING: return ",\n}]";
    case SCAN_ERR_STRAY_COMMA: return ",";
    case SCAN_ERR_MISPLACED_QUOTE: return "\"";
    case SCAN_ERR_TOO_DEEP: return "{[";
    default: stop("the scan ended with a code it cannot set: ", std::to_string(code).c_str());
    }
}

// An error stops the scan at a character that can set it, on the line errorLine, which its
// line feed ends; lineCount counts that line feed too when it is the character.
void checkStopLine(const ScanWatch& watch, int32_t code, int32_t lineCount, int32_t errorLine)
{
    size_t lines = static_cast<size_t>(errorLine);
    if (code == SCAN_OK) {
        if (static_cast<size_t>(lineCount) != watch.lineFeeds.size()) {
            stop("a whole scan did not count every line feed");
        }
        return;
    }
    if (errorLine < 0 || lines > watch.lineFeeds.size() ||
        (lineCount != errorLine && lineCount != errorLine + 1)) {
        stop("the error's line is beyond the text's line feeds or away from the line count");
    }
    if (lineCount == errorLine + 1 && code != SCAN_ERR_OPEN_STRING) {
        stop("only a line feed that ends an open string sets an error and is counted");
    }
    size_t first = lines == 0 ? 0 : watch.lineFeeds[lines - 1] + 1;
    size_t last = lines < watch.lineFeeds.size() ? watch.lineFeeds[lines] + 1 : watch.text.size();
    std::string_view window = watch.text.substr(first, last - first);
    if (window.find_first_of(stoppingBytes(code)) == std::string_view::npos) {
        stop("no character of the error's line can have set its code");
    }
}

size_t countOf(const ScanWatch& watch, char byte)
{
    return watch.byteCounts[static_cast<unsigned char>(byte)];
}

// The stack messages: only those two, the overflow once and last exactly when the scan ended
// with code 5; every bracket gave its event or an underflow message.
void checkDiagnostics(const ScanWatch& watch, int32_t code, const std::string& diagnostics)
{
    size_t underflows = 0;
    size_t overflows = 0;
    for (size_t at = 0; at < diagnostics.size();) {
        size_t end = diagnostics.find('\n', at);
        end = end == std::string::npos ? diagnostics.size() : end + 1;
        std::string_view line(diagnostics.data() + at, end - at);
        if (line == STACK_UNDERFLOW && overflows == 0) {
            ++underflows;
        } else if (line == STACK_OVERFLOW && overflows == 0) {
            ++overflows;
        } else {
            stop("the scan wrote an unknown diagnostic: ", diagnostics.c_str());
        }
        at = end;
    }
    if ((overflows == 1) != (code == SCAN_ERR_TOO_DEEP)) {
        stop("the overflow message and code 5 did not come together");
    }
    size_t closes = countOf(watch, '}') + countOf(watch, ']');
    size_t ends = watch.objectEnds + watch.arrayEnds;
    if (ends + underflows > closes) {
        stop("more ends and underflows than closing brackets");
    }
    if (code == SCAN_OK &&
        (watch.objectBegins != countOf(watch, '{') || watch.arrayBegins != countOf(watch, '[') ||
         ends + underflows != closes)) {
        stop("a whole scan passed a bracket by");
    }
}

void scanAndCheck(const char* text, size_t length, bool stopsAtNul)
{
    ScanWatch watch;
    watch.text = std::string_view(text, length);
    watch.stopsAtNul = stopsAtNul;
    for (size_t at = 0; at < length; ++at) {
        ++watch.byteCounts[static_cast<unsigned char>(text[at])];
        if (text[at] == '\n') {
            watch.lineFeeds.push_back(at);
        }
    }
    std::string before(watch.text);

    JsonScanner scanner;
    scanner.userData = &watch;
    initJsonScanner(&scanner);
    if (scanner.errorCode != SCAN_OK) {
        stop("the scanner could not be set up");
    }
    watch.scanner = &scanner;
    scanner.onBegin = watchBegin;
    scanner.onEnd = watchEnd;
    scanner.onPair = watchPair;
    scanner.onNote = watchNote;
    bool capturing = startDiagnosticCapture();
    int32_t code = scanJsonText(&scanner, text, static_cast<int32_t>(length));
    std::string diagnostics = stopDiagnosticCapture();

    if (code != scanner.errorCode) {
        stop("the result differs from errorCode");
    }
    // plain allocation cannot fail on inputs this small, and the scan loop never passes a
    // bracket of the wrong class
    if (code < SCAN_OK || code > SCAN_ERR_NO_MEMORY || code == SCAN_ERR_BRACKET_KIND ||
        code == SCAN_ERR_NO_MEMORY) {
        stop("the scan ended with code ", std::to_string(code).c_str());
    }
    checkStopLine(watch, code, scanner.lineCount, scanner.errorLine);
    if (watch.objectBegins > countOf(watch, '{') || watch.arrayBegins > countOf(watch, '[') ||
        watch.objectEnds > countOf(watch, '}') || watch.arrayEnds > countOf(watch, ']')) {
        stop("more events of a kind than brackets of that kind");
    }
    if (capturing) {
        checkDiagnostics(watch, code, diagnostics);
    }
    if (code == SCAN_ERR_TOO_DEEP && watch.open.size() != static_cast<size_t>(MAX_JSON_DEPTH)) {
        stop("code 5 with fewer levels open than the limit");
    }
    if (static_cast<size_t>(scanner.nameStack.count) != watch.open.size()) {
        stop("the stack holds another number of names than levels are open");
    }
    for (const OpenLevel& level : watch.open) {
        if (level.name != level.storage) {
            stop("the name of a level left open changed: ", level.name.c_str());
        }
    }
    if (before != watch.text) {
        stop("the scan changed its text");
    }
    releaseJsonScanner(&scanner);
}

// Blanking turns comment bytes into spaces and nothing else: a comment starts at '#' or "//"
// outside quotes, quotes toggle only outside comments, and a comment runs to its line feed.
void checkBlanking(const std::vector<char>& text, const std::vector<char>& blanked,
                   size_t textLength)
{
    std::string expected(text.data(), textLength);
    bool inQuotes = false;
    for (size_t at = 0; at < expected.size(); ++at) {
        char character = expected[at];
        if (character == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && (character == '#' || expected.compare(at, 2, "//") == 0)) {
            size_t lineFeed = expected.find('\n', at);
            lineFeed = lineFeed == std::string::npos ? expected.size() : lineFeed;
            expected.replace(at, lineFeed - at, lineFeed - at, ' ');
            at = lineFeed;
        }
    }
    if (blanked.size() != text.size()) {
        stop("blanking changed the buffer's size");
    }
    for (size_t at = 0; at < text.size(); ++at) {
        char want = at < textLength ? expected[at] : text[at];
        if (blanked[at] == want) {
            continue;
        }
        if (text[at] == '\n' || blanked[at] == '\n') {
            stop("blanking moved a line feed");
        }
        if (at >= textLength) {
            stop("blanking went past the text's first NUL");
        }
        stop(blanked[at] == ' ' ? "blanking took a byte outside every comment"
                                : "blanking left a comment byte or wrote other than a space",
             (" at " + std::to_string(at)).c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= INT32_MAX) {
        return 0;  // beyond any length the scanner takes
    }
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    size_t textLength = std::strlen(text.data());
    scanAndCheck(text.data(), textLength, true);

    // both paths on every input that has a comment: a chooser byte would halve each
    std::vector<char> blanked = text;
    blankJsonComments(blanked.data(), blanked.size() - 1);
    checkBlanking(text, blanked, textLength);
    if (blanked != text) {
        scanAndCheck(blanked.data(), textLength, true);
    }
    // the scanner's contract holds over an inner NUL too: it is an ordinary byte
    if (textLength < size) {
        scanAndCheck(text.data(), size, false);
    }
    return 0;
}
