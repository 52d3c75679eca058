// The standard JSON parser on its own, with a sink that records the events as a transcript:
// { } [ ] for objects and arrays, name:"..." for a member name, str:"..." for a string value,
// num:... for a number as written, and true, false, null. In the texts a quote and a
// backslash are escaped and every byte outside printable ASCII is written \xHH.
#include "json_standard.h"

#include "fault_injection.h"
#include "in_place_writes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::string_view_literals;

// State shared by the sink callbacks during one parse. The counters and lists only accumulate, so
// a second parse needs a fresh Recorder. `text` must be set before the parse starts, because the
// callbacks compare pointers against it.
struct Recorder {
    std::string transcript;
    std::string_view text;             // the parsed text, to tell views from decoded copies
    std::string views;                 // per name or string: v lies in the text, c does not
    long events = 0;                   // events received
    long refuseAt = 0;                 // the event that returns false, counted from 1; 0: none
    size_t depth = 0;                  // containers open
    size_t deepest = 0;                // the most open at once
    bool inPlace = false;              // the parse writes into text
    std::vector<size_t> promisedNuls;  // in place: where the text must end up holding a NUL
    std::vector<std::pair<size_t, std::string>> kept;  // in place: texts handed on where they
                                                       // lie, by offset, as handed on
};

// Appends the token, separated by a blank, and answers for the sink whether the parse may go on. A
// refused event is still written to the transcript and still counted, so `events` equals
// `refuseAt` right after the refusal.
bool note(Recorder* recorder, std::string_view token)
{
    if (!recorder->transcript.empty()) {
        recorder->transcript += ' ';
    }
    recorder->transcript += token;
    // The count is raised before the comparison. With `refuseAt` 3 the first two events return
    // true and the third returns false; with 0 no event matches.
    return ++recorder->events != recorder->refuseAt;
}

