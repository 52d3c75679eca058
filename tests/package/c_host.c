/* A simulation tool's side of the reader libraries, in plain C: the three Modelica utility
   functions, and the calls that code generated from the package's classes makes, in its order:
   constructor, getters, destructor. A report jumps back to the caller with longjmp. Arrays
   are read as generated code reads them: the size from the size function, then the getter
   into an array that the tool allocated.
     package_c_host EXAMPLES_DIR                      the table of calls below
     package_c_host read FORMAT FILE KIND NAME [SECTION]   one reading, as readOne tells
     package_c_host table FORMAT FILE WHERE 1d|time [COLUMN ...]   a table, as readTable tells */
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

static jmp_buf* catchPoint;        /* where a report jumps to; none ends the process */
static char lastReport[TEXT_SIZE]; /* the text of the last report */
static char* strings[MAX_STRINGS]; /* handed out by ModelicaAllocateString; freed here */
static int stringCount;            /* entries used in strings */
static void* toolArray;            /* the output array of the array getter in progress */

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
/* Which function reads, in the order of the kinds that readOne takes. */
typedef enum {
    VALUE_REAL,
    VALUE_INTEGER,
    VALUE_STRING,
    VALUE_BOOLEAN,
    VALUE_HAS,         /* KV_hasElementInJSON, KV_hasKeyInINI */
    VALUE_HAS_SECTION, /* KV_hasSectionInINI: the section is the name */
    VALUE_ARRAY_SIZE,
    VALUE_REAL_ARRAY,
    VALUE_INTEGER_ARRAY,
    VALUE_BOOLEAN_ARRAY,
    VALUE_STRING_ARRAY,
    VALUE_MATRIX_SIZE,
    VALUE_REAL_MATRIX,
    VALUE_INTEGER_MATRIX,
    VALUE_KIND_COUNT
} ValueKind;

static const char* const KIND_NAMES[VALUE_KIND_COUNT] = {
    "real",         "integer",     "string",      "boolean",       "has",
    "has-section",  "array-size",  "real-array",  "integer-array", "boolean-array",
    "string-array", "matrix-size", "real-matrix", "integer-matrix"};

