// The JSON scanner on its own, with callbacks that record the events as a transcript:
// B(name,o|a) for an opened object or array, E(name,o|a) for a closed one, P(key,value).
#include "json_scanner.h"

#include "fault_injection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One recorder serves one scan and reaches the callbacks as userData. openNames works as a stack
// of raw pointers, so a begin pushes and the matching end pops.
struct Recorder {
    std::string transcript;
    std::vector<const char*> openNames;  // the name storage each open level received
    bool namesMatched = true;            // every end received the storage of its begin
};

// Events are joined by one space with none at the end, so expected transcripts must match byte for
// byte. Event 'P' with "a" and "1" after an earlier event appends " P(a,1)". Nothing is escaped,
// so a comma or bracket inside a value appears as it is.
void appendEvent(Recorder* recorder, char event, std::string_view first, std::string_view second)
{
    if (!recorder->transcript.empty()) {
        recorder->transcript += ' ';
    }
    recorder->transcript += event;
    recorder->transcript += '(';
    recorder->transcript += first;
    recorder->transcript += ',';
    recorder->transcript += second;
    recorder->transcript += ')';
}

// Any kind other than KIND_OBJECT is written as an array.
const char* kindLetter(int32_t kind)
{
    return kind == KIND_OBJECT ? "o" : "a";
}

// The name has no length parameter, so it is read up to its NUL and must not be null. A level
// without a key shows up as an empty name, as in B(,o).
void recordBegin(void* userData, const char* name, int32_t kind)
{
    auto* recorder = static_cast<Recorder*>(userData);
    recorder->openNames.push_back(name);
    appendEvent(recorder, 'B', name, kindLetter(kind));
}

void recordEnd(void* userData, const char* name, int32_t kind)
{
    auto* recorder = static_cast<Recorder*>(userData);
    // Addresses are compared, not text, so two levels whose names read the same still count as
    // different. After a mismatch the entry stays on the stack and namesMatched stays false for
    // the rest of the scan.
    if (recorder->openNames.empty() || recorder->openNames.back() != name) {
        recorder->namesMatched = false;
    } else {
        recorder->openNames.pop_back();
    }
    appendEvent(recorder, 'E', name, kindLetter(kind));
}

// Key and value come with their lengths and are copied by length, so the recorder does not depend
// on a NUL after either.
void recordPair(void* userData, const char* key, int32_t keyLength, const char* value,
                int32_t valueLength)
{
    appendEvent(static_cast<Recorder*>(userData), 'P',
                std::string_view(key, static_cast<size_t>(keyLength)),
                std::string_view(value, static_cast<size_t>(valueLength)));
}

struct ScanResult {
    std::string transcript;
    int32_t code;
    // Counts line breaks from zero, so 0 is the first line of the text.
    int32_t line;
    std::string diagnostics;  // what the scan wrote to standard error
};

// Sets scanner up to record its events into recorder.
void initRecordingScanner(JsonScanner* scanner, Recorder* recorder)
{
    // userData is set before initJsonScanner and the callbacks after it. The tests that build a
    // scanner by hand keep the same order.
    scanner->userData = recorder;
    initJsonScanner(scanner);
    scanner->onBegin = recordBegin;
    scanner->onEnd = recordEnd;
    scanner->onPair = recordPair;
}

// Each call uses a new recorder and scanner, so nothing carries over between rows. Standard error
// is captured around the scan alone, and the result is filled from the scanner before the scanner
// is released.
ScanResult scan(const std::string& text)
{
    Recorder recorder;
    JsonScanner scanner;
    initRecordingScanner(&scanner, &recorder);
    testing::internal::CaptureStderr();
    int32_t code = scanJsonText(&scanner, text.c_str(), static_cast<int32_t>(text.size()));
    std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, scanner.errorCode);
    ScanResult result{recorder.transcript, code, scanner.lineCount, diagnostics};
    releaseJsonScanner(&scanner);
    // Checks only the ends that arrived. Levels still open when the text runs out or an error
    // stops the scan do not fail it.
    EXPECT_TRUE(recorder.namesMatched) << "an end received another level's name";
    return result;
}