// Renders bytes in the notation of the expected transcripts. It goes by `length` and not by a
// terminator, so a decoded NUL shows: the three bytes a, NUL, b become "a\x00b" in quotes.
std::string quoted(const char* text, size_t length)
{
    std::string out = "\"";
    for (size_t i = 0; i < length; ++i) {
        // Where plain char is signed, a byte such as 0xC3 would be negative: it would fail the
        // range test for the wrong reason and print as FFFFFFC3 instead of C3.
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            // The longest result is a backslash, an x, two digits and the NUL, five bytes in all.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out + "\"";
}

// Shared by the name and string callbacks. It tells by address whether the parser handed on a
// piece of the text or storage of its own, records that as one letter in `views`, and then notes
// the event. Numbers add no letter.
bool noteText(void* userData, const char* prefix, const char* text, size_t length)
{
    auto* recorder = static_cast<Recorder*>(userData);
    const char* first = recorder->text.data();
    // Both ends have to lie within the text. In place this also holds for an escaped string that
    // was decoded over its own bytes, so such a string counts as a view.
    bool view = text >= first && text + length <= first + recorder->text.size();
    recorder->views += view ? 'v' : 'c';
    // Offsets and an owned copy of the bytes are kept, not pointers, so that parseInPlaceInto can
    // compare them with the buffer after the parse. This catches a later write that damages a text
    // already handed on.
    if (recorder->inPlace && view) {
        // a text handed on where it lies ends in a NUL already at its event
        EXPECT_EQ(text[length], '\0') << quoted(text, length);
        recorder->promisedNuls.push_back(static_cast<size_t>(text + length - first));
        recorder->kept.emplace_back(static_cast<size_t>(text - first), std::string(text, length));
    }
    // The joined string is a temporary that lives until `note` has returned; `note` copies it into
    // the transcript, so the view it receives need not last longer.
    return note(recorder, prefix + quoted(text, length));
}

// Counts the container as open before noting it, so `deepest` includes the container being opened:
// for [[]] it ends as 2.
bool open(void* userData, const char* token)
{
    auto* recorder = static_cast<Recorder*>(userData);
    recorder->deepest = std::max(recorder->deepest, ++recorder->depth);
    return note(recorder, token);
}

// `depth` is unsigned, so a closing without its opening would wrap round to a huge value instead
// of going negative. A balanced document leaves it at 0.
bool close(void* userData, const char* token)
{
    auto* recorder = static_cast<Recorder*>(userData);
    --recorder->depth;
    return note(recorder, token);
}

// A template with no recorder attached. The values are matched to the members by position: the
// user data first, then object start and end, array start and end, name, string, number, true,
// false and null. The lambdas capture nothing, which lets them convert to plain function pointers,
// so the recorder has to come in through `userData`.
const StandardJsonSink RECORDING_SINK = {
    nullptr,
    [](void* userData) { return open(userData, "{"); },
    [](void* userData) { return close(userData, "}"); },
    [](void* userData) { return open(userData, "["); },
    [](void* userData) { return close(userData, "]"); },
    [](void* userData, const char* text, size_t length) {
        return noteText(userData, "name:", text, length);
    },
    [](void* userData, const char* text, size_t length) {
        return noteText(userData, "str:", text, length);
    },
    [](void* userData, const char* text, size_t length) {
        auto* recorder = static_cast<Recorder*>(userData);
        // The byte after the number decides whether this number is expected to end in a NUL.
        // Reading it is possible even when the number ends the text, since the terminator follows
        // there. Unlike a string, the number is not checked for its NUL at the event, but only
        // once the parse has succeeded.
        if (recorder->inPlace && numberEndsInPlace(text[length])) {
            auto offset = static_cast<size_t>(text - recorder->text.data());
            recorder->promisedNuls.push_back(offset + length);
            recorder->kept.emplace_back(offset, std::string(text, length));
        }
        // The number is noted as its own characters, without conversion, so 1E5 and 1e5 stay
        // different in a transcript.
        return note(recorder, "num:" + std::string(text, length));
    },
    [](void* userData) { return note(static_cast<Recorder*>(userData), "true"); },
    [](void* userData) { return note(static_cast<Recorder*>(userData), "false"); },
    [](void* userData) { return note(static_cast<Recorder*>(userData), "null"); },
};

// Parses text (which std::string ends with the NUL the parser needs) into recorder.
StandardJsonOutcome parseInto(const std::string& text, Recorder* recorder)
{
    // The template is shared and const, so the parse gets a copy with its own `userData`. The copy
    // is a local and lasts until the parser has returned.
    StandardJsonSink sink = RECORDING_SINK;
    sink.userData = recorder;
    // This is a view of the caller's string. The row helpers pass a temporary, so after the call
    // `recorder->text` must not be read any more; the transcript and the counters are owned and
    // stay usable.
    recorder->text = text;
    return parseStandardJson(text.c_str(), text.size(), &sink);
}

// parseInto in place, on a copy of text. It must give the same outcome and events; after a
// successful parse every text handed on where it lies must still read so, NUL-terminated,
// and the copy may differ from text only as in_place_writes allows.
StandardJsonOutcome parseInPlaceInto(const std::string& text, Recorder* recorder)
{
    // The parse writes into its buffer, so it works on a copy, while `text` stays as the reference
    // for the comparison at the end. The copy dies on return and leaves `recorder->text` dangling;
    // all checks that need the bytes therefore happen in this function.
    std::string copy = text;
    StandardJsonSink sink = RECORDING_SINK;
    sink.userData = recorder;
    recorder->text = copy;
    recorder->inPlace = true;
    StandardJsonOutcome outcome = parseStandardJsonInPlace(copy.data(), copy.size(), &sink);
    // The promises about NULs and kept texts are checked for a successful parse alone. A rejected
    // text may have been left half rewritten, and for it the callers compare just the outcome.
    if (outcome.status == STANDARD_JSON_OK) {
        for (size_t at : recorder->promisedNuls) {
            EXPECT_EQ(copy[at], '\0') << "at " << at;
        }
        // For {"a": "bc"} the entries are offset 2 with a, and offset 7 with bc, while the
        // promised NULs are at 3 and 9, where the closing quotes stood.
        for (const auto& [offset, kept] : recorder->kept) {
            EXPECT_EQ(copy.compare(offset, kept.size(), kept), 0) << "at " << offset;
        }
        // An empty result means that no forbidden write was found; otherwise the returned text
        // appears in the failure message.
        EXPECT_EQ(in_place_writes::faultOfWrites(text, copy), "");
    }
    return outcome;
}

// The forms a row is parsed in: the text left as it is, and in place.
constexpr StandardJsonOutcome (*PARSES[])(const std::string&, Recorder*) = {parseInto,
                                                                            parseInPlaceInto};

// A text that must parse, with the exact transcript it must give. `id` serves just to name the row
// in a failure message.
struct AcceptedRow {
    const char* id;
    std::string_view text;
    const char* transcript;
};

// Runs each row in both forms against one and the same transcript, so a difference between copying
// and in-place parsing shows as a failure of one form. The checks are EXPECT and not ASSERT, so
// one bad row does not hide the rows after it.
void expectAccepted(const AcceptedRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const AcceptedRow& row = rows[i];
        for (auto parse : PARSES) {
            // The function pointer itself tells the forms apart, and the trace then says in which
            // of them the row failed.
            SCOPED_TRACE(std::string(row.id) + (parse == parseInto ? "" : ", in place"));
            Recorder recorder;
            StandardJsonOutcome outcome = parse(std::string(row.text), &recorder);
            EXPECT_EQ(outcome.status, STANDARD_JSON_OK)
                << outcome.line << ":" << outcome.column << ": " << outcome.reason;
            EXPECT_EQ(outcome.error, JSON_ERR_NONE);
            // On success the reason has to be an empty string and not a null pointer, which
            // EXPECT_STREQ would tell apart.
            EXPECT_STREQ(outcome.reason, "");
            EXPECT_EQ(recorder.transcript, row.transcript);
        }
    }
}

// A text that must be refused, with the place and wording of the error. Lines and columns count
// from 1. `text` is a string_view so that a row can contain NUL bytes: such rows carry the sv
// suffix, as a plain literal would be cut at its first NUL, leaving "[\0]" with one byte instead
// of three.
struct RejectedRow {
    const char* id;
    std::string_view text;
    size_t line;
    size_t column;
    const char* reason;
};

// Both forms must report the same line, column and reason, although the in-place parse may have
// overwritten bytes before the error by then. The transcript is printed if a text is accepted by
// mistake, to show how it was read.
void expectRejected(const RejectedRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const RejectedRow& row = rows[i];
        for (auto parse : PARSES) {
            SCOPED_TRACE(std::string(row.id) + (parse == parseInto ? "" : ", in place"));
            Recorder recorder;
            StandardJsonOutcome outcome = parse(std::string(row.text), &recorder);
            EXPECT_EQ(outcome.status, STANDARD_JSON_INVALID) << recorder.transcript;
            EXPECT_NE(outcome.error, JSON_ERR_NONE);
            EXPECT_EQ(outcome.line, row.line);
            EXPECT_EQ(outcome.column, row.column);
            EXPECT_STREQ(outcome.reason, row.reason);
            // Equality is allowed because an error at the end of the text lies one past its last
            // byte: "[1,2" has four bytes and fails at column 5.
            EXPECT_LE(outcome.offset, row.text.size());
        }
    }
}