typedef struct {
    const char* id;       /* names the row in a failure */
    ValueKind kind;       /* which getter */
    const char* name;     /* element path or key */
    const char* section;  /* INI section */
    const char* expected; /* the value as text (%.15g, %d) or the report, %s for the file */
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

/* Whether the reader has a function for the kind: INI files hold no tables, and sections are
   INI's alone. */
static int readerHas(int json, ValueKind kind)
{
    int table =
        kind == VALUE_MATRIX_SIZE || kind == VALUE_REAL_MATRIX || kind == VALUE_INTEGER_MATRIX;
    return json ? kind != VALUE_HAS_SECTION : !table;
}

/* The size export that generated code calls before an array getter of the kind. */
static ValueKind sizeKindOf(ValueKind kind)
{
    return kind == VALUE_REAL_MATRIX || kind == VALUE_INTEGER_MATRIX ? VALUE_MATRIX_SIZE
                                                                     : VALUE_ARRAY_SIZE;
}

/* Appends text to result, which holds TEXT_SIZE bytes; what does not fit is dropped. */
static void appendText(char* result, const char* format, ...)
{
    size_t used = strlen(result);
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(result + used, TEXT_SIZE - used, format, arguments);
    va_end(arguments);
}

/* The elements as Modelica writes an array, {a, b} or {{a, b}, {c, d}} row by row for a
   table of the given columns (0 for a one-dimensional array). */
static void writeElements(char* result, ValueKind kind, const void* values, int count, int columns)
{
    int i;
    appendText(result, columns > 0 ? "{{" : "{");
    for (i = 0; i < count; ++i) {
        if (i > 0) {
            appendText(result, columns > 0 && i % columns == 0 ? "}, {" : ", ");
        }
        if (kind == VALUE_REAL_ARRAY || kind == VALUE_REAL_MATRIX) {
            appendText(result, "%.15g", ((const double*)values)[i]);
        } else if (kind == VALUE_STRING_ARRAY) {
            appendText(result, "\"%s\"", ((const char* const*)values)[i]);
        } else if (kind == VALUE_BOOLEAN_ARRAY) {
            appendText(result, "%s", ((const int*)values)[i] ? "true" : "false");
        } else {
            appendText(result, "%d", ((const int*)values)[i]);
        }
    }
    appendText(result, columns > 0 ? "}}" : "}");
}

/* Whether each of count strings is one of the last count that ModelicaAllocateString handed
   out: the tool owns them, whatever order they were made in. */
static int fromAllocateString(const char* const* values, size_t count)
{
    size_t i;
    for (i = 0; i < count; ++i) {
        int k = stringCount;
        while (k > 0 && (size_t)(stringCount - k) < count && strings[k - 1] != values[i]) {
            --k;
        }
        if (k == 0 || (size_t)(stringCount - k) >= count) {
            return 0;
        }
    }
    return 1;
}

/* An array getter as generated code calls it: the size first, then the elements into an
   array of that size that the tool allocated. False when the host cannot allocate it. */
static int readArray(int json, void* handle, const Reading* row, char* result)
{
    int rows = 0;
    int columns = 0;
    size_t count;
    size_t elementSize = row->kind == VALUE_REAL_ARRAY || row->kind == VALUE_REAL_MATRIX
                             ? sizeof(double)
                         : row->kind == VALUE_STRING_ARRAY ? sizeof(const char*)
                                                           : sizeof(int);
    void* values;
    if (sizeKindOf(row->kind) == VALUE_MATRIX_SIZE) {
        KV_getMatrixSizeFromJSON(handle, row->name, &rows, &columns);
    } else {
        rows = json ? KV_getArraySizeFromJSON(handle, row->name)
                    : KV_getArraySizeFromINI(handle, row->name, row->section);
    }
    count = (size_t)rows * (size_t)(sizeKindOf(row->kind) == VALUE_MATRIX_SIZE ? columns : 1);
    /* one element more, so that an empty array is an allocation too; a report leaves it to
       readValue to free */
    values = toolArray = calloc(count + 1, elementSize);
    if (values == NULL) {
        snprintf(result, TEXT_SIZE, "the host cannot allocate %zu elements\n", count);
        return 0;
    }
    switch (row->kind) {
    case VALUE_REAL_ARRAY:
        if (json) {
            KV_getDoubleArrayFromJSON(handle, row->name, values, rows);
        } else {
            KV_getDoubleArrayFromINI(handle, row->name, row->section, values, rows);
        }
        break;
    case VALUE_INTEGER_ARRAY:
        if (json) {
            KV_getIntArrayFromJSON(handle, row->name, values, rows);
        } else {
            KV_getIntArrayFromINI(handle, row->name, row->section, values, rows);
        }
        break;
    case VALUE_BOOLEAN_ARRAY:
        if (json) {
            KV_getBooleanArrayFromJSON(handle, row->name, values, rows);
        } else {
            KV_getBooleanArrayFromINI(handle, row->name, row->section, values, rows);
        }
        break;
    case VALUE_STRING_ARRAY:
        if (json) {
            KV_getStringArrayFromJSON(handle, row->name, values, rows);
        } else {
            KV_getStringArrayFromINI(handle, row->name, row->section, values, rows);
        }
        break;
    case VALUE_REAL_MATRIX:
        KV_getDoubleMatrixFromJSON(handle, row->name, values, rows, columns);
        break;
    default: KV_getIntMatrixFromJSON(handle, row->name, values, rows, columns); break;
    }
    result[0] = '\0';
    if (row->kind == VALUE_STRING_ARRAY && !fromAllocateString(values, count)) {
        appendText(result, "strings not from ModelicaAllocateString: ");
    }
    writeElements(result, row->kind, values, (int)count,
                  sizeKindOf(row->kind) == VALUE_MATRIX_SIZE ? columns : 0);
    free(values);
    toolArray = NULL;
    return 1;
}

/* One getter call; writes the value as text, or the report, to result. False after a report.
   A string must come from ModelicaAllocateString: the tool owns it. */
static int readValue(FileFormat format, void* handle, const Reading* row, char* result)
{
    jmp_buf here;
    jmp_buf* outer = catchPoint;
    int json = format != FORMAT_INI;
    int isArray = row->kind >= VALUE_REAL_ARRAY && row->kind != VALUE_MATRIX_SIZE;
    catchPoint = &here;
    if (setjmp(here) != 0) {
        catchPoint = outer;
        free(toolArray);
        toolArray = NULL;
        strcpy(result, lastReport);
        return 0;
    }
    if (row->kind == VALUE_REAL) {
        double value = json ? KV_getDoubleFromJSON(handle, row->name)
                            : KV_getDoubleFromINI(handle, row->name, row->section);
        snprintf(result, TEXT_SIZE, "%.15g", value);
    } else if (row->kind == VALUE_INTEGER || row->kind == VALUE_BOOLEAN || row->kind == VALUE_HAS ||
               row->kind == VALUE_HAS_SECTION || row->kind == VALUE_ARRAY_SIZE) {
        int value =
            row->kind == VALUE_INTEGER ? json ? KV_getIntFromJSON(handle, row->name)
                                              : KV_getIntFromINI(handle, row->name, row->section)
            : row->kind == VALUE_BOOLEAN
                ? json ? KV_getBooleanFromJSON(handle, row->name)
                       : KV_getBooleanFromINI(handle, row->name, row->section)
            : row->kind == VALUE_HAS         ? json ? KV_hasElementInJSON(handle, row->name)
                                                    : KV_hasKeyInINI(handle, row->name, row->section)
                    : row->kind == VALUE_HAS_SECTION ? KV_hasSectionInINI(handle, row->name)
            : json                           ? KV_getArraySizeFromJSON(handle, row->name)
                   : KV_getArraySizeFromINI(handle, row->name, row->section);
        snprintf(result, TEXT_SIZE, "%d", value);
    } else if (row->kind == VALUE_MATRIX_SIZE) {
        int rows = -1;
        int columns = -1;
        KV_getMatrixSizeFromJSON(handle, row->name, &rows, &columns);
        snprintf(result, TEXT_SIZE, "{%d, %d}", rows, columns);
    } else if (isArray && !readArray(json, handle, row, result)) {
        catchPoint = outer;
        return 0;
    } else if (row->kind == VALUE_STRING) {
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

static int checkRows(FileFormat format, void* handle, const char* fileName, const Reading* rows,
                     size_t count)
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

/* The files of the examples for tables, Booleans and defaults, read as generated code reads
   them: arrays into storage of the size that the size function gave. */
static const Reading STANDARD_JSON_ROWS[] = {
    {"json table size", VALUE_MATRIX_SIZE, "pump.curve", NULL, "{6, 2}"},
    {"json table", VALUE_REAL_MATRIX, "pump.curve", NULL,
     "{{0, 0}, {600, 0}, {1000, 0.0014}, {1500, 0.0029}, {2000, 0.0038}, {2500, 0.0043}}"},
    {"json row as an array", VALUE_REAL_ARRAY, "pump.curve[2]", NULL, "{1000, 0.0014}"},
    {"json row as texts", VALUE_STRING_ARRAY, "pump.curve[2]", NULL, "{\"1000\", \"1.4e-3\"}"},
    {"json table of reals as integers", VALUE_INTEGER_MATRIX, "pump.curve", NULL,
     "Error when reading int value \"0.0\" at \"pump.curve[0][1]\" from file \"%s\"\n"},
    {"json number as an array", VALUE_ARRAY_SIZE, "speed.max", NULL,
     "Error when reading array \"speed.max\" from file \"%s\"\n"},
    {"json no such array", VALUE_REAL_ARRAY, "pump.curves", NULL,
     "Error when reading element \"pump.curves\" from file \"%s\"\n"},
    {"json value there", VALUE_HAS, "tank.area", NULL, "1"},
    {"json value left out", VALUE_HAS, "tank.loss", NULL, "0"},
    {"json text as boolean", VALUE_BOOLEAN, "name", NULL,
     "Error when reading boolean value \"Feed pump 2\" from file \"%s\"\n"},
    {"json real after reports", VALUE_REAL, "tank.area", NULL, "2"},
};

static const Reading INI_SWITCH_ROWS[] = {
    {"ini boolean yes", VALUE_BOOLEAN, "thermostat", "heater", "1"},
    {"ini key there", VALUE_HAS, "power", "heater", "1"},
    {"ini key commented out", VALUE_HAS, "loss", "tank", "0"},
    {"ini key in no such section", VALUE_HAS, "power", "Heater", "0"},
    {"ini section there", VALUE_HAS_SECTION, "tank", NULL, "1"},
    {"ini section left out", VALUE_HAS_SECTION, "cooler", NULL, "0"},
    {"ini number as boolean", VALUE_BOOLEAN, "power", "heater",
     "Error when reading boolean value \"3000.0\" from file \"%s\"\n"},
    {"ini value as a list of one", VALUE_REAL_ARRAY, "setpoint", "heater", "{60}"},
    {"ini real after reports", VALUE_REAL, "band", "heater", "4"},
};

typedef struct {
    const char* id;       /* names the row in a failure */
    FileFormat format;    /* which constructor */
    const char* fileName; /* the file to open */
    const char* content;  /* written to fileName first, unless NULL */
    const char* expected; /* the constructor's report, %s for the file */
} FailedOpen;

static const FailedOpen FAILED_OPENS[] = {
    {"json missing file", FORMAT_JSON, "no_such_file.json", NULL, "Error: Cannot read \"%s\"\n"},
    {"ini missing file", FORMAT_INI, "no_such_file.ini", NULL, "Error: Cannot read \"%s\"\n"},
    {"json members without a comma", FORMAT_JSON, "c_host_broken.json", "{\"a\": 1 \"b\": 2}\n",
     "Parser error: 4 in line 0\n"},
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
    failures +=
        checkRows(FORMAT_JSON, json, jsonName, JSON_ROWS, sizeof JSON_ROWS / sizeof JSON_ROWS[0]);
    failures += checkRows(FORMAT_INI, ini, iniName, INI_ROWS, sizeof INI_ROWS / sizeof INI_ROWS[0]);
    closeFile(FORMAT_INI, ini);
    closeFile(FORMAT_JSON, json);
    return failures;
}

/* One example file through its rows. */
static int checkExampleFile(const char* examples, const char* name, FileFormat format,
                            const Reading* rows, size_t count)
{
    char fileName[TEXT_SIZE];
    void* handle;
    int failures;
    snprintf(fileName, sizeof fileName, "%s/%s", examples, name);
    handle = openFile(format, fileName);
    if (handle == NULL) {
        printf("FAIL opening %s: %s", fileName, lastReport);
        return 1;
    }
    failures = checkRows(format, handle, fileName, rows, count);
    closeFile(format, handle);
    return failures;
}

/* read FORMAT FILE KIND NAME [SECTION]: prints the value, or the report on standard error.
   FORMAT is json (the dialect), standard-json or ini; KIND one of KIND_NAMES (for has-section
   NAME is the section). An array prints as {a, b}, a table as {{a, b}, {c, d}}. */
static int readOne(int count, char** arguments)
{
    FileFormat format = strcmp(arguments[0], "json") == 0            ? FORMAT_JSON
                        : strcmp(arguments[0], "standard-json") == 0 ? FORMAT_STANDARD_JSON
                                                                     : FORMAT_INI;
    Reading row = {"read", VALUE_REAL, NULL, "", ""};
    char result[TEXT_SIZE];
    void* handle;
    int kind;
    int read;
    for (kind = 0; kind < VALUE_KIND_COUNT && strcmp(arguments[2], KIND_NAMES[kind]) != 0; ++kind) {
    }
    if (kind == VALUE_KIND_COUNT || (format == FORMAT_INI && strcmp(arguments[0], "ini") != 0) ||
        !readerHas(format != FORMAT_INI, (ValueKind)kind)) {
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

/* table FORMAT FILE WHERE 1d|time [COLUMN ...]: makes the table of a table block from the path
   or section WHERE (standard-json or ini), with the blocks' defaults, and prints its range and
   the value of each named column (else column 2) at its first abscissa; or the report on
   standard error. */
static int readTable(int count, char** arguments)
{
    int json = strcmp(arguments[0], "ini") != 0;
    int timeTable = strcmp(arguments[3], "time") == 0;
    void* handle = openFile(json ? FORMAT_STANDARD_JSON : FORMAT_INI, arguments[1]);
    void* volatile table = NULL;
    jmp_buf here;
    int i;
    if (handle == NULL) {
        fputs(lastReport, stderr);
        return 1;
    }
    catchPoint = &here;
    if (setjmp(here) != 0) {
        catchPoint = NULL;
        fputs(lastReport, stderr);
        if (json) {
            KV_destroyJSONTable(table);
        } else {
            KV_destroyINITable(table);
        }
        closeFile(json ? FORMAT_STANDARD_JSON : FORMAT_INI, handle);
        return 1;
    }
    /* smoothness LinearSegments, extrapolation LastTwoPoints, as the blocks' defaults */
    if (json) {
        table = timeTable ? KV_createJSONTimeTable(handle, arguments[2], 1, 2)
                          : KV_createJSONTable(handle, arguments[2], 1, 2);
        printf("[%.17g, %.17g]", KV_getMinimumAbscissaFromJSONTable(table),
               KV_getMaximumAbscissaFromJSONTable(table));
    } else {
        table = timeTable ? KV_createINITimeTable(handle, arguments[2], 1, 2)
                          : KV_createINITable(handle, arguments[2], 1, 2);
        printf("[%.17g, %.17g]", KV_getMinimumAbscissaFromINITable(table),
               KV_getMaximumAbscissaFromINITable(table));
    }
    for (i = 4; i < count || (i == 4 && count == 4); ++i) {
        double u = json ? KV_getMinimumAbscissaFromJSONTable(table)
                        : KV_getMinimumAbscissaFromINITable(table);
        int column = i == count ? 2
                     : json     ? KV_getColumnFromJSONTable(table, arguments[i])
                                : KV_getColumnFromINITable(table, arguments[i]);
        printf(" %.17g", json ? KV_getValueFromJSONTable(table, column, u)
                              : KV_getValueFromINITable(table, column, u));
    }
    printf("\n");
    catchPoint = NULL;
    if (json) {
        KV_destroyJSONTable(table);
    } else {
        KV_destroyINITable(table);
    }
    closeFile(json ? FORMAT_STANDARD_JSON : FORMAT_INI, handle);
    return 0;
}

int main(int argc, char** argv)
{
    int failures;
    if (argc >= 6 && strcmp(argv[1], "table") == 0) {
        return readTable(argc - 2, argv + 2);
    }
    if (argc >= 6 && argc <= 7 && strcmp(argv[1], "read") == 0) {
        failures = readOne(argc - 2, argv + 2);
        releaseStrings();
        return failures;
    }
    if (argc != 2) {
        fputs(
            "usage: package_c_host EXAMPLES_DIR\n"
            "       package_c_host read json|standard-json|ini FILE KIND NAME [SECTION]\n",
            stderr);
        return 2;
    }
    failures = checkExamples(argv[1]) + checkFailedOpens();
    failures +=
        checkExampleFile(argv[1], "pump_curve.json", FORMAT_STANDARD_JSON, STANDARD_JSON_ROWS,
                         sizeof STANDARD_JSON_ROWS / sizeof STANDARD_JSON_ROWS[0]);
    failures += checkExampleFile(argv[1], "water_heater.ini", FORMAT_INI, INI_SWITCH_ROWS,
                                 sizeof INI_SWITCH_ROWS / sizeof INI_SWITCH_ROWS[0]);
    releaseStrings();
    if (failures == 0) {
        puts("every call ended as expected");
    }
    return failures == 0 ? 0 : 1;
}
