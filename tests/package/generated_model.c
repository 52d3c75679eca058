/* A model built from generated code, with the tool's utility functions in the program itself
   and not exported: the reader libraries can reach them only through the tables that the
   wrappers of KV_ModelicaUtilities.h hand on. Each unit's handles must bring every report and
   every string here, the failing constructor's report too.
     package_generated_code FOLDER    FOLDER receives the files it reads */
#include "ModelicaUtilities.h"

#include "KV_IniReader.h"
#include "KV_JsonReader.h"
#include "model_units.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { TEXT_SIZE = 1024 };

static jmp_buf* catchPoint;        /* where a report jumps to; none ends the process */
static char lastReport[TEXT_SIZE]; /* the text of the last report */
static int reportCount;            /* reports made */
static char* lastString;           /* the last string handed out; freed at the next */
static int stringCount;            /* strings handed out */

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
    vsnprintf(lastReport, sizeof lastReport, string, args);
    ++reportCount;
    if (catchPoint == NULL) {
        fprintf(stderr, "report outside every call: %s", lastReport);
        abort();
    }
    longjmp(*catchPoint, 1);
}

char* ModelicaAllocateString(size_t len)
{
    free(lastString);
    lastString = malloc(len + 1);
    if (lastString == NULL) {
        ModelicaError("Memory allocation error\n");
    }
    ++stringCount;
    return lastString;
}

static int failures;

static void expectText(const char* id, const char* what, const char* found, const char* wanted)
{
    if (strcmp(found, wanted) != 0) {
        fprintf(stderr, "FAIL %s, %s: \"%s\", expected \"%s\"\n", id, what, found, wanted);
        ++failures;
    }
}

static void expectNumber(const char* id, const char* what, long found, long wanted)
{
    if (found != wanted) {
        fprintf(stderr, "FAIL %s, %s: %ld, expected %ld\n", id, what, found, wanted);
        ++failures;
    }
}

typedef enum { READ_STRING, READ_NOT_REAL, OPEN } Step;

/* One step on a handle of format (JSON or not); the report's text, or "" without one. */
static const char* run(Step step, int json, const ModelUnit* unit, const char* file, void** handle,
                       const char** value)
{
    jmp_buf here;
    catchPoint = &here;
    lastReport[0] = '\0';
    if (setjmp(here) == 0) {
        if (step == OPEN) {
            *handle = json ? unit->openJson(file) : unit->openIni(file);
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

static void checkUnit(const ModelUnit* unit, int json, const char* folder)
{
    char file[TEXT_SIZE];
    char missing[TEXT_SIZE];
    char wanted[2 * TEXT_SIZE];
    void* handle = NULL;
    const char* value = NULL;
    FILE* stream;
    int reportsBefore = reportCount;
    int stringsBefore = stringCount;

    snprintf(file, sizeof file, "%s/generated.%s", folder, json ? "json" : "ini");
    snprintf(missing, sizeof missing, "%s/missing.%s", folder, json ? "json" : "ini");
    stream = fopen(file, "wb");
    if (stream == NULL) {
        fprintf(stderr, "cannot write %s\n", file);
        exit(1);
    }
    fputs(json ? "{\"pump\": {\"name\": \"Main pump\"}}\n" : "[pump]\nname = Main pump\n", stream);
    fclose(stream);

    expectText(unit->id, "open", run(OPEN, json, unit, file, &handle, &value), "");
    if (handle == NULL) {
        ++failures;
        return;
    }
    expectText(unit->id, "string read", run(READ_STRING, json, unit, file, &handle, &value), "");
    expectNumber(unit->id, "strings handed out", stringCount - stringsBefore, 1);
    if (value != lastString) {
        fprintf(stderr, "FAIL %s: the string is not one of ModelicaAllocateString\n", unit->id);
        ++failures;
    } else {
        expectText(unit->id, "string", value, "Main pump");
    }
    snprintf(wanted, sizeof wanted,
             "Error when reading double value \"Main pump\" from file "
             "\"%s\"\n",
             file);
    expectText(unit->id, "getter report", run(READ_NOT_REAL, json, unit, file, &handle, &value),
               wanted);
    if (json) {
        KV_destroyJSON(handle);
    } else {
        KV_destroyINI(handle);
    }
    snprintf(wanted, sizeof wanted, "Error: Cannot read \"%s\"\n", missing);
    expectText(unit->id, "constructor report", run(OPEN, json, unit, missing, &handle, &value),
               wanted);
    expectNumber(unit->id, "reports made", reportCount - reportsBefore, 2);
    remove(file);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: package_generated_code FOLDER\n");
        return 2;
    }
    checkUnit(&currentToolUnit, 1, argv[1]);
    checkUnit(&currentToolUnit, 0, argv[1]);
    checkUnit(&olderToolUnit, 1, argv[1]);
    checkUnit(&olderToolUnit, 0, argv[1]);
    /* the libraries never call vformatError: the wrappers leave it null with every tool's
       header, so that none needs to declare ModelicaVFormatError */
    expectNumber(currentToolUnit.id, "passes ModelicaVFormatError",
                 currentToolUnit.passesVFormatError(), 0);
    expectNumber(olderToolUnit.id, "passes ModelicaVFormatError",
                 olderToolUnit.passesVFormatError(), 0);
    free(lastString);
    if (failures == 0) {
        printf("every report and string of both units came through their tables\n");
    }
    return failures == 0 ? 0 : 1;
}
