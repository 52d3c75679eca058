/* A model object as a tool that exports a model as a shared object makes it: both readers'
   static libraries linked in, the tool's own Modelica utility functions defined inside and
   hidden, and only the model's entry points exported. Every report is recorded in this model's
   own log and jumps back to this model's own catch point. Built twice, as KV_MODEL_NAME a and
   b, and loaded side by side by static_models_host. */
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include <setjmp.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MODEL_ENTRY __attribute__((visibility("default")))
#define MODEL_INTERNAL __attribute__((visibility("hidden")))

enum { LOG_SIZE = 4096, MAX_STRINGS = 16 };

static jmp_buf catchPoint;         /* where every report of this model jumps to */
static char reportLog[LOG_SIZE];   /* the texts of this model's reports, one after the other */
static int reportCount;            /* reports recorded in reportLog */
static char* strings[MAX_STRINGS]; /* handed out by ModelicaAllocateString, freed by modelRead */
static int stringCount;            /* entries used in strings */
static int stringsMade;            /* strings handed out since the last modelReset */

MODEL_INTERNAL void ModelicaFormatError(const char* format, ...)
{
    size_t used = strlen(reportLog);
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(reportLog + used, sizeof reportLog - used, format, arguments);
    va_end(arguments);
    reportCount += 1;
    longjmp(catchPoint, 1);
}

MODEL_INTERNAL void ModelicaError(const char* message)
{
    ModelicaFormatError("%s", message);
}

MODEL_INTERNAL char* ModelicaAllocateString(size_t length)
{
    char* text = stringCount < MAX_STRINGS ? malloc(length + 1) : NULL;
    if (text == NULL) {
        ModelicaError("Memory allocation error\n");
    }
    strings[stringCount++] = text;
    stringsMade += 1;
    return text;
}

MODEL_ENTRY const char* modelName(void)
{
    return KV_MODEL_NAME;
}
MODEL_ENTRY const char* modelReportLog(void)
{
    return reportLog;
}
MODEL_ENTRY int modelReportCount(void)
{
    return reportCount;
}
MODEL_ENTRY int modelStringsMade(void)
{
    return stringsMade;
}

/* Empties the log and the counts. */
MODEL_ENTRY void modelReset(void)
{
    reportLog[0] = '\0';
    reportCount = 0;
    stringsMade = 0;
}

/* Reads the real at jsonElement, the real at iniKey of iniSection and the string at jsonText
   into copyOfText (of copySize bytes); returns 0, or 1 when a report ended the reading (its
   text is then the last one in the log). The handles are destroyed either way. */
MODEL_ENTRY int modelRead(const char* jsonPath, const char* jsonElement, const char* jsonText,
                          const char* iniPath, const char* iniKey, const char* iniSection,
                          double* jsonReal, double* iniReal, char* copyOfText, size_t copySize)
{
    static void* json;
    static void* ini;
    volatile int reported = 0; /* set after the jump back */
    json = NULL;
    ini = NULL;
    if (setjmp(catchPoint) == 0) {
        json = KV_createJSON(jsonPath);
        ini = KV_createINI(iniPath);
        *iniReal = KV_getDoubleFromINI(ini, iniKey, iniSection);
        snprintf(copyOfText, copySize, "%s", KV_getStringFromJSON(json, jsonText));
        *jsonReal = KV_getDoubleFromJSON(json, jsonElement);
    } else {
        reported = 1;
    }
    KV_destroyJSON(json);
    KV_destroyINI(ini);
    while (stringCount > 0) {
        free(strings[--stringCount]);
    }
    return reported;
}