// Blanks leave no trace in a transcript, so these rows check that tokens are found whatever
// surrounds them. The values standing alone at the top also end right at the terminator of the
// text, with no comma or bracket after them.
TEST(JsonStandardTest, ValuesAndStructure)
{
    static const AcceptedRow rows[] = {
        {"object", R"({"a": 1})", "{ name:\"a\" num:1 }"},
        {"empty object", "{}", "{ }"},
        {"empty array", "[ ]", "[ ]"},
        {"string at the top", R"("x")", "str:\"x\""},
        {"number at the top", "-12.5e+3", "num:-12.5e+3"},
        {"true at the top", "true", "true"},
        {"false at the top", "false", "false"},
        {"null at the top", "null", "null"},
        {"every blank around tokens", " \t\r\n[ 1 ,\t2\r\n]\n\n", "[ num:1 num:2 ]"},
        {"nested", R"({"a":{"b":[1,{"c":null}]},"d":[],"e":{}})",
         "{ name:\"a\" { name:\"b\" [ num:1 { name:\"c\" null } ] } name:\"d\" [ ] name:\"e\" { "
         "} }"},
        {"every kind in an array", R"([true,false,null,"s",0,{},[]])",
         "[ true false null str:\"s\" num:0 { } [ ] ]"},
        // the document keeps the last one; the parser hands on both
        {"duplicate names as they come", R"({"a":1,"a":2})",
         "{ name:\"a\" num:1 name:\"a\" num:2 }"},
        {"empty name and string", R"({"":""})", "{ name:\"\" str:\"\" }"},
        {"arrays of arrays", "[[[]],[[1]]]", "[ [ [ ] ] [ [ num:1 ] ] ]"},
    };
    expectAccepted(rows, std::size(rows));
}

// Comments vanish from the transcript just as blanks do. The row with a lone carriage return shows
// why that byte has to end a line comment: otherwise the 1 after it would be swallowed and the
// document would be empty.
TEST(JsonStandardTest, CommentsAndByteOrderMark)
{
    // Where a digit follows a \x escape the literal is split in two, because the escape takes all
    // hexadecimal digits after it: "\xBF7" would be one escape and not the byte BF followed by a
    // 7. Keep the split when changing such rows.
    static const AcceptedRow rows[] = {
        {"line comments", "// a\n[1, # b\n2]", "[ num:1 num:2 ]"},
        {"block comment", "[1 /* x, ] */, 2]", "[ num:1 num:2 ]"},
        {"block comment across lines", "/*\n * a\n */ 1", "num:1"},
        {"stars in a block comment", "/** x **/ 1", "num:1"},
        {"comment at the end without a line feed", "1 // c", "num:1"},
        {"hash comment right after a value", "[1#c\n]", "[ num:1 ]"},
        {"comments around a colon", R"({"a" /*x*/ : /*y*/ 1})", "{ name:\"a\" num:1 }"},
        {"a carriage return ends a line comment", "# c\r1", "num:1"},
        {"UTF-8 in a comment", "# L\xC3\xA4nge\n1", "num:1"},
        {"comment markers inside strings are text", R"(["//", "#", "/* */"])",
         "[ str:\"//\" str:\"#\" str:\"/* */\" ]"},
        {"byte-order mark", "\xEF\xBB\xBF{}", "{ }"},
        {"byte-order mark before blanks", "\xEF\xBB\xBF \n1", "num:1"},
        // in place, a number that a line break or a comment follows moves back a byte, where
        // that byte is neither of them, nor the NUL after the number before, nor the mark
        {"numbers before line breaks and comments", "[1,2\n,\r3\n,/*c*/4\r\n, 5#\n,\t6//\n]",
         "[ num:1 num:2 num:3 num:4 num:5 num:6 ]"},
        {"a number right after the byte-order mark",
         "\xEF\xBB\xBF"
         "7\n",
         "num:7"},
    };
    expectAccepted(rows, std::size(rows));
}

TEST(JsonStandardTest, StringsAreDecodedToUtf8)
{
    static const AcceptedRow rows[] = {
        {"every simple escape", R"("\"\\\/\b\f\n\r\t")", R"(str:"\"\\/\x08\x0C\x0A\x0D\x09")"},
        {"unicode escapes of every length", R"("\u0041\u00e9\u20AC\u07FF\u0800\uFFFF")",
         R"(str:"A\xC3\xA9\xE2\x82\xAC\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF")"},
        {"surrogate pair joined", R"("\ud83d\ude00")", R"(str:"\xF0\x9F\x98\x80")"},
        {"highest surrogate pair", R"("\uDBFF\uDFFF")", R"(str:"\xF4\x8F\xBF\xBF")"},
        {"lowest surrogate pair", R"("\uD800\uDC00")", R"(str:"\xF0\x90\x80\x80")"},
        {"escaped NUL delivered", R"("a\u0000b")", R"(str:"a\x00b")"},
        {"escape in a name", R"({"a\tb":1})", R"({ name:"a\x09b" num:1 })"},
        {"raw UTF-8 at the edges of each length",
         "\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80"
         "\xF4\x8F\xBF\xBF\"",
         R"(str:"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF)"
         R"(\xF0\x90\x80\x80\xF4\x8F\xBF\xBF")"},
        {"DEL is no control character", "\"\x7F\"", R"(str:"\x7F")"},
        {"escape after a plain run longer than a block",
         R"("abcdefghijklmnopqrstuvwxyz\nABCDEFGHIJKLMNOPQRSTUVWXYZ")",
         R"(str:"abcdefghijklmnopqrstuvwxyz\x0AABCDEFGHIJKLMNOPQRSTUVWXYZ")"},
        {"UTF-8 between plain runs and escapes", "\"a\xC3\xA9z\\\"\xE2\x82\xAC\\\\x\"",
         R"(str:"a\xC3\xA9z\"\xE2\x82\xAC\\x")"},
        {"escape first and last", R"("\tmiddle\t")", R"(str:"\x09middle\x09")"},
        {"a string of escapes only", R"("\\\\\\")", R"(str:"\\\\\\")"},
        {"a slash needs no escape", R"("a/b")", R"(str:"a/b")"},
    };
    expectAccepted(rows, std::size(rows));
}

