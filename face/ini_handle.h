// The handle KV_IniReader hands to the host: the store of one file, with the name and the host
// functions that the handle's messages and strings need.
#pragma once

#include "ini_reader.h"
#include "modelica_functions.h"

struct IniHandle {
    IniStore* store;         // the file's sections and entries, owned
    char* fileName;          // copy of the path given to create, after the record in its block;
                             // names the file in messages
    ModelicaFunctions host;  // what the handle reports and allocates through
};

// A handle of the file at path (null: the empty path), reporting through host, which it
// copies; reports through host when the file cannot be read. The create functions' common
// part: the plain one in ini_plain_create.cpp, the table's in ini_exports.cpp.
void* createIniHandle(const char* path, const ModelicaFunctions& host);
