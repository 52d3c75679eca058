/* A model as a tool that compiles and links it with a C compiler makes it: the tool's own
   Modelica utility functions in the executable, both readers' static libraries linked in,
   values read from an INI and a JSON file, and reports that end calls from deep inside the
   libraries (the jump back unwinds through their frames, so their unwind tables must hold).
     static_link_test FOLDER   writes its files to FOLDER */
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include <setjmp.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static jmp_buf catchPoint;
static char reportText[1024];
static int failures = 0;
static char iniPath[512];
static char jsonPath[512];
static char missingPath[512];
static void* ini = NULL;
static void* json = NULL;

void ModelicaError(const char* message)
{
    snprintf(reportText, sizeof reportText, "%s", message);
    longjmp(catchPoint, 1);
}

void ModelicaFormatError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(reportText, sizeof reportText, format, arguments);
    va_end(arguments);
    longjmp(catchPoint, 1);
}

/* never freed: the program ends after a few strings */
char* ModelicaAllocateString(size_t length)
{
    char* text = malloc(length + 1);
    if (text == NULL) {
        ModelicaError("Memory allocation error\n");
    }
    return text;
}

static void check(int passed, const char* what)
{
    printf("%s: %s\n", passed ? "ok" : "FAILED", what);
    failures += passed ? 0 : 1;
}

static void writeFile(const char* path, const char* text)
{
    FILE* file = fopen(path, "wb");
    if (file == NULL || fputs(text, file) < 0 || fclose(file) != 0) {
        printf("FAILED: cannot write %s\n", path);
        exit(1);
    }
}

static void createMissing(void)
{
    KV_createJSON(missingPath);
}
static void intOfWord(void)
{
    KV_getIntFromJSON(json, "mode");
}
static void missingElement(void)
{
    KV_getDoubleFromJSON(json, "pump.speed");
}
static void missingSection(void)
{
    KV_getStringFromINI(ini, "speed", "fan");
}
static void realOfWord(void)
{
    KV_getDoubleFromINI(ini, "name", "pump");
}

/* Runs call, which must end with the report "<start>\"<file>\"\n". */
static void expectReport(void (*call)(void), const char* start, const char* file)
{
    char expected[1200];
    snprintf(expected, sizeof expected, "%s\"%s\"\n", start, file);
    if (setjmp(catchPoint) == 0) {
        call();
        check(0, expected);
    } else {
        check(strcmp(reportText, expected) == 0, expected);
    }
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: static_link_test FOLDER\n");
        return 2;
    }
    snprintf(iniPath, sizeof iniPath, "%s/static_link.ini", argv[1]);
    snprintf(jsonPath, sizeof jsonPath, "%s/static_link.json", argv[1]);
    snprintf(missingPath, sizeof missingPath, "%s/static_link_missing.json", argv[1]);
    writeFile(iniPath, "[pump]\r\nspeed = 1450.5\r\nstages = 3\r\nname = \"Main pump\"\r\n");
    writeFile(jsonPath, "{\n  \"gain\": 2.5, // loop gain\n  \"mode\": \"auto\"\n}\n");

    if (setjmp(catchPoint) == 0) {
        ini = KV_createINI(iniPath);
        json = KV_createJSON(jsonPath);
        check(KV_getDoubleFromINI(ini, "speed", "pump") == 1450.5, "INI real");
        check(KV_getIntFromINI(ini, "stages", "pump") == 3, "INI integer");
        check(strcmp(KV_getStringFromINI(ini, "name", "pump"), "Main pump") == 0, "INI string");
        check(KV_getDoubleFromJSON(json, "gain") == 2.5, "JSON real");
        check(strcmp(KV_getStringFromJSON(json, "mode"), "auto") == 0, "JSON string");
    } else {
        check(0, reportText);
    }
    expectReport(createMissing, "Error: Cannot read ", missingPath);
    expectReport(intOfWord, "Error when reading int value \"auto\" from file ", jsonPath);
    expectReport(missingElement, "Error when reading element \"pump.speed\" from file ", jsonPath);
    expectReport(missingSection, "Error when reading section \"fan\" from file ", iniPath);
    expectReport(realOfWord, "Error when reading double value \"Main pump\" from file ", iniPath);
    KV_destroyJSON(json);
    KV_destroyINI(ini);
    printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