// The text is a C string, so a row cannot hold a NUL byte. Code and line are compared as plain
// numbers, with 0 for a scan that succeeds.
struct ScanRow {
    const char* id;
    const char* text;
    const char* transcript;
    int32_t code;
    int32_t line;
};

// Every row must also leave standard error empty, so a text that makes the scanner print a
// diagnostic needs a test of its own.
void expectScans(const ScanRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const ScanRow& row = rows[i];
        SCOPED_TRACE(row.id);
        ScanResult result = scan(row.text);
        EXPECT_EQ(result.transcript, row.transcript);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.line, row.line);
        EXPECT_EQ(result.diagnostics, "");
    }
}

TEST(JsonScannerTest, ClassTableMatchesClassString)
{
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        // strchr would find the string's terminator for byte 0, so that byte is kept out and
        // expected as CC_OTHER. For other bytes the class number is the position in CLASS_STRING,
        // so reordering that string changes the classes.
        const char* found = byte == 0 ? nullptr : std::strchr(CLASS_STRING, byte);
        int expected = found != nullptr ? static_cast<int>(found - CLASS_STRING) : CC_OTHER;
        EXPECT_EQ(classOfByte(static_cast<unsigned char>(byte)), expected);
    }
}

// A comma directly before a line break ends the pair, but with a blank in between it stays in the
// value: "1",\n gives P(a,1) and "1", \n gives P(a,1,). A pair is reported if either its key or
// its value has text; with both empty there is no event.
TEST(JsonScannerTest, MembersAndPairs)
{
    static const ScanRow rows[] = {
        {"one quoted member", R"({"a": "1"})", "B(,o) P(a,1) E(,o)", 0, 0},
        {"two members on one line", R"({"a": "1", "b": "2"})", "B(,o) P(a,1) P(b,2) E(,o)", 0, 0},
        {"members on lines", "{\n  \"a\": \"1\",\n  \"b\": \"2\"\n}\n", "B(,o) P(a,1) P(b,2) E(,o)",
         0, 4},
        {"comma inside a value", R"({"a": "x, y"})", "B(,o) P(a,x, y) E(,o)", 0, 0},
        {"colon inside a value", R"({"t": "12:30"})", "B(,o) P(t,12:30) E(,o)", 0, 0},
        {"colon inside a key", R"({"a:b": "1"})", "B(,o) P(a:b,1) E(,o)", 0, 0},
        {"empty key with a value", R"({"": "v"})", "B(,o) P(,v) E(,o)", 0, 0},
        {"empty key and value", R"({"": ""})", "B(,o) E(,o)", 0, 0},
        {"escapes stay as written", R"({"a": "x\ny"})", R"(B(,o) P(a,x\ny) E(,o))", 0, 0},
        {"carriage returns dropped", "{\"a\": \"x\ry\"}\r\n", "B(,o) P(a,xy) E(,o)", 0, 1},
        {"tabs and high bytes kept", "{\"a\": \"x\ty\xC3\xA9\"}", "B(,o) P(a,x\ty\xC3\xA9) E(,o)",
         0, 0},
        {"comma then blank keeps the comma", "{\"a\": \"1\", \n}", "B(,o) P(a,1,) E(,o)", 0, 1},
        {"comma then line break ends the pair", "{\"a\": \"1\",\n}", "B(,o) P(a,1) E(,o)", 0, 1},
        {"text after a closing quote is dropped", R"({"a": "v" junk})", "B(,o) P(a,v) E(,o)", 0, 0},
        {"a key outside quotes is dropped", R"({a: "1"})", "B(,o) P(,1) E(,o)", 0, 0},
        {"no structure", "just some text", "", 0, 0},
        {"empty text", "", "", 0, 0},
    };
    expectScans(rows, std::size(rows));
}

