// The handle KV_JsonReader hands to the host: the store of one file, with what the messages
// and conversions of that handle need.
#pragma once

#include "c_numeric.h"
#include "json_reads.h"
#include "modelica_functions.h"

struct JsonHandle {
    JsonStore store;              // the file in the form it was read in, owned
    char* fileName;               // copy of the name given to create; names the file in messages
    NumericLocale numericLocale;  // "C" numeric conventions for every conversion, owned
    ModelicaFunctions host;       // what the handle reports and allocates through
};
