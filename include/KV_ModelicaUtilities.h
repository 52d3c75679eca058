/* KV_ModelicaUtilities: the constructors that code generated from the KVReader package calls.
   Each is a static function of the including translation unit that hands the unit's own
   ModelicaError, ModelicaFormatError and ModelicaAllocateString to KV_createJSONWithUtilities
   or KV_createINIWithUtilities, so that every report and every string of the handle goes
   through the utility functions of the model that made it, whatever else the process holds.
   Include it after KV_JsonReader.h or KV_IniReader.h: it defines the constructor of each reader
   whose header came before, and may be included again after the other reader's header.
   The table's vformatError is left null: the libraries never call it, and not every tool's
   ModelicaUtilities.h declares ModelicaVFormatError; so are its context-taking members, which
   a model compiled by a tool does not need. */
#ifndef KV_MODELICA_UTILITIES_COMMON
#define KV_MODELICA_UTILITIES_COMMON

#include "ModelicaUtilities.h"

#include <stddef.h>

#if defined(__GNUC__)
#define KV_WRAPPER_UNUSED __attribute__((unused))
#else
#define KV_WRAPPER_UNUSED
#endif

/* The utility functions of this translation unit, as the table that the libraries copy. */
static KV_WRAPPER_UNUSED void KV_fillModelicaUtilities(KV_ModelicaUtilities* utilities)
{
    utilities->size = sizeof *utilities;
    utilities->error = ModelicaError;
    utilities->formatError = ModelicaFormatError;
    utilities->allocateString = ModelicaAllocateString;
    utilities->vformatError = NULL;
    utilities->context = NULL;
    utilities->errorWithContext = NULL;
    utilities->formatErrorWithContext = NULL;
    utilities->allocateStringWithContext = NULL;
}

#endif

#if defined(KV_JSON_READER_H) && !defined(KV_MODELICA_UTILITIES_JSON)
#define KV_MODELICA_UTILITIES_JSON
/* KV_createJSON with the utility functions of this translation unit (see KV_JsonReader.h). */
static KV_WRAPPER_UNUSED void* KV_createJSONForModel(const char* fileName)
{
    KV_ModelicaUtilities utilities;
    KV_fillModelicaUtilities(&utilities);
    return KV_createJSONWithUtilities(fileName, &utilities);
}

/* The forms of KVReader.Types.JSONForm, as a tool passes an enumeration: its values in order,
   from 1. */
#define KV_JSON_FORM_STANDARD 1
#define KV_JSON_FORM_DIALECT 2

/* The constructor of KVReader.JSONFile: the file in the form given, standard JSON
   (KV_createStandardJSONWithUtilities) or the reader's dialect (KV_createJSONWithUtilities),
   with the utility functions of this translation unit. */
static KV_WRAPPER_UNUSED void* KV_createJSONFileForModel(const char* fileName, int form)
{
    KV_ModelicaUtilities utilities;
    KV_fillModelicaUtilities(&utilities);
    if (form == KV_JSON_FORM_DIALECT) {
        return KV_createJSONWithUtilities(fileName, &utilities);
    }
    return KV_createStandardJSONWithUtilities(fileName, &utilities);
}

/* The constructor of KVReader.Tables.JSONTable: a 1-D table, or a time table where timeTable
   is 1 (a Modelica Boolean), of the value at path on the handle of a KVReader.JSONFile. The
   table reports through that handle's utility functions, so it needs no table of its own. */
static KV_WRAPPER_UNUSED void* KV_createJSONTableForModel(void* file, const char* path,
                                                          int timeTable, int smoothness,
                                                          int extrapolation)
{
    if (timeTable) {
        return KV_createJSONTimeTable(file, path, smoothness, extrapolation);
    }
    return KV_createJSONTable(file, path, smoothness, extrapolation);
}
#endif

#if defined(KV_INI_READER_H) && !defined(KV_MODELICA_UTILITIES_INI)
#define KV_MODELICA_UTILITIES_INI
/* KV_createINI with the utility functions of this translation unit (see KV_IniReader.h). */
static KV_WRAPPER_UNUSED void* KV_createINIForModel(const char* path)
{
    KV_ModelicaUtilities utilities;
    KV_fillModelicaUtilities(&utilities);
    return KV_createINIWithUtilities(path, &utilities);
}

/* The constructor of KVReader.Tables.INITable, as KV_createJSONTableForModel for a section. */
static KV_WRAPPER_UNUSED void* KV_createINITableForModel(void* file, const char* section,
                                                         int timeTable, int smoothness,
                                                         int extrapolation)
{
    if (timeTable) {
        return KV_createINITimeTable(file, section, smoothness, extrapolation);
    }
    return KV_createINITable(file, section, smoothness, extrapolation);
}
#endif