// A bare value loses the blanks around it but keeps those inside, so x y followed by two spaces
// gives P(b,x y). In an array, bare elements leave no event, and a comma followed by a blank, as
// in [1, 2], stops the scan with code 2.
TEST(JsonScannerTest, BareValuesKeepTheirText)
{
    static const ScanRow rows[] = {
        {"number", R"({"gain": 2.5})", "B(,o) P(gain,2.5) E(,o)", 0, 0},
        {"words", R"({"t": true, "f": false, "n": null})",
         "B(,o) P(t,true) P(f,false) P(n,null) E(,o)", 0, 0},
        {"ends with its line", "{\"a\": 5\n}", "B(,o) P(a,5) E(,o)", 0, 1},
        {"trailing blanks dropped", "{\"a\": 1 \t, \"b\": x y  \n}", "B(,o) P(a,1) P(b,x y) E(,o)",
         0, 1},
        {"exponent and sign", "{\"a\": -1.5e3,\n\"b\": +7\n}", "B(,o) P(a,-1.5e3) P(b,+7) E(,o)", 0,
         2},
        {"tab before the value", "{\"a\":\t7}", "B(,o) P(a,7) E(,o)", 0, 0},
        {"colon inside", R"({"t": 12:30})", "B(,o) P(t,12:30) E(,o)", 0, 0},
        {"comma inside", R"({"a": 1,2})", "B(,o) P(a,1,2) E(,o)", 0, 0},
        {"array elements dropped", "{\"l\": [\n1,\n2\n]}", "B(,o) B(l,a) E(l,a) E(,o)", 0, 3},
        {"one-line array of numbers", R"({"l": [1, 2]})", "B(,o) B(l,a)", 2, 0},
        {"string after a bare value", R"({"a": 1 "b"})", "B(,o)", 4, 0},
        {"nothing after the colon", "{\"a\":\n}", "B(,o) P(a,) E(,o)", 0, 1},
    };
    expectScans(rows, std::size(rows));
}

// Strings in an array arrive as keys with empty values. The kind of an end comes from the closing
// character, not from the level it closes, so {"a": "1"] begins as o and ends as a. A pair still
// pending when the text runs out is not reported, and the code stays 0.
TEST(JsonScannerTest, ObjectsAndArrays)
{
    static const ScanRow rows[] = {
        {"nested object", R"({"a": {"b": "1"}})", "B(,o) B(a,o) P(b,1) E(a,o) E(,o)", 0, 0},
        {"quoted strings in an array become keys", R"({"list": ["x", "y"]})",
         "B(,o) B(list,a) P(x,) P(y,) E(list,a) E(,o)", 0, 0},
        {"objects in an array on lines", "[{\"a\": \"1\"},\n{\"b\": \"2\"}]",
         "B(,a) B(,o) P(a,1) E(,o) B(,o) P(b,2) E(,o) E(,a)", 0, 1},
        {"objects in an array on one line", R"([{"a": "1"}, {"b": "2"}])",
         "B(,a) B(,o) P(a,1) E(,o)", 2, 0},
        {"object opening on the line after its key", "{\"a\":\n{\"b\": \"1\"}}",
         "B(,o) B(a,o) P(b,1) E(a,o) E(,o)", 0, 1},
        {"value on the line after its colon becomes a key", "{\"a\":\n\"v\"\n}",
         "B(,o) P(a,) P(v,) E(,o)", 0, 2},
        {"brace closed by a bracket", R"({"a": "1"])", "B(,o) P(a,1) E(,a)", 0, 0},
        {"two top-level objects", R"({"a": "1"}{"b": "2"})",
         "B(,o) P(a,1) E(,o) B(,o) P(b,2) E(,o)", 0, 0},
        {"text ends with levels open", R"({"a": {"b": "1")", "B(,o) B(a,o)", 0, 0},
        {"text ends inside a string", R"({"a": "1)", "B(,o)", 0, 0},
        {"brace inside a value is structure", R"({"a": "x{y}z"})", "B(,o) B(a,o) E(a,o)", 4, 0},
    };
    expectScans(rows, std::size(rows));
}

