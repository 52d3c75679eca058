// The standard JSON document: the values of a standard JSON text as records in a handle's
// storage, built from the standard parser's events, and its lookups by dotted path with
// element indices or by JSON Pointer. Loading and lookups return outcomes; the exports report.
#pragma once

#include "handle_storage.h"
#include "json_standard.h"
#include "read_outcome.h"

#include <cstdint>

enum StandardKind : int32_t {
    STANDARD_STRING,
    STANDARD_NUMBER,
    STANDARD_TRUE,
    STANDARD_FALSE,
    STANDARD_NULL,
    STANDARD_OBJECT,
    STANDARD_ARRAY,
};

struct StandardMember;

// One value. A file holds at most 2^31 - 1 bytes, so every length and count fits 32 bits.
struct StandardValue {
    StandardKind kind;  // which of the fields below it uses
    uint32_t length;    // string: its decoded bytes (NUL bytes among them); number: its text's
                        // bytes; object: its members; array: its elements; else 0
    union {
        const char* text;         // string, number: NUL-terminated after length bytes
        StandardMember* members;  // object: in document order, a name given twice with
                                  // both (the last one counts); none when empty. An object
                                  // of many members has an index of its names after them
        StandardValue* elements;  // array: in document order; none when empty
    };
};

struct StandardMember {
    const char* name;     // decoded, NUL-terminated after nameLength bytes; may hold NUL bytes
    uint32_t nameHash;    // in an object with an index nameHashOf the name, in a smaller one a
                          // cheaper fingerprint of it: most comparisons end with it
    uint32_t nameLength;  // bytes of name before its terminator
    StandardValue value;
};

// A document being loaded or loaded: its values and strings lie in storage (a text parsed in
// place among them).
struct StandardDocument {
    StandardValue root;                      // the value the text is
    HandleStorage storage;                   // every record and string of the document, owned
    char reason[STANDARD_JSON_REASON_SIZE];  // why the text is no JSON document, for the
                                             // outcome's subject; empty otherwise
};

// The hash of a member's name by which its object's index places it; tests build names that
// share it.
uint32_t nameHashOf(const char* text, size_t length);

// The most objects and arrays a document may have open at once, so that its load takes memory
// within a small multiple of its text's size; the message of OUTCOME_TOO_DEEP names it.
constexpr size_t STANDARD_DOCUMENT_MAX_DEPTH = 1000;

// Parses the length bytes at text (text[length] == 0) into document. On OUTCOME_OK the caller
// takes over document->storage. OUTCOME_NOT_JSON with line, column and the reason (in
// document->reason) when the text is no JSON document (a UTF-16 or UTF-32 text among them);
// OUTCOME_TOO_DEEP when more than STANDARD_DOCUMENT_MAX_DEPTH levels are open at once, at the
// first level too many; OUTCOME_NO_MEMORY when memory runs out. On failure everything is
// released.
ReadOutcome parseStandardDocument(StandardDocument* document, const char* text, size_t length);

// parseStandardDocument on a text it may write into (as parseStandardJsonInPlace does), whose
// names, strings and numbers stay where they lie where they can: on OUTCOME_OK the document's
// texts may point into text, which must outlive the document. The text stays the caller's.
ReadOutcome parseStandardDocumentInPlace(StandardDocument* document, char* text, size_t length);

// Reads the file whole and parses it in place, the file's text then held by the document's
// storage; OUTCOME_CANNOT_READ when the file cannot be read.
ReadOutcome loadStandardJsonFile(StandardDocument* document, const char* fileName);

// Sets *value to the value that elementPath names below root. A path that begins with "/" is a
// JSON Pointer: tokens after each "/", in which "~1" stands for "/" and "~0" for "~", name
// members or, on an array, element indices ("0" or digits without a leading zero). Any other
// path is names joined by dots (a run of dots is one separator, so the empty path names root),
// each name followed by any number of "[n]", element n counted from 0; the first segment may
// be indices alone ("[2].name"). OUTCOME_NO_ELEMENT, naming elementPath, when the path names no
// value; OUTCOME_NO_MEMORY when a long pointer cannot be copied.
ReadOutcome findStandardValue(const StandardValue* root, const char* elementPath,
                              const StandardValue** value);

// The member of object named by the length bytes at name (of members with that name the last
// one), or none; none also when object is no object. An object of many members is searched
// through an index of its names, which the first lookup in it makes; lookups from several
// threads at once may come to it, and one that comes while it is being made, or when there was
// no memory for it, searches the members one by one.
const StandardMember* findStandardMember(const StandardValue* object, const char* name,
                                         size_t length);

// The slots probed and names compared while the index of object was made, a measure of its
// work that tests count; 0 while it has none.
size_t memberIndexWork(const StandardValue* object);

// Sets *text to the text of the value that elementPath names: a string's decoded text, a
// number's text, or "true", "false" or "null". OUTCOME_NO_ELEMENT as findStandardValue, also
// for an object or an array; OUTCOME_NUL_IN_STRING, naming elementPath, for a string that
// holds U+0000, which a C string would cut.
ReadOutcome findStandardText(const StandardValue* root, const char* elementPath, const char** text);

// The text of a value as findStandardText gives it; OUTCOME_NO_ELEMENT for an object or an
// array, OUTCOME_NUL_IN_STRING for a string that holds U+0000.
OutcomeKind standardTextOf(const StandardValue* value, const char** text);

// Sets *array to the array that elementPath names. OUTCOME_NO_ELEMENT as findStandardValue;
// OUTCOME_NOT_ARRAY, naming elementPath, for a value that is no array.
ReadOutcome findStandardArray(const StandardValue* root, const char* elementPath,
                              const StandardValue** array);

// Whether every element of the array table, at elementPath, is an array of columns elements.
// OUTCOME_NOT_ARRAY or OUTCOME_ARRAY_LENGTH naming the first row that is not.
ReadOutcome checkStandardRows(const StandardValue* table, const char* elementPath, int32_t columns);

// The rows of the table at elementPath and the length of its first row (0 without rows), with
// the failures of findStandardArray and checkStandardRows.
ReadOutcome findStandardTableShape(const StandardValue* root, const char* elementPath,
                                   int32_t* rows, int32_t* columns);
