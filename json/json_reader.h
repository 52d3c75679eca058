// The reader's dialect: the file loader with its comment blanking, and the dotted-path lookup.
// Both return outcomes; the typed reads of both forms on top of them are in json_reads.h.
#pragma once

#include "c_numeric.h"
#include "json_document.h"
#include "json_tree.h"
#include "read_outcome.h"

// Overwrites every comment with spaces up to its line feed, in place. A comment starts at "#"
// or "//" outside double quotes; the text ends at its first NUL. text holds size bytes and a
// NUL after them. Returns the text's length.
size_t blankJsonComments(char* text, size_t size);

// Reads the file whole, blanks its comments and parses it into builder, telling inspector
// (none: nobody) of every event. On OUTCOME_OK builder->root is the root and builder->storage
// holds the tree, which the caller takes over. Otherwise everything is released: the file
// cannot be read, the text never opened an object or array (OUTCOME_CANNOT_PARSE), the scanner
// rejected it (OUTCOME_PARSER_ERROR), or memory ran out.
ReadOutcome loadJsonFile(JsonBuilder* builder, const char* fileName,
                         const JsonInspector* inspector);

// loadJsonFile for a text already read: size bytes at text with a NUL after them, whose
// comments are blanked in place. The text stays the caller's.
ReadOutcome loadJsonText(JsonBuilder* builder, char* text, size_t size,
                         const JsonInspector* inspector);

// Sets *value to the value text that elementPath names below start, which lives as long as
// the tree. OUTCOME_NO_ELEMENT, naming elementPath, when the path names no value;
// OUTCOME_NO_MEMORY when a long path cannot be copied.
ReadOutcome findElementValue(JsonNode* start, const char* elementPath, const char** value);

// Sets *found to whether elementPath names a value or a node below start; OUTCOME_NO_MEMORY
// when a long path cannot be copied, else OUTCOME_DONE.
ReadOutcome hasDialectElement(JsonNode* start, const char* elementPath, bool* found);

// A JSON boolean: text is "true" (*truth 1) or "false" (*truth 0), else false. A string value
// that holds one of the words reads as well, since lookups hand on its text.
bool parseJsonBooleanWord(const char* text, int* truth);