// Spelling counts here: 2.5E-08 must keep its capital E and its padded exponent, which a
// conversion to a number and back would lose.
TEST(JsonStandardTest, NumbersAreDeliveredAsWritten)
{
    static const AcceptedRow rows[] = {
        {"zero and minus zero", "[0,-0,0.0,-0.0e-0]", "[ num:0 num:-0 num:0.0 num:-0.0e-0 ]"},
        {"integers", "[7,-7,10,2147483648]", "[ num:7 num:-7 num:10 num:2147483648 ]"},
        {"fractions", "[1.5,-0.25,0.000000000000000000001]",
         "[ num:1.5 num:-0.25 num:0.000000000000000000001 ]"},
        {"exponents of every form", "[1e5,1E5,1e+5,1e-5,0e0,2.5E-08]",
         "[ num:1e5 num:1E5 num:1e+5 num:1e-5 num:0e0 num:2.5E-08 ]"},
        // no number is converted, so none is too large or too long
        {"beyond a double, as text", "[1e999,-1.7976931348623157e309]",
         "[ num:1e999 num:-1.7976931348623157e309 ]"},
        {"thirty-four digits", "123456789012345678901234567890.1234",
         "num:123456789012345678901234567890.1234"},
        {"numbers before every closing", R"({"a":[1],"b":2})",
         "{ name:\"a\" [ num:1 ] name:\"b\" num:2 }"},
    };
    expectAccepted(rows, std::size(rows));
}

// An error is placed at the first character that cannot continue the document. In {"a":1,} that is
// the closing brace at column 8, not the comma before it. The wording depends on the container:
// after a value, an object asks for a comma or brace and an array for a comma or bracket. A
// document without any value is placed at its end, so blanks and comments move the column on.
TEST(JsonStandardTest, StructureErrorsWithTheirPlace)
{
    static const RejectedRow rows[] = {
        {"empty text", "", 1, 1, "the document is empty"},
        {"blanks only", "  \n ", 2, 2, "the document is empty"},
        {"comments only", "// x\n/* y */", 2, 8, "the document is empty"},
        {"byte-order mark only", "\xEF\xBB\xBF", 1, 1, "the document is empty"},
        {"trailing comma in an array", "[1,]", 1, 4, "expected a value"},
        {"comma first in an array", "[,1]", 1, 2, "expected a value"},
        {"trailing comma in an object", R"({"a":1,})", 1, 8,
         "expected a member name in double quotes"},
        {"bare name", "{a:1}", 1, 2, "expected a member name in double quotes"},
        {"name in single quotes", "{'a':1}", 1, 2, "expected a member name in double quotes"},
        {"number as a name", "{1:2}", 1, 2, "expected a member name in double quotes"},
        {"missing colon", R"({"a" 1})", 1, 6, "expected ':' after a member name"},
        {"name without a value", R"({"a"})", 1, 5, "expected ':' after a member name"},
        {"members without a comma", R"({"a":1 "b":2})", 1, 8,
         "expected ',' or '}' after an object member"},
        {"object closed by a bracket", R"({"a":1])", 1, 7,
         "expected ',' or '}' after an object member"},
        {"elements without a comma", "[1 2]", 1, 4, "expected ',' or ']' after an array element"},
        {"array closed by a brace", "[1}", 1, 3, "expected ',' or ']' after an array element"},
        {"member in an array", R"(["a":1])", 1, 5, "expected ',' or ']' after an array element"},
        {"two values", "1 2", 1, 3, "text after the end of the document"},
        {"surplus closing", "{}}", 1, 3, "text after the end of the document"},
        {"closing first", "]", 1, 1, "expected a value"},
        {"value in single quotes", "['a']", 1, 2, "expected a value"},
        {"bare word", R"({"a": yes})", 1, 7, "expected a value"},
        {"misspelt word", "[True]", 1, 2, "expected a value"},
        {"word cut short inside", "[tru]", 1, 2, "expected a value"},
        {"form feed is no blank", "\f1", 1, 1, "expected a value"},
        {"no-break space is no blank",
         "\xC2\xA0"
         "1",
         1, 1, "expected a value"},
        // its reason was "expected a value", which hid the cause
        {"UTF-16 text", "\xFF\xFE{\0}\0"sv, 1, 1, "the file is saved as UTF-16; save it as UTF-8"},
    };
    expectRejected(rows, std::size(rows));
}

