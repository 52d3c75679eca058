// The handle KV_IniReader hands to the host: the store of one file, with what the messages and
// conversions of that handle need.
#pragma once

#include "c_numeric.h"
#include "ini_reader.h"
#include "modelica_functions.h"

struct IniHandle {
    IniStore* store;              // the file's sections and entries, owned
    char* fileName;               // copy of the path given to create; names the file in messages
    NumericLocale numericLocale;  // "C" numeric conventions for every conversion, owned
    ModelicaFunctions host;       // what the handle reports and allocates through
};
