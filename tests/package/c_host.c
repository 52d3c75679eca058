/* A simulation tool's side of the reader libraries, in plain C: the three Modelica utility
   functions, and the calls that code generated from the package's classes makes, in its order:
   constructor, getters, destructor. A report jumps back to the caller with longjmp.
     package_c_host EXAMPLES_DIR                          the table of calls below
     package_c_host read json|ini FILE real|integer|string NAME [SECTION]   one value */
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include <setjmp.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Declared as a tool declares them; the libraries bind them from this executable. */
_Noreturn void ModelicaError(const char* message);
_Noreturn void ModelicaFormatError(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* ModelicaAllocateString(size_t length);

enum { MAX_STRINGS = 64, TEXT_SIZE = 1024 };

static jmp_buf* catchPoint;         /* where a report jumps to; none ends the process */
static char lastReport[TEXT_SIZE];  /* the text of the last report */
static char* strings[MAX_STRINGS];  /* handed out by ModelicaAllocateString; freed here */
static int stringCount;             /* entries used in strings */

void ModelicaError(const char* message)
{
    ModelicaFormatError("%s", message);
}

void ModelicaFormatError(const char* format, ...)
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

char* ModelicaAllocateString(size_t length)
{
    char* text = stringCount < MAX_STRINGS ? malloc(length + 1) : NULL;
    if (text == NULL) {
        ModelicaError("Memory allocation error\n");
    }
    strings[stringCount++] = text;
    return text;
}

static void releaseStrings(void)
{
    while (stringCount > 0) {
        free(strings[--stringCount]);
    }
}

/* FORMAT_STANDARD_JSON: a JSON file as standard JSON, the form KVReader.JSONFile reads by
   default */
typedef enum { FORMAT_JSON, FORMAT_STANDARD_JSON, FORMAT_INI } FileFormat;
typedef enum { VALUE_REAL, VALUE_INTEGER, VALUE_STRING } ValueKind;

typedef struct {
    const char* id;        /* names the row in a failure */
    ValueKind kind;        /* which getter */
    const char* name;      /* element path or key */
    const char* section;   /* INI section */
    const char* expected;  /* the value as text (%.15g, %d) or the report, %s for the file */
} Reading;

/* The constructor; NULL after a report, whose text is then in lastReport. */
static void* openFile(FileFormat format, const char* fileName)
{
    jmp_buf here;
    jmp_buf* outer = catchPoint;
    void* handle;
    catchPoint = &here;
    if (setjmp(here) != 0) {
        catchPoint = outer;
        return NULL;
    }
    handle = format == FORMAT_JSON            ? KV_createJSON(fileName)
             : format == FORMAT_STANDARD_JSON ? KV_createStandardJSON(fileName)
                                              : KV_createINI(fileName);
    catchPoint = outer;
    return handle;
}

static void closeFile(FileFormat format, void* handle)
{
    if (format != FORMAT_INI) {
        KV_destroyJSON(handle);
    } else {
        KV_destroyINI(handle);
    }
}

/* One getter call; writes the value as text, or the report, to result. False after a report.
   A string must come from ModelicaAllocateString: the tool owns it. */
static int readValue(FileFormat format, void* handle, const Reading* row, char* result)
{
    jmp_buf here;
    jmp_buf* outer = catchPoint;
    int json = format != FORMAT_INI;
    catchPoint = &here;
    if (setjmp(here) != 0) {
        catchPoint = outer;
        strcpy(result, lastReport);
        return 0;
    }
    if (row->kind == VALUE_REAL) {
        double value = json ? KV_getDoubleFromJSON(handle, row->name)
                            : KV_getDoubleFromINI(handle, row->name, row->section);
        snprintf(result, TEXT_SIZE, "%.15g", value);
    } else if (row->kind == VALUE_INTEGER) {
        int value = json ? KV_getIntFromJSON(handle, row->name)
                         : KV_getIntFromINI(handle, row->name, row->section);
        snprintf(result, TEXT_SIZE, "%d", value);
    } else {
        const char* value = json ? KV_getStringFromJSON(handle, row->name)
                                 : KV_getStringFromINI(handle, row->name, row->section);
        if (stringCount == 0 || value != strings[stringCount - 1]) {
            snprintf(result, TEXT_SIZE, "string not from ModelicaAllocateString: %s", value);
        } else {
            snprintf(result, TEXT_SIZE, "%s", value);
        }
    }
    catchPoint = outer;
    return 1;
}

static int checkRows(FileFormat format, void* handle, const char* fileName,
                     const Reading* rows, size_t count)
{
    int failures = 0;
    size_t i;
    for (i = 0; i < count; ++i) {
        char expected[TEXT_SIZE];
        char result[TEXT_SIZE];
        snprintf(expected, sizeof expected, rows[i].expected, fileName);
        readValue(format, handle, &rows[i], result);
        if (strcmp(result, expected) != 0) {
            printf("FAIL %s: expected \"%s\", got \"%s\"\n", rows[i].id, expected, result);
            ++failures;
        }
    }
    return failures;
}

/* Rows after a failing row show that the handle is still whole after a report. */
static const Reading JSON_ROWS[] = {
    {"json real", VALUE_REAL, "controller.gain", NULL, "0.4"},
    {"json real, three levels", VALUE_REAL, "controller.limits.max", NULL, "1"},
    {"json integer", VALUE_INTEGER, "sensor.stages", NULL, "2"},
    {"json string", VALUE_STRING, "controller.name", NULL, "Room PI"},
    {"json string of a bare number", VALUE_STRING, "setpoint.time", NULL, "1800"},
    {"json no such element", VALUE_REAL, "controller.gian", NULL,
     "Error when reading element \"controller.gian\" from file \"%s\"\n"},
    {"json path names an object", VALUE_STRING, "controller.limits", NULL,
     "Error when reading element \"controller.limits\" from file \"%s\"\n"},
    {"json text as real", VALUE_REAL, "controller.name", NULL,
     "Error when reading double value \"Room PI\" from file \"%s\"\n"},
    {"json real as integer", VALUE_INTEGER, "ambient", NULL,
     "Error when reading int value \"12.0\" from file \"%s\"\n"},
    {"json real after reports", VALUE_REAL, "room.time_constant", NULL, "1200"},
};

static const Reading INI_ROWS[] = {
    {"ini string before the first header", VALUE_STRING, "name", "", "Conveyor line 3"},
    {"ini real", VALUE_REAL, "speed", "setpoint", "1.2"},
    {"ini negative real", VALUE_REAL, "torque_min", "controller", "-120"},
    {"ini integer", VALUE_INTEGER, "stages", "sensor", "3"},
    {"ini quoted string", VALUE_STRING, "name", "controller", "Speed PI"},
    {"ini no such section", VALUE_REAL, "radius", "Belt",
     "Error when reading section \"Belt\" from file \"%s\"\n"},
    {"ini no such key", VALUE_REAL, "ramp", "setpoint",
     "Error when reading key \"ramp\" from file \"%s\"\n"},
    {"ini text as real", VALUE_REAL, "name", "controller",
     "Error when reading double value \"Speed PI\" from file \"%s\"\n"},
    {"ini real as integer", VALUE_INTEGER, "inertia", "belt",
     "Error when reading int value \"35.0\" from file \"%s\"\n"},
    {"ini real after reports", VALUE_REAL, "radius", "belt", "0.15"},
};

typedef struct {
    const char* id;        /* names the row in a failure */
    FileFormat format;     /* which constructor */
    const char* fileName;  /* the file to open */
    const char* content;   /* written to fileName first, unless NULL */
    const char* expected;  /* the constructor's report, %s for the file */
} FailedOpen;

static const FailedOpen FAILED_OPENS[] = {
    {"json missing file", FORMAT_JSON, "no_such_file.json", NULL,
     "Error: Cannot read \"%s\"\n"},
    {"ini missing file", FORMAT_INI, "no_such_file.ini", NULL, "Error: Cannot read \"%s\"\n"},
    {"json members without a comma", FORMAT_JSON, "c_host_broken.json",
     "{\"a\": 1 \"b\": 2}\n", "Parser error: 4 in line 0\n"},
};

/* A constructor that reports returns no handle, so there is nothing to destroy. */
static int checkFailedOpens(void)
{
    int failures = 0;
    size_t i;
    for (i = 0; i < sizeof FAILED_OPENS / sizeof FAILED_OPENS[0]; ++i) {
        const FailedOpen* row = &FAILED_OPENS[i];
        char expected[TEXT_SIZE];
        if (row->content != NULL) {
            FILE* file = fopen(row->fileName, "wb");
            if (file == NULL || fputs(row->content, file) < 0 || fclose(file) != 0) {
                printf("FAIL %s: cannot write %s\n", row->id, row->fileName);
                ++failures;
                continue;
            }
        }
        snprintf(expected, sizeof expected, row->expected, row->fileName);
        lastReport[0] = '\0';
        if (openFile(row->format, row->fileName) != NULL || strcmp(lastReport, expected) != 0) {
            printf("FAIL %s: expected \"%s\", got \"%s\"\n", row->id, expected, lastReport);
            ++failures;
        }
    }
    return failures;
}

/* Both files open at once, as in a model with two file objects; destroyed in reverse order. */
static int checkExamples(const char* examples)
{
    char jsonName[TEXT_SIZE];
    char iniName[TEXT_SIZE];
    void* json;
    void* ini;
    int failures = 0;
    snprintf(jsonName, sizeof jsonName, "%s/heating_loop.json", examples);
    snprintf(iniName, sizeof iniName, "%s/conveyor_drive.ini", examples);
    json = openFile(FORMAT_JSON, jsonName);
    if (json == NULL) {
        printf("FAIL opening %s: %s", jsonName, lastReport);
        return 1;
    }
    ini = openFile(FORMAT_INI, iniName);
    if (ini == NULL) {
        printf("FAIL opening %s: %s", iniName, lastReport);
        closeFile(FORMAT_JSON, json);
        return 1;
    }
    failures += checkRows(FORMAT_JSON, json, jsonName, JSON_ROWS,
                          sizeof JSON_ROWS / sizeof JSON_ROWS[0]);
    failures += checkRows(FORMAT_INI, ini, iniName, INI_ROWS, sizeof INI_ROWS / sizeof INI_ROWS[0]);
    closeFile(FORMAT_INI, ini);
    closeFile(FORMAT_JSON, json);
    return failures;
}

/* read FORMAT FILE KIND NAME [SECTION]: prints the value, or the report on standard error.
   FORMAT is json (the dialect), standard-json or ini. */
static int readOne(int count, char** arguments)
{
    static const char* const KINDS[] = {"real", "integer", "string"};
    FileFormat format = strcmp(arguments[0], "json") == 0            ? FORMAT_JSON
                        : strcmp(arguments[0], "standard-json") == 0 ? FORMAT_STANDARD_JSON
                                                                     : FORMAT_INI;
    Reading row = {"read", VALUE_REAL, NULL, "", ""};
    char result[TEXT_SIZE];
    void* handle;
    int kind;
    int read;
    for (kind = 0; kind < 3 && strcmp(arguments[2], KINDS[kind]) != 0; ++kind) {
    }
    if (kind == 3 || (format == FORMAT_INI && strcmp(arguments[0], "ini") != 0)) {
        fprintf(stderr, "cannot read %s values from %s files\n", arguments[2], arguments[0]);
        return 2;
    }
    row.kind = (ValueKind)kind;
    row.name = arguments[3];
    row.section = count > 4 ? arguments[4] : "";
    handle = openFile(format, arguments[1]);
    if (handle == NULL) {
        fputs(lastReport, stderr);
        return 1;
    }
    read = readValue(format, handle, &row, result);
    closeFile(format, handle);
    fprintf(read ? stdout : stderr, read ? "%s\n" : "%s", result);
    return read ? 0 : 1;
}

int main(int argc, char** argv)
{
    int failures;
    if (argc >= 6 && argc <= 7 && strcmp(argv[1], "read") == 0) {
        failures = readOne(argc - 2, argv + 2);
        releaseStrings();
        return failures;
    }
    if (argc != 2) {
        fputs("usage: package_c_host EXAMPLES_DIR\n"
              "       package_c_host read json|ini FILE real|integer|string NAME [SECTION]\n",
              stderr);
        return 2;
    }
    failures = checkExamples(argv[1]) + checkFailedOpens();
    releaseStrings();
    if (failures == 0) {
        puts("every call ended as expected");
    }
    return failures == 0 ? 0 : 1;
}
