// Event parsers, timed without a document: our standard JSON parser and RapidJSON's SAX
// reader, each reading the file itself and handing every event to handlers that do nothing, or,
// for the check, to handlers that sum every value.
#pragma once

#include "bench_inputs.h"

#include <cstddef>

enum EventParser {
    EVENTS_OURS,           // parseStandardJson, a callback per event
    EVENTS_RAPIDJSON_SAX,  // rapidjson::Reader over a copy of the file text
};

const char* nameEventParser(EventParser parser);

// Reads file whole and parses it with handlers that do nothing; returns the text's length, or
// 0 with the reason on standard error when it is no JSON document.
size_t parseEvents(EventParser parser, const char* file);

// Parses file and sums every value: numbers, and string values as strtod_l reads them in the
// "C" locale; names are not values. Sets *parsed to whether the parse succeeded.
Checksum sumEventValues(EventParser parser, const char* file, bool* parsed);
