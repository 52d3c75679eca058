// Fuzz target for the standard JSON parser. Each input is parsed whole, NUL bytes included:
// the sink checks the event stream as it comes (containers balanced, names only directly in
// objects, strings valid UTF-8, numbers by the grammar), the outcome is checked against the
// text, and an accepted input's events, written out again as JSON, must parse to the same
// events. A parse in place must end alike and write only what in_place_writes.h allows; a
// parse without callbacks and one whose sink refuses an event end as they must.
#include "in_place_writes.h"
#include "json_standard.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void stop(const char* what, const std::string& detail = "")
{
    std::fprintf(stderr, "fuzz_standard_json: %s%s\n", what, detail.c_str());
    std::abort();
}

enum EventKind { OBJECT_BEGIN, OBJECT_END, ARRAY_BEGIN, ARRAY_END, NAME, STRING, NUMBER, WORD };

struct Event {
    EventKind kind;    // what came
    std::string text;  // a name's, string's or number's text; the word for WORD
    bool operator==(const Event&) const = default;
};

// What the event stream has shown so far, and the rules its next event must keep.
struct Watch {
    std::vector<Event> events;
    std::vector<bool> open;     // containers open, true for an object, innermost last
    bool nameGiven = false;     // a name came and its value has not
    bool documentDone = false;  // the top-level value is complete
    long refuseAt = 0;          // the event that returns false, counted from 1; 0: none
    bool refused = false;       // that event has come
    std::string_view writable;  // the text of a parse in place; else empty
    std::vector<std::pair<size_t, std::string>> kept;  // of that text: the texts handed on
                                                       // where they lie, by offset
};

// Whether text is UTF-8 by the decoding rule: each sequence gives a code point that needs
// exactly its length, is no surrogate and is at most U+10FFFF.
bool isUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        size_t length = lead < 0x80       ? 1
                        : lead >> 5 == 6  ? 2
                        : lead >> 4 == 14 ? 3
                        : lead >> 3 == 30 ? 4
                                          : 0;
        if (length == 0 || at + length > text.size()) {
            return false;
        }
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            auto next = static_cast<unsigned char>(text[at + i]);
            if (next >> 6 != 2) {
                return false;
            }
            point = point << 6 | (next & 0x3F);
        }
        static const uint32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < LEAST[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        at += length;
    }
    return true;
}

