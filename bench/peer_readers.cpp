// The peer parsers behind one interface: parse a file for timing, or parse it and read the
// checked values back; and the raw INI line loop.
#include "peer_readers.h"

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace {

// Ends the process with exit status 2. Callers rely on it not returning: after a failed check they
// go straight on to use the handle or the parsed root without another test.
[[noreturn]] void failPeer(const char* what, const char* file)
{
    std::fprintf(stderr, "kvbench: %s failed on %s\n", what, file);
    std::exit(2);
}

}  // namespace

// Finds the size by seeking to the end, then reads the whole file in one call. A terminating zero
// follows the data but is not counted in length, so the buffer serves both parsers that take a
// length and those that stop at the zero.
FileText readFileText(const char* file)
{
    FILE* handle = std::fopen(file, "rb");
    if (handle == nullptr || std::fseek(handle, 0, SEEK_END) != 0) {
        failPeer("reading", file);
    }
    long size = std::ftell(handle);
    std::fseek(handle, 0, SEEK_SET);
    // One byte more than the file size leaves room for the terminator written after the read.
    FileText text{std::unique_ptr<char[]>(new char[static_cast<size_t>(size) + 1]),
                  static_cast<size_t>(size)};
    // A short read counts as a failure, so no caller gets a partly filled buffer.
    if (std::fread(text.bytes.get(), 1, text.length, handle) != text.length) {
        failPeer("reading", file);
    }
    std::fclose(handle);
    text.bytes[text.length] = '\0';
    return text;
}

namespace {

// Splits at each dot: for "a.b", start runs 0, 2, 4 and gives "a" and "b". The views point into
// path, so path must outlive the result. Keys that contain a dot themselves cannot be addressed.
std::vector<std::string_view> splitPath(const std::string& path)
{
    std::vector<std::string_view> segments;
    size_t start = 0;
    // With <=, a trailing dot still yields a last, empty segment: for "a." start is 2, equal to
    // the size, and one more round runs.
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos) {
            dot = path.size();
        }
        segments.emplace_back(path.data() + start, dot - start);
        start = dot + 1;
    }
    return segments;
}

// RapidJSON: numbers are doubles or integers, quoted values are strings.
void addRapidValue(const rapidjson::Value& value, Checksum* checksum)
{
    if (value.IsNumber()) {
        // GetDouble also converts integers; beyond 2^53 they may round, as 9007199254740993
        // becomes 9007199254740992.
        checksum->addValue(value.GetDouble());
    } else if (value.IsString()) {
        checksum->addValue(readCNumber(value.GetString()));
    }
}

// Visits containers depth first and hands only leaves to addRapidValue. A root that is itself a
// scalar takes the last branch.
void walkRapid(const rapidjson::Value& value, Checksum* every)
{
    if (value.IsObject()) {
        for (const auto& member : value.GetObject()) {
            walkRapid(member.value, every);
        }
    } else if (value.IsArray()) {
        for (const auto& element : value.GetArray()) {
            walkRapid(element, every);
        }
    } else {
        addRapidValue(value, every);
    }
}

// Follows one object member per segment and returns null on a miss. Arrays are not indexed, so a
// path cannot lead through one. The result points into root's document and lives no longer than
// it.
const rapidjson::Value* findRapid(const rapidjson::Value& root, const std::string& path)
{
    const rapidjson::Value* at = &root;
    for (std::string_view segment : splitPath(path)) {
        auto length = static_cast<rapidjson::SizeType>(segment.size());
        // A segment has no terminator of its own, so the key is passed with its length; StringRef
        // refers to the characters without copying them.
        rapidjson::Value name(rapidjson::StringRef(segment.data(), length));
        auto member = at->IsObject() ? at->FindMember(name) : at->MemberEnd();
        if (!at->IsObject() || member == at->MemberEnd()) {
            return nullptr;
        }
        at = &member->value;
    }
    return at;
}

// Fills two checksums: sample gets the values at the listed paths, in list order, and every gets
// all leaves. A path that is not found adds nothing to sample.
void checkRapid(const rapidjson::Document& document, const JsonInput& input, Checksum* sample,
                Checksum* every)
{
    for (const std::string& path : input.paths) {
        const rapidjson::Value* at = findRapid(document, path);
        if (at != nullptr) {
            addRapidValue(*at, sample);
        }
    }
    walkRapid(document, every);
}