// Events delivered before the error stay in the transcript, while the pair in progress is lost.
// The reported line includes a break that causes the error itself: in the second row the break
// after x is the second one, so the line is 2.
TEST(JsonScannerTest, ErrorsStopTheScanWithTheirLine)
{
    static const ScanRow rows[] = {
        {"comma before a closing quote", R"({"a": "x,"})", "B(,o)", 1, 0},
        {"line break inside a value", "{\n\"a\": \"x\ny\"}", "B(,o)", 1, 2},
        {"closing brace inside a value", "{\"a\": \"x}", "B(,o) E(,o)", 1, 0},
        {"comma inside a key", R"({"a, b": "1"})", "B(,o)", 2, 0},
        {"backslash before a quote ends the value", R"({"a": "x\"y"})", "B(,o)", 4, 0},
        {"quoted key without a brace", R"("a": "1")", "", 4, 0},
        {"members without a comma", "{\"a\": \"1\"\n\"b\": \"2\"}", "B(,o) P(a,1)", 4, 1},
    };
    expectScans(rows, std::size(rows));
}

// An opening quote must follow a comma, colon, "{" or "[" with only blanks between, however
// many: the look-behind skips runs of spaces eight bytes at a time.
TEST(JsonScannerTest, AQuoteLooksBehindALongRunOfSpaces)
{
    // The lengths lie around the eight-byte steps: 7 is short of one step, 8 and 16 are whole
    // steps, and 9 and 17 leave one space over.
    for (size_t spaces : {7, 8, 9, 16, 17}) {
        const std::string run(spaces, ' ');
        const struct {
            const char* id;
            std::string text;
            const char* transcript;
            int32_t code;
        } rows[] = {
            {"after a comma", "{\"a\": \"1\"," + run + "\"b\": \"2\"}", "B(,o) P(a,1) P(b,2) E(,o)",
             SCAN_OK},
            {"after a bare value", "{\"a\": 1" + run + "\"b\": \"2\"}", "B(,o)",
             SCAN_ERR_MISPLACED_QUOTE},
            {"after dropped text", "{\"a\": \"1\" x" + run + "\"b\": \"2\"}", "B(,o)",
             SCAN_ERR_MISPLACED_QUOTE},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.id << ", " << spaces << " spaces");
            ScanResult result = scan(row.text);
            EXPECT_EQ(result.transcript, row.transcript);
            EXPECT_EQ(result.code, row.code);
            EXPECT_EQ(result.line, 0);
            EXPECT_EQ(result.diagnostics, "");
        }
    }
}

// Unlike a break inside a quoted value, which stops the scan with code 1, a break inside a key
// only raises the line count and the key goes on: a, break, b gives ab.
TEST(JsonScannerTest, LineBreakInsideAKeyIsCountedAndLeftOut)
{
    ScanResult result = scan("{\"a\nb\": \"1\"}");
    EXPECT_EQ(result.transcript, "B(,o) P(ab,1) E(,o)");
    EXPECT_EQ(result.line, 1);
}

// The extra brace produces no end event, so the transcript is that of the balanced text.
TEST(JsonScannerTest, SurplusCloseIsOnlyADiagnostic)
{
    ScanResult result = scan(R"({"a": "1"}})");
    EXPECT_EQ(result.transcript, "B(,o) P(a,1) E(,o)");
    EXPECT_EQ(result.code, SCAN_OK);
    EXPECT_EQ(result.diagnostics, "Error: stack underflow\n");
}

TEST(JsonScannerTest, ThirtyTwoLevelsOpenButNotThirtyThree)
{
    std::string deepest(32, '[');
    ScanResult accepted = scan(deepest + "\"x\"" + std::string(32, ']'));
    EXPECT_EQ(accepted.code, SCAN_OK);
    EXPECT_EQ(accepted.diagnostics, "");

    // going on past the limit would file later values under the wrong level
    ScanResult rejected = scan("\n" + deepest + "\n[\"x\"]" + std::string(33, ']'));
    EXPECT_EQ(rejected.code, SCAN_ERR_TOO_DEEP);
    EXPECT_EQ(rejected.line, 2);
    EXPECT_EQ(rejected.diagnostics, "Error: stack overflow\n");
    EXPECT_EQ(rejected.transcript.find("P("), std::string::npos);
}

