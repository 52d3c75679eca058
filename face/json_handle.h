// The handle KV_JsonReader hands to the host: the store of one file, with the name and the host
// functions that the handle's messages and strings need.
#pragma once

#include "json_reads.h"
#include "modelica_functions.h"

struct JsonHandle {
    JsonStore store;         // the file in the form it was read in, owned
    char* fileName;          // copy of the name given to create, after the record in its block;
                             // names the file in messages
    ModelicaFunctions host;  // what the handle reports and allocates through
};

// A handle of the file fileName (null: the empty name) read in form, reporting through host,
// which it copies; reports through host when the file cannot be read. The create functions'
// common part: the plain ones in json_plain_create.cpp, the table's in json_exports.cpp.
void* createJsonHandle(const char* fileName, JsonForm form, const ModelicaFunctions& host);