// simdjson: the same reading over its tape.
void addSimdValue(simdjson::dom::element value, Checksum* checksum)
{
    switch (value.type()) {
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
    // The three number types share one conversion to double, which matches GetDouble in the
    // RapidJSON reader.
    case simdjson::dom::element_type::DOUBLE: checksum->addValue(double(value)); break;
    case simdjson::dom::element_type::STRING:
        checksum->addValue(readCNumber(value.get_c_str().value()));
        break;
    default: break;
    }
}

void walkSimd(simdjson::dom::element value, Checksum* every)
{
    if (value.is_object()) {
        for (auto field : simdjson::dom::object(value)) {
            walkSimd(field.value, every);
        }
    } else if (value.is_array()) {
        for (auto element : simdjson::dom::array(value)) {
            walkSimd(element, every);
        }
    } else {
        addSimdValue(value, every);
    }
}

void checkSimd(simdjson::dom::element root, const JsonInput& input, Checksum* sample,
               Checksum* every)
{
    for (const std::string& path : input.paths) {
        simdjson::dom::element at = root;
        bool found = true;
        for (std::string_view segment : splitPath(path)) {
            // The lookup reports an error both for a missing key and for a value that is not an
            // object, so one test covers both. On success it moves at down one level.
            if (at[segment].get(at) != simdjson::SUCCESS) {
                found = false;
                break;
            }
        }
        if (found) {
            addSimdValue(at, sample);
        }
    }
    walkSimd(root, every);
}

// nlohmann/json: numbers of three kinds, all readable as double.
void addNlohmannValue(const nlohmann::json& value, Checksum* checksum)
{
    if (value.is_number()) {
        checksum->addValue(value.get<double>());
    } else if (value.is_string()) {
        checksum->addValue(readCNumber(value.get_ref<const std::string&>().c_str()));
    }
}

void walkNlohmann(const nlohmann::json& value, Checksum* every)
{
    // is_structured covers objects and arrays, and iterating an object yields its values. With the
    // default map, members come in key order, not file order.
    if (value.is_structured()) {
        for (const auto& element : value) {
            walkNlohmann(element, every);
        }
    } else {
        addNlohmannValue(value, every);
    }
}

void checkNlohmann(const nlohmann::json& root, const JsonInput& input, Checksum* sample,
                   Checksum* every)
{
    for (const std::string& path : input.paths) {
        const nlohmann::json* at = &root;
        for (std::string_view segment : splitPath(path)) {
            auto member = at->is_object() ? at->find(std::string(segment)) : at->end();
            // For anything but an object, member was set to end() above, so this single test also
            // catches a path that runs into a scalar or an array.
            if (member == at->end()) {
                at = nullptr;
                break;
            }
            at = &*member;
        }
        if (at != nullptr) {
            addNlohmannValue(*at, sample);
        }
    }
    walkNlohmann(root, every);
}

}  // namespace

const char* nameJsonPeer(JsonPeer peer)
{
    switch (peer) {
    case PEER_RAPIDJSON: return "rapidjson";
    case PEER_RAPIDJSON_INSITU: return "rapidjson_insitu";
    case PEER_SIMDJSON: return "simdjson";
    case PEER_NLOHMANN: return "nlohmann";
    }
    // Reached only by a value that has no case above.
    return "?";
}

// Loads and parses the file and returns the number of top-level entries. Reading the file is part
// of the work in each case, since simdjson's load reads it as well.
size_t parseWithPeer(JsonPeer peer, const char* file)
{
    switch (peer) {
    case PEER_RAPIDJSON: {
        FileText text = readFileText(file);
        rapidjson::Document document;
        document.Parse(text.bytes.get(), text.length);
        // MemberCount requires an object, so any other root is rejected together with parse
        // errors.
        if (document.HasParseError() || !document.IsObject()) {
            failPeer("RapidJSON", file);
        }
        return document.MemberCount();
    }
    case PEER_RAPIDJSON_INSITU: {
        FileText text = readFileText(file);
        rapidjson::Document document;
        // Parses inside the buffer and overwrites it: strings are decoded in place and the
        // document points at them. No length is passed, so the terminator from readFileText marks
        // the end. text is declared before document and is therefore destroyed after it.
        document.ParseInsitu(text.bytes.get());
        if (document.HasParseError() || !document.IsObject()) {
            failPeer("RapidJSON in situ", file);
        }
        return document.MemberCount();
    }
    case PEER_SIMDJSON: {
        simdjson::dom::parser parser;
        simdjson::dom::object root;
        if (parser.load(file).get(root) != simdjson::SUCCESS) {
            failPeer("simdjson", file);
        }
        return root.size();
    }
    case PEER_NLOHMANN: {
        FileText text = readFileText(file);
        nlohmann::json root =
            nlohmann::json::parse(text.bytes.get(), text.bytes.get() + text.length, nullptr, false);
        if (root.is_discarded()) {
            failPeer("nlohmann/json", file);
        }
        return root.size();
    }
    }
    return 0;
}

