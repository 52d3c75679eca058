// KV_JsonReader's create functions that take no table: their handles report through the
// utility functions of the process. An object of its own, so that a model linking the static
// library without calling them links no reference to those functions.
#include "KV_JsonReader.h"

#include "json_handle.h"
#include "process_utilities.h"

extern "C" {

void* KV_createJSON(const char* fileName)
{
    return createJsonHandle(fileName, JSON_FORM_DIALECT, processModelicaFunctions());
}

void* KV_createStandardJSON(const char* fileName)
{
    return createJsonHandle(fileName, JSON_FORM_STANDARD, processModelicaFunctions());
}

}  // extern "C"
