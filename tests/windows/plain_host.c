/* A Windows host of the DLLs' plain functions, built in two forms. exporting_host exports
   ModelicaError, ModelicaFormatError and ModelicaAllocateString from its executable, where the
   DLLs find them by name; bare_host has them nowhere, so the first report or string ends it
   with the message on standard error and exit status 1. Neither brings a ModelicaExternalC.dll.
     exporting_host check FOLDER     every report and string reaches the program's functions
     bare_host open FILE             the JSON constructor on FILE
     bare_host string FILE NAME      the string at NAME of the JSON file FILE */
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include <setjmp.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { TEXT_SIZE = 1024 };

#if defined(EXPORT_UTILITIES)
static jmp_buf* catchPoint;        /* where a report jumps to; none ends the process */
static char lastReport[TEXT_SIZE]; /* the text of the last report */
static char* lastString;           /* the last string handed out; freed at the next */

__declspec(dllexport) void ModelicaFormatError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(lastReport, sizeof lastReport, format, arguments);
    va_end(arguments);
    if (catchPoint == NULL) {
        fprintf(stderr, "report outside every call: %s", lastReport);
        abort();
    }
    longjmp(*catchPoint, 1);
}

__declspec(dllexport) void ModelicaError(const char* message)
{
    ModelicaFormatError("%s", message);
}

__declspec(dllexport) char* ModelicaAllocateString(size_t length)
{
    free(lastString);
    lastString = malloc(length + 1);
    if (lastString == NULL) {
        ModelicaError("Memory allocation error\n");
    }
    return lastString;
}

typedef enum { OPEN, READ_STRING, READ_NOT_REAL } Step;

/* One step on a JSON (json) or INI handle; the report's text, or "" without one. */
static const char* run(Step step, int json, const char* file, void** handle, const char** value)
{
    jmp_buf here;
    catchPoint = &here;
    lastReport[0] = '\0';
    if (setjmp(here) == 0) {
        if (step == OPEN) {
            *handle = json ? KV_createJSON(file) : KV_createINI(file);
        } else if (step == READ_STRING) {
            *value = json ? KV_getStringFromJSON(*handle, "pump.name")
                          : KV_getStringFromINI(*handle, "name", "pump");
        } else if (json) {
            KV_getDoubleFromJSON(*handle, "pump.name");
        } else {
            KV_getDoubleFromINI(*handle, "name", "pump");
        }
    }
    catchPoint = NULL;
    return lastReport;
}

static int failures;

static void expectText(const char* id, const char* found, const char* wanted)
{
    if (strcmp(found, wanted) != 0) {
        fprintf(stderr, "FAIL %s: \"%s\", expected \"%s\"\n", id, found, wanted);
        ++failures;
    }
}

static void checkReader(int json, const char* folder)
{
    char file[TEXT_SIZE];
    char missing[TEXT_SIZE];
    char wanted[2 * TEXT_SIZE];
    void* handle = NULL;
    const char* value = NULL;
    FILE* stream;
    snprintf(file, sizeof file, "%s/exporting.%s", folder, json ? "json" : "ini");
    snprintf(missing, sizeof missing, "%s/missing.%s", folder, json ? "json" : "ini");
    stream = fopen(file, "wb");
    if (stream == NULL) {
        fprintf(stderr, "cannot write %s\n", file);
        exit(2);
    }
    fputs(json ? "{\"pump\": {\"name\": \"Main pump\"}}\n" : "[pump]\nname = Main pump\n", stream);
    fclose(stream);

    expectText(file, run(OPEN, json, file, &handle, &value), "");
    if (handle == NULL) {
        ++failures;
        return;
    }
    expectText(file, run(READ_STRING, json, file, &handle, &value), "");
    if (value != lastString) {
        fprintf(stderr, "FAIL %s: the string is not the program's\n", file);
        ++failures;
    } else {
        expectText(file, value, "Main pump");
    }
    snprintf(wanted, sizeof wanted,
             "Error when reading double value \"Main pump\" from file \"%s\"\n", file);
    expectText(file, run(READ_NOT_REAL, json, file, &handle, &value), wanted);
    if (json) {
        KV_destroyJSON(handle);
    } else {
        KV_destroyINI(handle);
    }
    snprintf(wanted, sizeof wanted, "Error: Cannot read \"%s\"\n", missing);
    expectText(missing, run(OPEN, json, missing, &handle, &value), wanted);
    remove(file);
}
#endif

int main(int argc, char** argv)
{
#if defined(EXPORT_UTILITIES)
    if (argc == 3 && strcmp(argv[1], "check") == 0) {
        checkReader(1, argv[2]);
        checkReader(0, argv[2]);
        free(lastString);
        if (failures == 0) {
            printf("every report and string reached the program's exported functions\n");
        }
        return failures == 0 ? 0 : 1;
    }
#else
    if (argc == 3 && strcmp(argv[1], "open") == 0) {
        KV_createJSON(argv[2]);
        fprintf(stderr, "the constructor returned\n");
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "string") == 0) {
        KV_getStringFromJSON(KV_createJSON(argv[2]), argv[3]);
        fprintf(stderr, "the getter returned\n");
        return 0;
    }
#endif
    fprintf(stderr, "usage: see plain_host.c\n");
    return 2;
}
