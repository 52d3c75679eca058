// The peers the readers are measured against: three JSON DOM parsers and a raw INI line loop,
// each timed as the readers are (file read from disk, document built, dropped), and each able
// to read the checked values back so that its checksum can be compared with ours.
#pragma once

#include "bench_inputs.h"

#include <cstddef>
#include <memory>

// The whole file, NUL-terminated, with its length; no zero-filling first.
struct FileText {
    std::unique_ptr<char[]> bytes;  // length bytes and a NUL
    size_t length;                  // without the NUL
};

// Reads file whole, as every peer and the event cases do. Exits when it cannot be read.
FileText readFileText(const char* file);

enum JsonPeer {
    PEER_RAPIDJSON,         // DOM parse of a copy of the file text
    PEER_RAPIDJSON_INSITU,  // DOM parse in the file text itself
    PEER_SIMDJSON,          // DOM parse, a new parser each time
    PEER_NLOHMANN,          // parse of the file text into a json value
};

const char* nameJsonPeer(JsonPeer peer);

// Reads file whole and parses it; returns a figure of the document (its member count) so
// that nothing is optimised away. Exits when the file cannot be read or parsed.
size_t parseWithPeer(JsonPeer peer, const char* file);

// Parses the input's file once more and reads every path of input.paths (sample) and every
// value in the document (every); quoted values convert with strtod_l in the "C" locale.
void checkWithPeer(JsonPeer peer, const JsonInput& input, Checksum* sample, Checksum* every);

// The common case of a small file: reads it whole, parses it with RapidJSON's DOM and reads
// the input's numbers and string, as a simulation reads its parameters.
Checksum readParametersWithRapid(const ParameterInput& input);

// POSIX getline on a FILE* and strchr('=') over the file: entries and value lengths.
Checksum scanIniLines(const char* file);

// strtod_l in the "C" locale, whatever the process locale.
double readCNumber(const char* text);