// Two kinds of place occur here. When structure, a word or a number is cut off, the error lies one
// past the last character: "tru" gives column 4, whereas the same word closed by a bracket in
// [tru] is a wrong value at its start. An unterminated string or block comment is placed at its
// opening instead, as in ["a", "bc where the second string opens at column 7.
TEST(JsonStandardTest, TextEndingTooEarly)
{
    static const RejectedRow rows[] = {
        {"open array", "[1,2", 1, 5, "unexpected end of the text"},
        {"open object", "{", 1, 2, "unexpected end of the text"},
        {"after a name", R"({"a")", 1, 5, "unexpected end of the text"},
        {"after a colon", "{\"a\":\n", 2, 1, "unexpected end of the text"},
        {"after a member", R"({"a":1)", 1, 7, "unexpected end of the text"},
        {"after a comma", R"({"a":1,)", 1, 8, "unexpected end of the text"},
        {"word cut off", "tru", 1, 4, "unexpected end of the text"},
        {"word cut off in an array", "[nul", 1, 5, "unexpected end of the text"},
        {"minus alone", "-", 1, 2, "unexpected end of the text"},
        {"after a decimal point", "1.", 1, 3, "unexpected end of the text"},
        {"after an exponent sign", "1e+", 1, 4, "unexpected end of the text"},
        {"inside a string", R"(["a", "bc)", 1, 7, "unterminated string"},
        {"after a backslash", R"("ab\)", 1, 1, "unterminated string"},
        {"inside a unicode escape", R"("\u12)", 1, 1, "unterminated string"},
        {"between a surrogate pair", R"("\ud800\u)", 1, 1, "unterminated string"},
        {"inside a block comment", "1 /* x", 1, 3, "unterminated comment"},
        {"inside a second block comment", "/* a */ /* b */ /* c", 1, 17, "unterminated comment"},
    };
    expectRejected(rows, std::size(rows));
}

// A leading zero is placed at the zero, so -01 fails at column 2, and a missing digit at the
// character standing in its place. A number ends at the first character that cannot extend it, and
// the rest is judged by the structure: 0x1A is a complete 0 followed by stray text, and in [1.5.3]
// the second point meets the check for a comma or bracket.
TEST(JsonStandardTest, NumberErrors)
{
    static const RejectedRow rows[] = {
        {"leading zero", "01", 1, 1, "leading zero in a number"},
        {"negative leading zero", "-01", 1, 2, "leading zero in a number"},
        {"two zeros", "[00]", 1, 2, "leading zero in a number"},
        {"no digit after the point", "1.x", 1, 3, "expected a digit in a number"},
        {"point before the exponent", "[1.e5]", 1, 4, "expected a digit in a number"},
        {"no digit in the exponent", "[1e]", 1, 4, "expected a digit in a number"},
        {"sign alone in the exponent", "[1e-]", 1, 5, "expected a digit in a number"},
        {"minus alone", "[-]", 1, 3, "expected a digit in a number"},
        {"minus infinity", "-Infinity", 1, 2, "expected a digit in a number"},
        {"leading plus", "+1", 1, 1, "expected a value"},
        {"leading point", ".5", 1, 1, "expected a value"},
        {"infinity", "Infinity", 1, 1, "expected a value"},
        {"not a number", "[NaN]", 1, 2, "expected a value"},
        {"hexadecimal", "0x1A", 1, 2, "text after the end of the document"},
        {"two points", "[1.5.3]", 1, 5, "expected ',' or ']' after an array element"},
        {"decimal comma in an object", R"({"a":1,5})", 1, 8,
         "expected a member name in double quotes"},
    };
    expectRejected(rows, std::size(rows));
}