// The number grammar, read part by part.
bool isJsonNumber(std::string_view text)
{
    size_t at = 0;
    auto digits = [&] {
        size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        return at - first;
    };
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    size_t whole = at;
    size_t wholeDigits = digits();
    if (wholeDigits == 0 || (wholeDigits > 1 && text[whole] == '0')) {
        return false;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (digits() == 0) {
            return false;
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return at == text.size();
}

// Every event: none after a refusal or after the document; a value only where one may stand.
bool take(Watch* watch, EventKind kind, std::string text = "")
{
    if (watch->refused) {
        stop("an event came after the sink refused one");
    }
    if (watch->documentDone) {
        stop("an event came after the top-level value");
    }
    bool inObject = !watch->open.empty() && watch->open.back();
    bool closing = kind == OBJECT_END || kind == ARRAY_END;
    if (kind == NAME) {
        if (!inObject || watch->nameGiven) {
            stop("a name came outside an object or right after another name");
        }
        watch->nameGiven = true;
    } else if (closing) {
        if (watch->open.empty() || watch->open.back() != (kind == OBJECT_END)) {
            stop("a container closed that is not the innermost open one");
        }
        if (watch->nameGiven) {
            stop("an object closed after a name without its value");
        }
        watch->open.pop_back();
    } else {
        if (inObject && !watch->nameGiven) {
            stop("a value came in an object without a name");
        }
        watch->nameGiven = false;
        if (kind == OBJECT_BEGIN || kind == ARRAY_BEGIN) {
            watch->open.push_back(kind == OBJECT_BEGIN);
        }
    }
    bool valueDone = kind != NAME && kind != OBJECT_BEGIN && kind != ARRAY_BEGIN;
    if (valueDone && watch->open.empty()) {
        watch->documentDone = true;
    }
    if ((kind == NAME || kind == STRING) && !isUtf8(text)) {
        stop("a name or string is no UTF-8");
    }
    if (kind == NUMBER && !isJsonNumber(text)) {
        stop("a number does not keep the grammar: ", text);
    }
    watch->events.push_back(Event{kind, std::move(text)});
    if (static_cast<long>(watch->events.size()) == watch->refuseAt) {
        watch->refused = true;
        return false;
    }
    return true;
}

bool takeText(void* userData, EventKind kind, const char* text, size_t length)
{
    if (text == nullptr && length > 0) {
        stop("a text came as none");
    }
    auto* watch = static_cast<Watch*>(userData);
    const char* first = watch->writable.data();
    if (length > 0 && text >= first && text < first + watch->writable.size()) {
        if (kind != NUMBER && text[length] != '\0') {
            stop("a text handed on where it lies has no NUL after it");
        }
        if (kind != NUMBER || numberEndsInPlace(text[length])) {
            watch->kept.emplace_back(static_cast<size_t>(text - first), std::string(text, length));
        }
    }
    return take(watch, kind, std::string(text, length));
}

const StandardJsonSink WATCHING_SINK = {
    nullptr,
    [](void* userData) { return take(static_cast<Watch*>(userData), OBJECT_BEGIN); },
    [](void* userData) { return take(static_cast<Watch*>(userData), OBJECT_END); },
    [](void* userData) { return take(static_cast<Watch*>(userData), ARRAY_BEGIN); },
    [](void* userData) { return take(static_cast<Watch*>(userData), ARRAY_END); },
    [](void* userData, const char* text, size_t length) {
        return takeText(userData, NAME, text, length);
    },
    [](void* userData, const char* text, size_t length) {
        return takeText(userData, STRING, text, length);
    },
    [](void* userData, const char* text, size_t length) {
        return takeText(userData, NUMBER, text, length);
    },
    [](void* userData) { return take(static_cast<Watch*>(userData), WORD, "true"); },
    [](void* userData) { return take(static_cast<Watch*>(userData), WORD, "false"); },
    [](void* userData) { return take(static_cast<Watch*>(userData), WORD, "null"); },
};

StandardJsonOutcome parseWatched(std::string_view text, Watch* watch)
{
    StandardJsonSink sink = WATCHING_SINK;
    sink.userData = watch;
    return parseStandardJson(text.data(), text.size(), &sink);
}

StandardJsonOutcome parseWatchedInPlace(char* text, size_t length, Watch* watch)
{
    watch->writable = std::string_view(text, length);
    StandardJsonSink sink = WATCHING_SINK;
    sink.userData = watch;
    return parseStandardJsonInPlace(text, length, &sink);
}

void checkOutcome(std::string_view text, const StandardJsonOutcome& outcome, const Watch& watch)
{
    if (outcome.status == STANDARD_JSON_NO_MEMORY) {
        stop("out of memory on a small input with a sink that refuses nothing");
    }
    if (outcome.status == STANDARD_JSON_OK) {
        if (outcome.error != JSON_ERR_NONE || outcome.reason[0] != '\0') {
            stop("an accepted text came with an error");
        }
        if (!watch.documentDone) {
            stop("an accepted text delivered no complete value");
        }
        return;
    }
    if (outcome.status != STANDARD_JSON_INVALID || outcome.error == JSON_ERR_NONE ||
        outcome.reason[0] == '\0' ||
        std::memchr(outcome.reason, '\0', sizeof outcome.reason) == nullptr) {
        stop("a refused text came without its error and reason");
    }
    if (outcome.offset > text.size()) {
        stop("the error lies beyond the text");
    }
    // the way an editor shows it
    in_place_writes::Place place = in_place_writes::placesOf(text)[outcome.offset];
    if (outcome.line != place.line || outcome.column != place.column) {
        stop("the error's line or column is not the place of its offset: ",
             std::to_string(outcome.line) + ":" + std::to_string(outcome.column) + " against " +
                 std::to_string(place.line) + ":" + std::to_string(place.column));
    }
    // only these two lie at the end; the others at a byte of the text that they name
    bool atEnd = outcome.offset == text.size();
    if (atEnd !=
        (outcome.error == JSON_ERR_UNEXPECTED_END || outcome.error == JSON_ERR_EMPTY_DOCUMENT)) {
        stop("an error lies at the end of the text that is no unexpected end, or the other way");
    }
    if (outcome.error == JSON_ERR_EMPTY_DOCUMENT && !watch.events.empty()) {
        stop("an empty document delivered events");
    }
    char byte = atEnd ? '\0' : text[outcome.offset];
    if ((outcome.error == JSON_ERR_NUL_BYTE && byte != '\0') ||
        (outcome.error == JSON_ERR_UNTERMINATED_STRING && byte != '"') ||
        (outcome.error == JSON_ERR_UNTERMINATED_COMMENT && byte != '/') ||
        (outcome.error == JSON_ERR_INVALID_ESCAPE && byte != '\\') ||
        (outcome.error == JSON_ERR_LEADING_ZERO && byte != '0')) {
        stop("an error lies at a byte that cannot have caused it: ", outcome.reason);
    }
}

void appendQuoted(std::string* out, const std::string& text)
{
    *out += '"';
    for (char character : text) {
        auto byte = static_cast<unsigned char>(character);
        if (byte == '"' || byte == '\\') {
            *out += '\\';
            *out += character;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            *out += escape;
        } else {
            *out += character;
        }
    }
    *out += '"';
}

// The events as a JSON text of their own.
std::string serialise(const std::vector<Event>& events)
{
    std::string out;
    bool needComma = false;
    for (const Event& event : events) {
        bool closing = event.kind == OBJECT_END || event.kind == ARRAY_END;
        if (needComma && !closing) {
            out += ',';
        }
        switch (event.kind) {
        case OBJECT_BEGIN: out += '{'; break;
        case OBJECT_END: out += '}'; break;
        case ARRAY_BEGIN: out += '['; break;
        case ARRAY_END: out += ']'; break;
        case NAME:
            appendQuoted(&out, event.text);
            out += ':';
            break;
        case STRING: appendQuoted(&out, event.text); break;
        case NUMBER:
        case WORD: out += event.text; break;
        }
        needComma = event.kind != OBJECT_BEGIN && event.kind != ARRAY_BEGIN && event.kind != NAME;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // a block of exactly the text and its NUL, so that a read past the NUL is caught
    std::unique_ptr<char[]> buffer(new char[size + 1]);
    if (size > 0) {
        std::memcpy(buffer.get(), data, size);
    }
    buffer[size] = '\0';
    std::string_view text(buffer.get(), size);
    Watch watch;
    StandardJsonOutcome outcome = parseWatched(text, &watch);
    checkOutcome(text, outcome, watch);

    // in place: the same outcome and events; once accepted, every text handed on where it
    // lies still so and NUL-terminated, and no byte written but as in_place_writes allows
    std::unique_ptr<char[]> copy(new char[size + 1]);
    std::memcpy(copy.get(), buffer.get(), size + 1);
    Watch inPlace;
    StandardJsonOutcome inPlaceOutcome = parseWatchedInPlace(copy.get(), size, &inPlace);
    if (inPlaceOutcome.status != outcome.status || inPlaceOutcome.offset != outcome.offset ||
        inPlaceOutcome.error != outcome.error || inPlaceOutcome.line != outcome.line ||
        inPlaceOutcome.column != outcome.column ||
        std::strcmp(inPlaceOutcome.reason, outcome.reason) != 0 || inPlace.events != watch.events) {
        stop("a parse in place ended otherwise");
    }
    if (outcome.status == STANDARD_JSON_OK) {
        std::string_view written(copy.get(), size);
        for (const auto& [offset, kept] : inPlace.kept) {
            if (written.compare(offset, kept.size(), kept) != 0 ||
                copy[offset + kept.size()] != '\0') {
                stop("a text handed on where it lies no longer reads so: ", kept);
            }
        }
        std::string fault = in_place_writes::faultOfWrites(text, written);
        if (!fault.empty()) {
            stop("a parse in place wrote amiss: ", fault);
        }
    }

    // the callbacks change nothing of the outcome
    StandardJsonSink silent{};
    StandardJsonOutcome silentOutcome = parseStandardJson(text.data(), text.size(), &silent);
    if (silentOutcome.status != outcome.status || silentOutcome.offset != outcome.offset ||
        silentOutcome.error != outcome.error) {
        stop("a parse without callbacks ended otherwise");
    }
    if (outcome.status != STANDARD_JSON_OK) {
        return 0;
    }

    std::string again = serialise(watch.events);
    Watch second;
    StandardJsonOutcome secondOutcome = parseWatched(again, &second);
    if (secondOutcome.status != STANDARD_JSON_OK) {
        stop("the events written out as JSON do not parse: ", secondOutcome.reason);
    }
    if (second.events != watch.events) {
        stop("the events written out as JSON parse to other events: ", again);
    }

    // a refusal ends the parse at once, as out of memory
    Watch refusing;
    refusing.refuseAt = static_cast<long>(size % watch.events.size()) + 1;
    if (parseWatched(text, &refusing).status != STANDARD_JSON_NO_MEMORY ||
        static_cast<long>(refusing.events.size()) != refusing.refuseAt) {
        stop("a refused event did not end the parse as out of memory");
    }
    return 0;
}