// Parses as parseWithPeer does, but accepts any root type and passes the tree to the matching
// check function. The checks run inside each case because the tree dies with its parser, document
// or buffer at the closing brace.
void checkWithPeer(JsonPeer peer, const JsonInput& input, Checksum* sample, Checksum* every)
{
    const char* file = input.file.c_str();
    switch (peer) {
    case PEER_RAPIDJSON:
    case PEER_RAPIDJSON_INSITU: {
        FileText text = readFileText(file);
        rapidjson::Document document;
        if (peer == PEER_RAPIDJSON) {
            document.Parse(text.bytes.get(), text.length);
        } else {
            document.ParseInsitu(text.bytes.get());
        }
        if (document.HasParseError()) {
            failPeer("RapidJSON", file);
        }
        checkRapid(document, input, sample, every);
        break;
    }
    case PEER_SIMDJSON: {
        // The parser owns the parsed document and elements are only handles into it, so it has to
        // stay alive until checkSimd returns.
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.load(file).get(root) != simdjson::SUCCESS) {
            failPeer("simdjson", file);
        }
        checkSimd(root, input, sample, every);
        break;
    }
    case PEER_NLOHMANN: {
        FileText text = readFileText(file);
        nlohmann::json root =
            nlohmann::json::parse(text.bytes.get(), text.bytes.get() + text.length, nullptr, false);
        if (root.is_discarded()) {
            failPeer("nlohmann/json", file);
        }
        checkNlohmann(root, input, sample, every);
        break;
    }
    }
}

Checksum readParametersWithRapid(const ParameterInput& input)
{
    FileText text = readFileText(input.file.c_str());
    rapidjson::Document document;
    document.Parse(text.bytes.get(), text.length);
    Checksum sum;
    if (document.HasParseError()) {
        // A parse error returns the checksum with nothing added, instead of ending the process as
        // the readers above do.
        return sum;
    }
    for (const std::string& path : input.numberPaths) {
        const rapidjson::Value* at = findRapid(document, path);
        // Each path adds exactly one value, with 0.0 for a missing one. Unlike addRapidValue, a
        // quoted number also counts as 0.0 here.
        sum.addValue(at != nullptr && at->IsNumber() ? at->GetDouble() : 0.0);
    }
    const rapidjson::Value* name = findRapid(document, input.stringPath);
    sum.addLength(name != nullptr && name->IsString() ? name->GetStringLength() : 0);
    return sum;
}

// Adds the length of the value on each line that has an equals sign. For "rate = 2.50" the line is
// 11 long, the value starts at index 7, and 4 is added.
Checksum scanIniLines(const char* file)
{
    FILE* in = std::fopen(file, "rb");
    if (in == nullptr) {
        failPeer("reading", file);
    }
    Checksum lines;
    char* line = nullptr;  // getline's buffer, grown by getline and freed here
    size_t capacity = 0;
    ssize_t length = 0;
    while ((length = getline(&line, &capacity, in)) != -1) {
        // The last line may lack a line feed, so it is removed only where present.
        if (length > 0 && line[length - 1] == '\n') {
            line[--length] = '\0';  // a value's length leaves the line feed out
        }
        if (length == 0 || line[0] == '[') {
            continue;
        }
        // The first equals sign separates key from value; later ones belong to the value.
        const char* equals = std::strchr(line, '=');
        if (equals == nullptr) {
            continue;
        }
        const char* value = equals + 1;
        // The terminator stops this loop too, so a value of blanks only gives length 0.
        while (*value == ' ' || *value == '\t') {
            ++value;
        }
        lines.addLength(static_cast<size_t>(length - (value - line)));
    }
    std::free(line);
    std::fclose(in);
    return lines;
}

// Reads a leading number with a point as decimal separator, whatever locale the process has set.
// Text after the number is ignored, and text that starts with no number gives 0.
double readCNumber(const char* text)
{
    // Created on the first call and kept for the life of the process, so later calls pay only for
    // the conversion.
    static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, nullptr, locale);
}