// A raw control character is placed at itself, even after a backslash, while a bad escape is
// placed at its backslash. In the last row the first half fills columns 2 to 7, so the faulty
// second escape starts at column 8. The reason quotes a whole non-ASCII character after the
// backslash, not just its first byte, and so stays valid UTF-8.
TEST(JsonStandardTest, StringErrors)
{
    static const RejectedRow rows[] = {
        {"line feed in a string", "\"a\nb\"", 1, 3, "line break in a string"},
        {"carriage return in a string", "[\"a\rb\"]", 1, 4, "line break in a string"},
        {"tab in a string", "\"a\tb\"", 1, 3, "control character U+0009 in a string"},
        {"unit separator in a string", "\"\x1F\"", 1, 2, "control character U+001F in a string"},
        {"control byte after a backslash", "\"\\\x01\"", 1, 3,
         "control character U+0001 in a string"},
        {"unknown escape", R"("\q")", 1, 2, "invalid escape \\q"},
        {"hexadecimal escape", R"(["ok", "\x41"])", 1, 9, "invalid escape \\x"},
        {"escaped apostrophe", R"("\'")", 1, 2, "invalid escape \\'"},
        {"escape of a non-ASCII character", "\"\\\xC3\xA9\"", 1, 2, "invalid escape \\\xC3\xA9"},
        {"escape in a name", R"({"a\0":1})", 1, 4, "invalid escape \\0"},
        {"non-hexadecimal digit", R"("\u12g4")", 1, 2,
         "expected four hexadecimal digits after \\u"},
        {"too few digits", R"("\u12")", 1, 2, "expected four hexadecimal digits after \\u"},
        {"upper-case U", R"("\U0041")", 1, 2, "invalid escape \\U"},
        {"bad digits in the low half", R"("\ud800\uzzzz")", 1, 8,
         "expected four hexadecimal digits after \\u"},
    };
    expectRejected(rows, std::size(rows));
}

// The error points at the escape that has no partner, which for two high halves is the first one,
// and the reason repeats its digits in the case they were written in. Malformed digits in the
// second escape are a different error, placed at that second escape.
TEST(JsonStandardTest, LoneSurrogatesAreRefused)
{
    // a string is always valid UTF-8, so half a pair cannot be decoded
    static const RejectedRow rows[] = {
        {"high surrogate at the end", R"("\ud800")", 1, 2, "lone surrogate \\ud800 in a string"},
        {"high surrogate before a letter", R"("ab\uD83Dx")", 1, 4,
         "lone surrogate \\uD83D in a string"},
        {"high surrogate before another escape", R"("\ud800\n")", 1, 2,
         "lone surrogate \\ud800 in a string"},
        {"high surrogate before a non-surrogate", R"("\ud800\u0041")", 1, 2,
         "lone surrogate \\ud800 in a string"},
        {"two high surrogates", R"("\uD800\uD800")", 1, 2, "lone surrogate \\uD800 in a string"},
        {"low surrogate alone", R"("\udc00")", 1, 2, "lone surrogate \\udc00 in a string"},
        {"pair in the wrong order", R"("\udc00\ud800")", 1, 2,
         "lone surrogate \\udc00 in a string"},
        {"in a name", R"({"\udfff":1})", 1, 3, "lone surrogate \\udfff in a string"},
    };
    expectRejected(rows, std::size(rows));
}

// The place is the lead byte of the bad sequence, and valid characters before it count as one
// column each: in ["é followed by FF the bad byte is at column 4. Some of the limits in numbers:
// C0 AF would decode to 2F, a slash that fits in one byte; ED A0 80 to the surrogate D800; F4 90
// 80 80 to 110000, one above the highest code point. Comments are checked as strictly as strings.
TEST(JsonStandardTest, InvalidUtf8IsRefused)
{
    constexpr const char* INVALID = "invalid UTF-8 (the text must be saved as UTF-8)";
    static const RejectedRow rows[] = {
        {"byte FF", "\"\xFF\"", 1, 2, INVALID},
        {"lone continuation byte", "\"a\x80\"", 1, 3, INVALID},
        {"overlong two-byte slash", "\"\xC0\xAF\"", 1, 2, INVALID},
        {"overlong two-byte form", "\"\xC1\xBF\"", 1, 2, INVALID},
        {"overlong three-byte form", "\"\xE0\x80\xAF\"", 1, 2, INVALID},
        {"overlong four-byte form", "\"\xF0\x8F\xBF\xBF\"", 1, 2, INVALID},
        {"surrogate encoded in UTF-8", "\"\xED\xA0\x80\"", 1, 2, INVALID},
        {"low surrogate encoded in UTF-8", "\"\xED\xBF\xBF\"", 1, 2, INVALID},
        {"above U+10FFFF", "\"\xF4\x90\x80\x80\"", 1, 2, INVALID},
        {"lead byte F5", "\"\xF5\x80\x80\x80\"", 1, 2, INVALID},
        {"two-byte form cut short", "\"\xC3\"", 1, 2, INVALID},
        {"three-byte form cut short", "\"\xE2\x82\"", 1, 2, INVALID},
        {"four-byte form cut short", "\"\xF0\x9F\x98\"", 1, 2, INVALID},
        {"cut by the end of the text", "\"\xE2\x82", 1, 2, INVALID},
        {"after a valid character", "[\"\xC3\xA9\xFF\"]", 1, 4, INVALID},
        {"after a long plain run", "\"abcdefghijklmnopqrstuvwxyz\xFE\"", 1, 28, INVALID},
        {"Latin-1 text", "{\"L\xE4nge\": 1}", 1, 4, INVALID},
        {"in a line comment", "# \xFF\n1", 1, 3, INVALID},
        {"in a block comment", "1 /* \xC3( */", 1, 6, INVALID},
    };
    expectRejected(rows, std::size(rows));
}

// The terminator that ends each text is not part of its size, and a NUL inside that size is an
// error of its own. So "1." ends too early, but the same text with a counted NUL after the point
// names the NUL, at column 3.
TEST(JsonStandardTest, NulBytesAreRefused)
{
    static const RejectedRow rows[] = {
        {"NUL alone", "\0"sv, 1, 1, "NUL byte in the text"},
        {"NUL in an array", "[\0]"sv, 1, 2, "NUL byte in the text"},
        {"NUL in a string", "\"a\0b\""sv, 1, 3, "NUL byte in the text"},
        {"NUL after a backslash", "\"\\\0\""sv, 1, 3, "NUL byte in the text"},
        {"NUL in a unicode escape", "\"\\u0\0\""sv, 1, 5, "NUL byte in the text"},
        {"NUL after the document", "1\0"sv, 1, 2, "NUL byte in the text"},
        {"NUL after blanks", "[1, \0]"sv, 1, 5, "NUL byte in the text"},
        {"NUL in a comment", "# c\0\n1"sv, 1, 4, "NUL byte in the text"},
        {"NUL in a number", "1.\0"sv, 1, 3, "NUL byte in the text"},
    };
    expectRejected(rows, std::size(rows));
}

TEST(JsonStandardTest, LinesAndColumnsCountAsEditorsDo)
{
    static const RejectedRow rows[] = {
        {"third line", "[1,\n 2,\n x]", 3, 2, "expected a value"},
        {"CR LF is one line end", "[1,\r\n\r\n x]", 3, 2, "expected a value"},
        {"a lone CR ends a line", "[1,\r x]", 2, 2, "expected a value"},
        {"a tab is one column", "[\t\tx]", 1, 4, "expected a value"},
        {"characters, not bytes", "[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\", x]", 1, 9,
         "expected a value"},
        {"the byte-order mark is no column", "\xEF\xBB\xBF x", 1, 2, "expected a value"},
        {"the byte-order mark on line one only", "\xEF\xBB\xBF\n x", 2, 2, "expected a value"},
        {"end of a text without a last line feed", "{\n\"a\":\n[1,\n2", 4, 2,
         "unexpected end of the text"},
        {"end of a text after its line feed", "[\n", 2, 1, "unexpected end of the text"},
        {"line feed in a string on the second line", "[\n  \"abc\n", 2, 7,
         "line break in a string"},
        // in place, the closing quotes and the bytes after these numbers are NULs by then
        {"after texts and numbers that end in place", "{\"a\": \"s\", \"b\": [1, 2 ,3\t], \"c\" 4}",
         1, 33, "expected ':' after a member name"},
        {"after numbers that end lines", "[1\n,2\r\n,3\r, x]", 4, 3, "expected a value"},
        // in place, these strings are decoded over their own bytes, as far as they can be
        {"after strings decoded over themselves",
         "[\"\\u0041\xC3\xA9\\\"b\", \"c\\\"\\u00e9\\u20ac\\ud83d\\ude00\", \"a\\\"b\\nc\", x]", 1,
         58, "expected a value"},
        {"in a string decoded over itself", "\"\\u00e9\\u20ac\xC3\xA9\\\"\\ud83d\\ude00\\q\"", 1,
         29, "invalid escape \\q"},
        {"in a string decoded over itself, where bytes moved from",
         "\"\\t\\t\\t\\t\xC3\xA9\\t\\q\"", 1, 13, "invalid escape \\q"},
        {"in a string no longer decoded over itself", "\"a\\\"\\u00e9\xC3\xA9\\n\\\"\xC3\xA9\\x\"",
         1, 17, "invalid escape \\x"},
        {"after a number before a comment", "{\"a\":1/*c*/ x}", 1, 13,
         "expected ',' or '}' after an object member"},
    };
    expectRejected(rows, std::size(rows));
}

// In place, a text whose escapes decode to no line break is decoded over its own bytes as well.
TEST(JsonStandardTest, TextsWithoutEscapesAreViewsIntoTheText)
{
    std::string text = R"({"plain": "a\nb", "x\u0041": "\u00e9", "y": "z\"\\\/\t"})";
    Recorder copying;
    ASSERT_EQ(parseInto(text, &copying).status, STANDARD_JSON_OK);
    // One letter per name or string in document order. Just the names plain and y have no escape,
    // and these are the first and fifth letters.
    EXPECT_EQ(copying.views, "vcccvc");
    Recorder inPlace;
    ASSERT_EQ(parseInPlaceInto(text, &inPlace).status, STANDARD_JSON_OK);
    // In place the second text, a\nb, is the one still copied, because it decodes to a line break.
    EXPECT_EQ(inPlace.views, "vcvvvv");
    EXPECT_EQ(inPlace.transcript, copying.transcript);
}

