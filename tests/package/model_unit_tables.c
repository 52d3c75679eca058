/* Generated code of a model with table blocks: the Include annotations of the JSON and the
   INI table classes, as a tool pastes them, and the calls of their functions. */
#include "KV_JsonReader.h"
#include "KV_ModelicaUtilities.h"
#include "KV_IniReader.h"
#include "KV_ModelicaUtilities.h"

#include "model_tables.h"

/* Opens JSON and INI files, makes tables from them and passes value, derivative, next-event and
   column queries on to the reader concerned. Files have separate functions for each reader, while
   the table functions share one signature and choose by the json flag. Handles are untyped
   pointers, so the compiler cannot notice a mix-up: the flag must match the function that opened
   the file and stay the same for a table until its release. */
void* openTablesJson(const char* fileName)
{
    /* The form is fixed here, so callers cannot choose another one. */
    return KV_createJSONFileForModel(fileName, KV_JSON_FORM_STANDARD);
}

void* openTablesIni(const char* fileName)
{
    return KV_createINIForModel(fileName);
}

void closeTablesJson(void* file)
{
    KV_destroyJSON(file);
}

void closeTablesIni(void* file)
{
    KV_destroyINI(file);
}

void* makeModelTable(int json, void* file, const char* where, int timeTable, int smoothness,
                     int extrapolation)
{
    return json ? KV_createJSONTableForModel(file, where, timeTable, smoothness, extrapolation)
                : KV_createINITableForModel(file, where, timeTable, smoothness, extrapolation);
}

void releaseModelTable(int json, void* table)
{
    if (json) {
        KV_destroyJSONTable(table);
    } else {
        KV_destroyINITable(table);
    }
}

double modelTableValue(int json, void* table, int column, double u)
{
    return json ? KV_getValueFromJSONTable(table, column, u)
                : KV_getValueFromINITable(table, column, u);
}

double modelTableDerivative(int json, void* table, int column, double u, double der_u)
{
    return json ? KV_getDerivativeFromJSONTable(table, column, u, der_u)
                : KV_getDerivativeFromINITable(table, column, u, der_u);
}

double modelTableNextEvent(int json, void* table, double u)
{
    return json ? KV_getNextEventFromJSONTable(table, u) : KV_getNextEventFromINITable(table, u);
}

int modelTableColumn(int json, void* table, const char* name)
{
    return json ? KV_getColumnFromJSONTable(table, name) : KV_getColumnFromINITable(table, name);
}