// The text opens and closes a nested object and holds a quoted and a bare value, so begin, end and
// pair events all come up with no callback to take them.
TEST(JsonScannerTest, CallbacksMayBeLeftOut)
{
    JsonScanner scanner;
    scanner.userData = nullptr;
    initJsonScanner(&scanner);
    const char text[] = R"({"a": {"b": "1"}, "c": 2})";
    EXPECT_EQ(scanJsonText(&scanner, text, static_cast<int32_t>(std::strlen(text))), SCAN_OK);
    releaseJsonScanner(&scanner);
}

TEST(JsonScannerTest, ExhaustedMemoryStopsTheScanAndLeavesNothing)
{
    // long texts make both buffers grow; the levels take fresh key storage
    std::string text = "{\"" + std::string(200, 'k') + "\": {\"b\": \"" + std::string(300, 'v') +
                       "\"}, \"c\": [\"x\"]}";
    // Each pass makes the nth allocation fail, starting with the first. The loop ends at the first
    // n that is never reached, when the scan must succeed, so every allocation of the successful
    // run has been failed once.
    for (long n = 1;; ++n) {
        SCOPED_TRACE(n);
        long before = outstandingAllocations();
        failAllocation(n);
        Recorder recorder;
        JsonScanner scanner;
        initRecordingScanner(&scanner, &recorder);
        int32_t code = scanJsonText(&scanner, text.c_str(), static_cast<int32_t>(text.size()));
        // Release also follows a failed scan and must free whatever had been set up by then. If
        // the failure falls in the initialisation, the scan's code still has to report it.
        releaseJsonScanner(&scanner);
        // The flag is read before failAllocation is called again, and both come before the
        // expectations.
        bool injected = allocationFailureInjected();
        failAllocation(0);
        EXPECT_EQ(outstandingAllocations(), before);
        if (!injected) {
            EXPECT_EQ(code, SCAN_OK);
            break;
        }
        EXPECT_EQ(code, SCAN_ERR_NO_MEMORY);
    }
}

// userData is a std::string here, not a Recorder, so this callback cannot share a scanner with the
// recording ones. Each note ends in a space, which the expected strings must include.
void recordNote(void* userData, ScanNote note, int32_t line, const char* key)
{
    auto* notes = static_cast<std::string*>(userData);
    *notes += (note == NOTE_DROPPED_TEXT ? "dropped@" : "next-line-value@") + std::to_string(line) +
              "(" + key + ") ";
}

TEST(JsonScannerTest, NotesTellWhatIsPassedOver)
{
    static const struct {
        const char* id;
        const char* text;
        const char* notes;
    } rows[] = {
        {"clean file", "{\n  \"a\": 1,\n  \"b\": \"x\"\n}\n", ""},
        {"unquoted key", "{\na: \"1\"}", "dropped@1() "},
        {"text after a closing quote", "{\"a\": \"x\" junk\n}", "dropped@0(a) "},
        {"array of bare numbers on lines", "{\"l\": [\n1,\n2\n]}", "dropped@1() dropped@2() "},
        {"value on the next line", "{\"a\":\n\"v\"\n}", "next-line-value@0(a) "},
        {"empty value is no note", "{\"a\": \"\"\n}", ""},
        {"object on the next line is no note", "{\"a\":\n{\"b\": 1}}", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::string notes;
        JsonScanner scanner;
        scanner.userData = &notes;
        initJsonScanner(&scanner);
        scanner.onNote = recordNote;
        EXPECT_EQ(scanJsonText(&scanner, row.text, static_cast<int32_t>(std::strlen(row.text))),
                  SCAN_OK);
        releaseJsonScanner(&scanner);
        EXPECT_EQ(notes, row.notes);
    }
}

}  // namespace
