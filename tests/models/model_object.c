/* A "model" shared object as a tool exports one (an FMU's binary, say): it defines its own
   Modelica utility functions, which record each report in this object's log and jump back
   within it, and exports only its entry points (model.map). Built twice, as model_a and
   model_b, and linked to the shared reader libraries. */
#include "KV_IniReader.h"
#include "KV_JsonReader.h"
#include "KV_ModelicaUtilities.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MODEL_API __attribute__((visibility("default")))

enum { LOG_SIZE = 4096, STRING_ROOM = 256 };

static jmp_buf* catchPoint;          /* where this model's reports jump to */
static char reportLog[LOG_SIZE];     /* every report of this model, one after the other */
static char stringRoom[STRING_ROOM]; /* the storage of this model's last string */
static int stringCount;              /* strings this model handed out */
static void* jsonHandle;             /* the handles opened by openModelFiles */
static void* iniHandle;

void ModelicaError(const char* string)
{
    ModelicaFormatError("%s", string);
}

void ModelicaFormatError(const char* string, ...)
{
    va_list args;
    va_start(args, string);
    ModelicaVFormatError(string, args);
}

void ModelicaVFormatError(const char* string, va_list args)
{
    size_t used = strlen(reportLog);
    vsnprintf(reportLog + used, sizeof reportLog - used, string, args);
    if (catchPoint == NULL) {
        fprintf(stderr, "model " MODEL_ID ": report outside every call: %s", reportLog);
        abort();
    }
    longjmp(*catchPoint, 1);
}

char* ModelicaAllocateString(size_t len)
{
    if (len >= sizeof stringRoom) {
        ModelicaError("Memory allocation error\n");
    }
    ++stringCount;
    return stringRoom;
}

typedef enum { OPEN_JSON, OPEN_INI, READ_NOT_REAL, READ_NOT_INTEGER, READ_STRINGS } Step;

/* Runs one step; 1 when it ended with a report of this model. */
static int run(Step step, const char* file, int withWrappers)
{
    jmp_buf here;
    int reported = 0;
    catchPoint = &here;
    if (setjmp(here) != 0) {
        reported = 1;
    } else if (step == OPEN_JSON) {
        jsonHandle = withWrappers ? KV_createJSONForModel(file) : KV_createJSON(file);
    } else if (step == OPEN_INI) {
        iniHandle = withWrappers ? KV_createINIForModel(file) : KV_createINI(file);
    } else if (step == READ_NOT_REAL) {
        KV_getDoubleFromJSON(jsonHandle, "model.name");
    } else if (step == READ_NOT_INTEGER) {
        KV_getIntFromINI(iniHandle, "name", "model");
    } else {
        KV_getStringFromJSON(jsonHandle, "model.name");
        KV_getStringFromINI(iniHandle, "name", "model");
    }
    catchPoint = NULL;
    return reported;
}

/* Opens both files, through the wrappers or the plain constructors; the reports made. */
MODEL_API int openModelFiles(const char* jsonFile, const char* iniFile, int withWrappers)
{
    return run(OPEN_JSON, jsonFile, withWrappers) + run(OPEN_INI, iniFile, withWrappers);
}

/* A report from a getter on each handle, and a string from each; the reports made. */
MODEL_API int triggerModelReports(void)
{
    return run(READ_NOT_REAL, NULL, 0) + run(READ_NOT_INTEGER, NULL, 0) +
           run(READ_STRINGS, NULL, 0);
}

/* A string from each handle; the reports made (0). */
MODEL_API int readModelStrings(void)
{
    return run(READ_STRINGS, NULL, 0);
}

/* A constructor that fails on file; the reports made (1). */
MODEL_API int openMissingFile(const char* file, int withWrappers)
{
    return run(OPEN_JSON, file, withWrappers);
}

MODEL_API const char* modelReportLog(void)
{
    return reportLog;
}

MODEL_API int modelStringCount(void)
{
    return stringCount;
}

MODEL_API void closeModelFiles(void)
{
    KV_destroyJSON(jsonHandle);
    KV_destroyINI(iniHandle);
    jsonHandle = NULL;
    iniHandle = NULL;
    reportLog[0] = '\0';
    stringCount = 0;
}