// A document whose containers alternate, with a sibling after each closing, so that every
// closing must find the kind of the container around it on the stack of levels.
std::string alternatingDocument(int depth, std::string* transcript)
{
    std::string text;
    std::string closing;
    std::string closingTranscript;
    for (int level = 0; level < depth; ++level) {
        bool object = level % 2 == 1;
        text += object ? "{\"k\":" : "[";
        *transcript += object ? "{ name:\"k\" " : "[ ";
        // The closing is put in front of those collected so far, because the container opened last
        // has to close first.
        closing = (object ? ",\"s\":0}" : ",1]") + closing;
        closingTranscript = (object ? " name:\"s\" num:0 }" : " num:1 ]") + closingTranscript;
    }
    text += "null" + closing;
    *transcript += "null" + closingTranscript;
    return text;
}

TEST(JsonStandardTest, DeepNestingNeedsNoCallStack)
{
    // The depths lie just below, at and just above 64 and 1024, with one far beyond, so that a
    // mistake in finding a container's kind at such a boundary gives a wrong transcript. After a
    // closing, an array read as an object would refuse the plain 1 that follows.
    for (int depth : {1, 63, 64, 65, 1023, 1024, 1025, 5000}) {
        SCOPED_TRACE(depth);
        std::string expected;
        std::string text = alternatingDocument(depth, &expected);
        Recorder recorder;
        ASSERT_EQ(parseInto(text, &recorder).status, STANDARD_JSON_OK);
        EXPECT_EQ(recorder.transcript, expected);
    }

    // A parser that called itself for each level would need this many stack frames at once. Here
    // the containers are all of one kind, and the depth counters stand in for a comparison of the
    // long transcript.
    constexpr size_t LEVELS = 100000;
    for (bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "objects" : "arrays");
        std::string text;
        for (size_t level = 0; level < LEVELS; ++level) {
            text += objects ? "{\"a\":" : "[";
        }
        text += "0" + std::string(LEVELS, objects ? '}' : ']');
        Recorder recorder;
        StandardJsonOutcome outcome = parseInto(text, &recorder);
        EXPECT_EQ(outcome.status, STANDARD_JSON_OK);
        EXPECT_EQ(recorder.deepest, LEVELS);
        // Together with the maximum above this shows that as many containers were closed as were
        // opened.
        EXPECT_EQ(recorder.depth, 0U);
    }
}

