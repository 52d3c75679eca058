// The JSON reader behind the KV_JsonReader handle: the file loader with its comment blanking,
// and the dotted-path lookup.
#pragma once

#include "c_numeric.h"
#include "json_tree.h"

struct JsonHandle {
    char* fileName;               // copy of the name given to create; names the file in messages
    JsonNode* root;               // the document tree, in storage; never none in a returned handle
    NumericLocale numericLocale;  // "C" numeric conventions for every conversion, owned
    HandleStorage storage;           // the tree's records and strings, owned
};

// Overwrites every comment with spaces up to its line feed, in place. A comment starts at "#"
// or "//" outside double quotes; the text ends at its first NUL. text holds size bytes and a
// NUL after them. Returns the text's length.
size_t blankJsonComments(char* text, size_t size);

// Reads the file whole, blanks its comments and parses it; returns the root, or none when the
// text never opened an object or array. The tree then lies in builder->storage.
// Reports an unreadable file, a parse error and exhausted memory, after releasing everything
// it allocated.
JsonNode* loadJsonFile(JsonBuilder* builder, const char* fileName);

// The value text that elementPath names below start; every failure is reported inside.
const char* findElementValue(JsonNode* start, const char* elementPath, const char* fileName);
