// The event parsers behind one interface, with handlers that do nothing and handlers that sum.
#include "event_parsers.h"

#include "json_standard.h"
#include "peer_readers.h"

#include <rapidjson/reader.h>

#include <cstdio>
#include <string>

namespace {

bool ignoreEvent(void*)
{
    return true;
}

bool ignoreText(void*, const char*, size_t)
{
    return true;
}

// The slots are filled by position, so this list must follow the field order of StandardJsonSink.
// The leading null is userData, which the idle handlers do not look at.
const StandardJsonSink IDLE_SINK = {nullptr,     ignoreEvent, ignoreEvent, ignoreEvent,
                                    ignoreEvent, ignoreText,  ignoreText,  ignoreText,
                                    ignoreEvent, ignoreEvent, ignoreEvent};

// Serves numbers and string values alike, so 1.5 and "1.5" add the same amount. userData must
// point to a Checksum.
bool sumText(void* userData, const char* text, size_t length)
{
    // The copy ends the text at length with the NUL that readCNumber needs to know where to stop.
    static_cast<Checksum*>(userData)->addValue(readCNumber(std::string(text, length).c_str()));
    return true;
}

// BaseReaderHandler forwards each event that a handler does not define to Default, so this one
// method covers them all.
struct IdleHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, IdleHandler> {
    bool Default()
    {
        return true;
    }
};

// RapidJSON converts the numbers itself; the generated ones convert exactly either way.
struct SumHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SumHandler> {
    // Not owned: the Checksum must outlive the handler.
    Checksum* sum;  // where the values go

    explicit SumHandler(Checksum* into) : sum(into) {}
    // Reached by null, booleans and the starts and ends of objects and arrays, none of which add
    // to the sum.
    bool Default()
    {
        return true;
    }
    // RapidJSON picks the callback by sign and size: -7 arrives here, 7 in Uint, 5000000000 in
    // Uint64. All are widened to double, so the sum is over the same type as in sumText.
    bool Int(int value)
    {
        return add(static_cast<double>(value));
    }
    bool Uint(unsigned value)
    {
        return add(static_cast<double>(value));
    }
    bool Int64(int64_t value)
    {
        return add(static_cast<double>(value));
    }
    bool Uint64(uint64_t value)
    {
        return add(static_cast<double>(value));
    }
    bool Double(double value)
    {
        return add(value);
    }
    bool Key(const char*, rapidjson::SizeType, bool)
    {
        return true;
    }  // by default a String
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return add(readCNumber(std::string(text, length).c_str()));
    }
    // Returning false would make the Reader stop with a termination error.
    bool add(double value)
    {
        sum->addValue(value);
        return true;
    }
};

bool parseOurs(const FileText& text, const StandardJsonSink* sink, const char* file)
{
    StandardJsonOutcome outcome = parseStandardJson(text.bytes.get(), text.length, sink);
    if (outcome.status != STANDARD_JSON_OK) {
        std::fprintf(stderr, "kvbench: %s:%zu:%zu: %s\n", file, outcome.line, outcome.column,
                     outcome.status == STANDARD_JSON_NO_MEMORY ? "out of memory" : outcome.reason);
        return false;
    }
    return true;
}

template <typename Handler>
bool parseRapid(const FileText& text, Handler* handler, const char* file)
{
    rapidjson::Reader reader;
    // The stream takes no length: it reads up to the first NUL, so the file text must end with
    // one.
    rapidjson::StringStream stream(text.bytes.get());
    if (reader.Parse(stream, *handler).IsError()) {
        std::fprintf(stderr, "kvbench: RapidJSON's SAX reader failed on %s\n", file);
        return false;
    }
    return true;
}

}  // namespace

const char* nameEventParser(EventParser parser)
{
    switch (parser) {
    case EVENTS_OURS: return "ours";
    case EVENTS_RAPIDJSON_SAX: return "rapidjson_sax";
    }
    return "?";
}

size_t parseEvents(EventParser parser, const char* file)
{
    // The file is read inside the call, so a benchmark that times parseEvents times the reading
    // too.
    FileText text = readFileText(file);
    bool parsed = false;
    if (parser == EVENTS_OURS) {
        parsed = parseOurs(text, &IDLE_SINK, file);
    } else {
        IdleHandler handler;
        parsed = parseRapid(text, &handler, file);
    }
    return parsed ? text.length : 0;
}

// When *parsed is false, the result still holds the values added before the error.
Checksum sumEventValues(EventParser parser, const char* file, bool* parsed)
{
    FileText text = readFileText(file);
    Checksum sum;
    if (parser == EVENTS_OURS) {
        // A copy, so that the shared idle sink stays idle; only string values and numbers are
        // redirected to the sum.
        StandardJsonSink sink = IDLE_SINK;
        sink.userData = &sum;
        sink.onString = sumText;
        sink.onNumber = sumText;
        *parsed = parseOurs(text, &sink, file);
    } else {
        SumHandler handler(&sum);
        *parsed = parseRapid(text, &handler, file);
    }
    return sum;
}
