// The typed reads of a loaded JSON file, in either form: the value at a path as text, real
// number, integer or boolean, and arrays and tables of them. Each returns the one outcome that
// the exports report; none calls the host.
#pragma once

#include "c_numeric.h"
#include "handle_storage.h"
#include "json_document.h"
#include "json_tree.h"
#include "read_outcome.h"
#include "text_allocator.h"

#include <cstdint>

// The two forms a JSON file is read in: the reader's own dialect, or standard JSON.
enum JsonForm : int32_t {
    JSON_FORM_DIALECT,   // the tree at root
    JSON_FORM_STANDARD,  // the document's value at document
};

// What a loaded file is in memory, in the form it was read in.
struct JsonStore {
    JsonForm form;           // which of root and document holds the file
    JsonNode* root;          // the dialect's tree, in storage; none in a standard store
    StandardValue document;  // the standard document's value, in storage
    HandleStorage storage;   // the tree's or the document's records and strings, owned
};

// Sets *text to the value text at path, which lives as long as the store: the dialect's text,
// or a standard value's as findStandardText gives it. The lookup's failures.
ReadOutcome readJsonText(const JsonStore* store, const char* path, const char** text);

// The value at path wholly as a real number or a 32-bit integer (see c_numeric.h), or as a
// boolean: 1 for the word true, 0 for false. The lookup's failures, and OUTCOME_NOT_DOUBLE,
// OUTCOME_NOT_INT or OUTCOME_NOT_BOOLEAN naming the value's text where it is not one.
ReadOutcome readJsonReal(const JsonStore* store, const char* path, double* value);
ReadOutcome readJsonInteger(const JsonStore* store, const char* path, int* value);
ReadOutcome readJsonBoolean(const JsonStore* store, const char* path, int* value);

// Sets *found to whether path names a value (null among them), an object or an array; fails
// only with OUTCOME_NO_MEMORY, for a long path.
ReadOutcome hasJsonElement(const JsonStore* store, const char* path, bool* found);

// Arrays and tables, which only a standard store keeps: on a dialect store each of these gives
// OUTCOME_NOT_ARRAY for path. Where a call fails, the values before the element that failed
// may have been written, and no other.

// Sets *size to the number of elements of the array at path.
ReadOutcome readJsonArraySize(const JsonStore* store, const char* path, int32_t* size);

// The n elements of the array at path, each converted as the scalar reads convert a value.
// OUTCOME_ARRAY_LENGTH where the array has another length; an element that is an object, an
// array or a string holding U+0000 fails with the element's path, one that does not convert
// with the value's message.
ReadOutcome readJsonRealArray(const JsonStore* store, const char* path, double* values, int n);
ReadOutcome readJsonIntegerArray(const JsonStore* store, const char* path, int* values, int n);
ReadOutcome readJsonBooleanArray(const JsonStore* store, const char* path, int* values, int n);

// The n element texts of the array at path, each copied into storage from allocator once every
// element has been read, so that a failure takes none.
ReadOutcome readJsonTextArray(const JsonStore* store, const char* path, const char** values, int n,
                              const TextAllocator& allocator);

// Sets *rows and *columns to the shape of the table at path, an array of arrays of equal
// length (0 columns for a table of no rows). A row that is no array or has another length
// than the first fails naming the row.
ReadOutcome readJsonTableShape(const JsonStore* store, const char* path, int32_t* rows,
                               int32_t* columns);

// The table at path, rows arrays of columns numbers each, row after row into values.
// OUTCOME_ARRAY_LENGTH naming the table or a row of another length.
ReadOutcome readJsonRealTable(const JsonStore* store, const char* path, double* values, int rows,
                              int columns);
ReadOutcome readJsonIntegerTable(const JsonStore* store, const char* path, int* values, int rows,
                                 int columns);