// The text consists of openings alone, so the storage for levels grows to its largest just before
// the parse fails at the end. The allocation count taken before and after shows that this error
// path releases it.
TEST(JsonStandardTest, TenMegabytesOfOpenBracketsEndClearly)
{
    constexpr size_t LENGTH = size_t{10} << 20;
    std::string text(LENGTH, '[');
    // All callbacks are null, so nothing is recorded for the ten million openings.
    StandardJsonSink sink{};
    long before = outstandingAllocations();
    StandardJsonOutcome outcome = parseStandardJson(text.c_str(), text.size(), &sink);
    EXPECT_EQ(outcome.status, STANDARD_JSON_INVALID);
    EXPECT_EQ(outcome.error, JSON_ERR_UNEXPECTED_END);
    EXPECT_EQ(outcome.line, 1U);
    // Columns count from 1 and offsets from 0, so the same place past the last byte is LENGTH + 1
    // here and LENGTH below.
    EXPECT_EQ(outcome.column, LENGTH + 1);
    EXPECT_EQ(outcome.offset, LENGTH);
    EXPECT_EQ(outstandingAllocations(), before);
}

// With an empty sink the parser still has to check the whole document. The first text contains
// every kind of value and an escape in both a name and a string; the second shows that errors keep
// their place, the 2 without a comma being the tenth character.
TEST(JsonStandardTest, CallbacksMayBeLeftOut)
{
    StandardJsonSink sink{};
    std::string text = R"({"a\n": [true, false, null, "s\t", -1.5e3, {}, []]})";
    EXPECT_EQ(parseStandardJson(text.c_str(), text.size(), &sink).status, STANDARD_JSON_OK);
    std::string broken = R"({"a": [1 2]})";
    StandardJsonOutcome outcome = parseStandardJson(broken.c_str(), broken.size(), &sink);
    EXPECT_EQ(outcome.status, STANDARD_JSON_INVALID);
    EXPECT_EQ(outcome.column, 10U);
}

// Every event kind, and a decoded string so that the scratch storage is there to release.
constexpr char EVERY_EVENT[] = R"({"n\u00e9": [true, false, null, "s\t", 1, {}], "x": "y"})";

TEST(JsonStandardTest, SinkRefusingAnEventEndsTheParseAsOutOfMemory)
{
    // A first run without refusal finds out how many events there are, 14 for this document, so
    // the loop below covers each of them even if the document is changed.
    Recorder all;
    ASSERT_EQ(parseInto(EVERY_EVENT, &all).status, STANDARD_JSON_OK);
    for (long refuseAt = 1; refuseAt <= all.events; ++refuseAt) {
        SCOPED_TRACE(refuseAt);
        long before = outstandingAllocations();
        Recorder recorder;
        recorder.refuseAt = refuseAt;
        StandardJsonOutcome outcome = parseInto(EVERY_EVENT, &recorder);
        // The sink can say no more than false, and the parser reports that as lack of memory, with
        // an empty reason, although no allocation failed here.
        EXPECT_EQ(outcome.status, STANDARD_JSON_NO_MEMORY);
        EXPECT_EQ(recorder.events, refuseAt) << "an event came after the refusal";
        EXPECT_STREQ(outcome.reason, "");
        EXPECT_EQ(outstandingAllocations(), before);
    }
}

// Fails the first allocation of a parse, then the second, and so on, until a run needs fewer
// allocations than the number set. Each run that was hit must report lack of memory and release
// what it held; the first run that was not hit must match an undisturbed parse.
TEST(JsonStandardTest, ExhaustedMemoryEndsTheParseAndLeavesNothing)
{
    // deeper than the levels kept in the parser record, and decoded strings long enough to
    // make the scratch storage grow twice; the second document fails after all that
    std::string deep;
    for (int level = 0; level < 3000; ++level) {
        deep += level % 2 == 0 ? "[" : "{\"k\":";
    }
    std::string escaped;
    for (int i = 0; i < 300; ++i) {
        // Each round is ten bytes of text and decodes to five, so the string reaches 1500 decoded
        // bytes.
        escaped += "ab\\n\\u00e9";
    }
    std::string closing;
    // Closes from the innermost level outwards, with the same even and odd rule as the openings.
    // Level 2999 is an object, so the first closing is a brace.
    for (int level = 3000 - 1; level >= 0; --level) {
        closing += level % 2 == 0 ? "]" : "}";
    }
    std::string valid = deep + "\"" + escaped + "\"" + closing;
    // The stray x comes after the complete document, so this error is met when the storage has
    // already reached its full size.
    std::string invalid = deep + "\"" + escaped + "\"" + closing + "x";
    for (const std::string* text : {&valid, &invalid}) {
        SCOPED_TRACE(text == &valid ? "valid" : "invalid");
        Recorder complete;
        StandardJsonOutcome expected = parseInto(*text, &complete);
        for (long n = 1;; ++n) {
            SCOPED_TRACE(n);
            long before = outstandingAllocations();
            failAllocation(n);
            Recorder recorder;
            StandardJsonOutcome outcome = parseInto(*text, &recorder);
            // The answer is read before failAllocation(0) is called, and the setting is withdrawn
            // before the checks, so that it cannot reach into the next parse.
            bool injected = allocationFailureInjected();
            failAllocation(0);
            EXPECT_EQ(outstandingAllocations(), before);
            if (!injected) {
                EXPECT_EQ(outcome.status, expected.status);
                EXPECT_EQ(recorder.transcript, complete.transcript);
                // A run that is not hit for n above 3 means that at least three earlier runs were
                // each stopped by a failed allocation.
                EXPECT_GT(n, 3) << "the stack and the scratch storage grew";
                break;
            }
            // ASSERT leaves the test on a wrong status. This holds for the invalid text too: its
            // syntax error must not be reported when memory ran out before the x was reached.
            ASSERT_EQ(outcome.status, STANDARD_JSON_NO_MEMORY);
        }
    }
}

}  // namespace
