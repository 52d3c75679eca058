/* A model program whose generated code reads parameter arrays and tables: sizes from the size
   functions (or sizes the model declares), output blocks of exactly that size from malloc,
   strings from the string-array getter, booleans as int. Each call's values or report are
   checked; the tool's utility functions are not exported, so reports and strings can come only
   through the table the constructor's wrapper handed on. Under the sanitizers a write past an
   output block, or a string left behind, fails the run.
     package_generated_arrays FOLDER    FOLDER receives the files it reads */
#include "ModelicaUtilities.h"

#include "model_arrays.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { MAX_STRINGS = 64, TEXT_SIZE = 2048 };

static jmp_buf* catchPoint;          /* where a report jumps to; none ends the process */
static char lastReport[TEXT_SIZE];   /* the text of the last report */
static char* strings[MAX_STRINGS];   /* handed out by ModelicaAllocateString, freed per call */
static int stringCount;              /* entries used in strings */
static int stringRoom = MAX_STRINGS; /* strings the tool hands out before its memory runs out */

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
    if (catchPoint == NULL) {
        fprintf(stderr, "report outside every call: %s", lastReport);
        abort();
    }
    longjmp(*catchPoint, 1);
}

char* ModelicaAllocateString(size_t len)
{
    char* text = stringCount < stringRoom ? malloc(len + 1) : NULL;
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

static int handedOut(const char* text)
{
    int i;
    for (i = 0; i < stringCount; ++i) {
        if (strings[i] == text) {
            return 1;
        }
    }
    return 0;
}

/* The forms of KVReader.Types.JSONForm as a tool passes them, and the INI file. */
typedef enum { FILE_STANDARD_JSON = 1, FILE_DIALECT_JSON = 2, FILE_INI = 3 } FileForm;

typedef struct {
    const char* id;       /* names the row in a failure */
    FileForm form;        /* which file and constructor */
    ArrayCall call;       /* what the generated code reads */
    const char* expected; /* "rows x columns: values" (strings in brackets), or the report
                              with %s for the file */
} ArrayRow;

static const char JSON_TEXT[] =
    "{\n"
    "  \"pump\": {\n"
    "    \"speeds\": [1450, 1475.5, 1e3, \"0.25\"],\n"
    "    \"stages\": [1, -2, \"3\"],\n"
    "    \"switches\": [true, false, \"true\"],\n"
    "    \"names\": [\"P1\", \"Stra\\u00dfe\", \"\", \"a\\\"b\"],\n"
    "    \"none\": []\n"
    "  },\n"
    "  \"curve\": [[0, 1.5], [1, 2.5], [2, 4.0]],\n"
    "  \"grid\": [[1, 2, 3], [4, 5, 6]],\n"
    "  \"noRows\": [],\n"
    "  \"ragged\": [[1, 2], [3]],\n"
    "  \"mixed\": [\"x\", {\"a\": 1}, \"y\"],\n"
    "  \"bad\": [1, \"x\"],\n"
    "  \"title\": \"Test rig\"\n"
    "}\n";

/* The dialect stops at a comma between numbers; strings in an array become names, and no
   path reaches them. */
static const char DIALECT_TEXT[] =
    "{\n"
    "  \"pump\": {\"names\": [\"P1\", \"P2\"], \"speed\": 1450},\n"
    "  \"curve\": [[\"0\", \"1.5\"]]\n"
    "}\n";

/* Lists: commas, or blanks where the value holds none; quotes group. */
static const char INI_TEXT[] =
    "[pump]\n"
    "speeds = 1450, 1475.5 , 1e3\n"
    "stages = 1 -2   3\n"
    "switches = yes, Off, TRUE, 0, on\n"
    "names = P1, \"Main, pump\", \"\"\n"
    "none =\n"
    "gaps = 1,,3\n"
    "bad = 1, x\n"
    "flags = yes, yes!\n";

#define FROM_FILE SIZE_FROM_FILE, 0

/* Rows after a failing row show that the handle is still whole after a report. */
static const ArrayRow ROWS[] = {
    {"reals, size from the file",
     FILE_STANDARD_JSON,
     {ARRAY_REALS, "pump.speeds", NULL, FROM_FILE},
     "4 x 1: 1450 1475.5 1000 0.25"},
    {"integers",
     FILE_STANDARD_JSON,
     {ARRAY_INTEGERS, "pump.stages", NULL, FROM_FILE},
     "3 x 1: 1 -2 3"},
    {"booleans as int",
     FILE_STANDARD_JSON,
     {ARRAY_BOOLEANS, "pump.switches", NULL, FROM_FILE},
     "3 x 1: 1 0 1"},
    {"strings",
     FILE_STANDARD_JSON,
     {ARRAY_STRINGS, "pump.names", NULL, FROM_FILE},
     "4 x 1: [P1] [Stra\xc3\x9f"
     "e] [] [a\"b]"},
    {"strings by a JSON Pointer",
     FILE_STANDARD_JSON,
     {ARRAY_STRINGS, "/pump/names", NULL, FROM_FILE},
     "4 x 1: [P1] [Stra\xc3\x9f"
     "e] [] [a\"b]"},
    {"an empty array", FILE_STANDARD_JSON, {ARRAY_REALS, "pump.none", NULL, FROM_FILE}, "0 x 1:"},
    {"empty strings array",
     FILE_STANDARD_JSON,
     {ARRAY_STRINGS, "pump.none", NULL, FROM_FILE},
     "0 x 1:"},
    {"a table row by row",
     FILE_STANDARD_JSON,
     {TABLE_REALS, "curve", NULL, FROM_FILE},
     "3 x 2: 0 1.5 1 2.5 2 4"},
    {"an integer table",
     FILE_STANDARD_JSON,
     {TABLE_INTEGERS, "grid", NULL, FROM_FILE},
     "2 x 3: 1 2 3 4 5 6"},
    {"a table of no rows", FILE_STANDARD_JSON, {TABLE_REALS, "noRows", NULL, FROM_FILE}, "0 x 0:"},
    {"a size the model declares",
     FILE_STANDARD_JSON,
     {ARRAY_REALS, "pump.speeds", NULL, 4, 0},
     "4 x 1: 1450 1475.5 1000 0.25"},
    {"a declared size the file does not have",
     FILE_STANDARD_JSON,
     {ARRAY_REALS, "pump.speeds", NULL, 3, 0},
     "Error when reading array \"pump.speeds\" from file \"%s\": 4 elements, 3 expected\n"},
    {"a declared table shape the file does not have",
     FILE_STANDARD_JSON,
     {TABLE_REALS, "curve", NULL, 3, 3},
     "Error when reading array \"curve[0]\" from file \"%s\": 2 elements, 3 expected\n"},
    {"ragged rows",
     FILE_STANDARD_JSON,
     {TABLE_REALS, "ragged", NULL, FROM_FILE},
     "Error when reading array \"ragged[1]\" from file \"%s\": 1 elements, 2 expected\n"},
    {"a size of no array",
     FILE_STANDARD_JSON,
     {ARRAY_REALS, "title", NULL, FROM_FILE},
     "Error when reading array \"title\" from file \"%s\"\n"},
    {"a size of nothing",
     FILE_STANDARD_JSON,
     {ARRAY_REALS, "pump.speed", NULL, FROM_FILE},
     "Error when reading element \"pump.speed\" from file \"%s\"\n"},
    {"a text among reals",
     FILE_STANDARD_JSON,
     {ARRAY_REALS, "bad", NULL, FROM_FILE},
     "Error when reading double value \"x\" at \"bad[1]\" from file \"%s\"\n"},
    {"an object among strings leaves no string",
     FILE_STANDARD_JSON,
     {ARRAY_STRINGS, "mixed", NULL, FROM_FILE},
     "Error when reading element \"mixed[1]\" from file \"%s\"\n"},
    {"a real as an integer",
     FILE_STANDARD_JSON,
     {TABLE_INTEGERS, "curve", NULL, FROM_FILE},
     "Error when reading int value \"1.5\" at \"curve[0][1]\" from file \"%s\"\n"},
    {"reals after reports",
     FILE_STANDARD_JSON,
     {ARRAY_REALS, "pump.stages", NULL, FROM_FILE},
     "3 x 1: 1 -2 3"},
    {"ini reals, size from the file",
     FILE_INI,
     {ARRAY_REALS, "speeds", "pump", FROM_FILE},
     "3 x 1: 1450 1475.5 1000"},
    {"ini integers between blanks",
     FILE_INI,
     {ARRAY_INTEGERS, "stages", "pump", FROM_FILE},
     "3 x 1: 1 -2 3"},
    {"ini booleans as int",
     FILE_INI,
     {ARRAY_BOOLEANS, "switches", "pump", FROM_FILE},
     "5 x 1: 1 0 1 0 1"},
    {"ini strings in quotes",
     FILE_INI,
     {ARRAY_STRINGS, "names", "pump", FROM_FILE},
     "3 x 1: [P1] [Main, pump] []"},
    {"ini an empty list", FILE_INI, {ARRAY_REALS, "none", "pump", FROM_FILE}, "0 x 1:"},
    {"ini an empty element", FILE_INI, {ARRAY_REALS, "gaps", "pump", FROM_FILE}, "3 x 1: 1 0 3"},
    {"ini a declared size the list does not have",
     FILE_INI,
     {ARRAY_REALS, "speeds", "pump", 2, 0},
     "Error when reading array \"speeds\" from file \"%s\": 3 elements, 2 expected\n"},
    {"ini a text among reals",
     FILE_INI,
     {ARRAY_REALS, "bad", "pump", FROM_FILE},
     "Error when reading double value \"x\" at \"bad[1]\" from file \"%s\"\n"},
    {"ini a near miss among booleans",
     FILE_INI,
     {ARRAY_BOOLEANS, "flags", "pump", FROM_FILE},
     "Error when reading boolean value \"yes!\" at \"flags[1]\" from file \"%s\"\n"},
    {"ini strings of a declared size the list does not have",
     FILE_INI,
     {ARRAY_STRINGS, "bad", "pump", 3, 0},
     "Error when reading array \"bad\" from file \"%s\": 2 elements, 3 expected\n"},
    {"ini no such key",
     FILE_INI,
     {ARRAY_REALS, "speed", "pump", FROM_FILE},
     "Error when reading key \"speed\" from file \"%s\"\n"},
    {"ini no such section",
     FILE_INI,
     {ARRAY_STRINGS, "names", "belt", FROM_FILE},
     "Error when reading section \"belt\" from file \"%s\"\n"},
    {"ini strings after reports",
     FILE_INI,
     {ARRAY_STRINGS, "stages", "pump", FROM_FILE},
     "3 x 1: [1] [-2] [3]"},
    /* the dialect keeps no array elements */
    {"dialect size",
     FILE_DIALECT_JSON,
     {ARRAY_STRINGS, "pump.names", NULL, FROM_FILE},
     "Error when reading array \"pump.names\" from file \"%s\"\n"},
    {"dialect strings of a declared size",
     FILE_DIALECT_JSON,
     {ARRAY_STRINGS, "pump.names", NULL, 2, 0},
     "Error when reading array \"pump.names\" from file \"%s\"\n"},
    {"dialect reals of a value",
     FILE_DIALECT_JSON,
     {ARRAY_REALS, "pump.speed", NULL, 1, 0},
     "Error when reading array \"pump.speed\" from file \"%s\"\n"},
    {"dialect table size",
     FILE_DIALECT_JSON,
     {TABLE_REALS, "curve", NULL, FROM_FILE},
     "Error when reading array \"curve\" from file \"%s\"\n"},
};

/* A tool whose string memory runs out at the second string of a string array: its report
   comes through, and the first string stays the tool's to release. */
static const ArrayRow SHORT_OF_STRINGS[] = {
    {"json strings beyond the tool's memory",
     FILE_STANDARD_JSON,
     {ARRAY_STRINGS, "pump.names", NULL, FROM_FILE},
     "Memory allocation error\n"},
    {"ini strings beyond the tool's memory",
     FILE_INI,
     {ARRAY_STRINGS, "names", "pump", FROM_FILE},
     "Memory allocation error\n"},
};

static int failures;

static void fail(const char* id, const char* what, const char* found, const char* wanted)
{
    fprintf(stderr, "FAIL %s, %s: \"%s\", expected \"%s\"\n", id, what, found, wanted);
    ++failures;
}

static void appendText(char* text, const char* more)
{
    size_t used = strlen(text);
    snprintf(text + used, TEXT_SIZE - used, "%s", more);
}

/* "rows x columns:" and every value, or what is wrong with the values. */
static void describeRead(const ArrayCall* call, const ArrayRead* read, char* text)
{
    size_t cells = (size_t)read->rows * (size_t)read->columns;
    size_t i;
    snprintf(text, TEXT_SIZE, "%d x %d:", read->rows, read->columns);
    for (i = 0; i < cells; ++i) {
        char value[TEXT_SIZE];
        if (call->kind == ARRAY_REALS || call->kind == TABLE_REALS) {
            snprintf(value, sizeof value, " %.15g", read->reals[i]);
        } else if (call->kind == ARRAY_STRINGS) {
            if (!handedOut(read->strings[i])) {
                snprintf(text, TEXT_SIZE, "string %d not from ModelicaAllocateString", (int)i);
                return;
            }
            snprintf(value, sizeof value, " [%s]", read->strings[i]);
        } else {
            snprintf(value, sizeof value, " %d", read->integers[i]);
        }
        appendText(text, value);
    }
    if (call->kind == ARRAY_STRINGS && (size_t)stringCount != cells) {
        snprintf(text, TEXT_SIZE, "%d strings handed out for %d elements", stringCount, (int)cells);
    }
}

/* One constructor call; NULL after a report, whose text is then in lastReport. */
static void* openFile(FileForm form, const char* fileName)
{
    jmp_buf here;
    void* handle = NULL;
    catchPoint = &here;
    if (setjmp(here) == 0) {
        handle = form == FILE_INI ? openModelIni(fileName) : openModelJson(fileName, (int)form);
    }
    catchPoint = NULL;
    return handle;
}

/* One call of the generated code; 0 after a report. read lies outside this function, so what
   the call stored there before a report is still there after the jump. */
static int readArray(void* handle, const ArrayCall* call, ArrayRead* read)
{
    jmp_buf here;
    int done = 0;
    catchPoint = &here;
    lastReport[0] = '\0';
    if (setjmp(here) == 0) {
        readArrayParameter(handle, call, read);
        done = 1;
    }
    catchPoint = NULL;
    return done;
}

/* stringsLeft: the strings that the tool has handed out when a report ends the call */
static void checkRow(void* handle, const char* fileName, const ArrayRow* row, int stringsLeft)
{
    ArrayRead read = {0, 0, NULL, NULL, NULL};
    char expected[TEXT_SIZE];
    char found[TEXT_SIZE];
    snprintf(expected, sizeof expected, row->expected, fileName);
    if (readArray(handle, &row->call, &read)) {
        describeRead(&row->call, &read, found);
    } else {
        snprintf(found, sizeof found, "%s", lastReport);
        if (stringCount != stringsLeft) {
            char counts[2][32];
            snprintf(counts[0], sizeof counts[0], "%d", stringCount);
            snprintf(counts[1], sizeof counts[1], "%d", stringsLeft);
            fail(row->id, "strings handed out before the report", counts[0], counts[1]);
        }
    }
    if (strcmp(found, expected) != 0) {
        fail(row->id, "outcome", found, expected);
    }
    /* the tool's release after the call, whatever its end */
    free(read.reals);
    free(read.integers);
    free((void*)read.strings);
    releaseStrings();
}

int main(int argc, char** argv)
{
    static const char* const TEXTS[3] = {JSON_TEXT, DIALECT_TEXT, INI_TEXT};
    static const char* const NAMES[3] = {"arrays.json", "dialect.json", "arrays.ini"};
    char fileNames[3][TEXT_SIZE];
    void* handles[3] = {NULL, NULL, NULL};
    size_t i;
    if (argc != 2) {
        fprintf(stderr, "usage: package_generated_arrays FOLDER\n");
        return 2;
    }
    for (i = 0; i < 3; ++i) {
        FILE* stream;
        snprintf(fileNames[i], TEXT_SIZE, "%s/%s", argv[1], NAMES[i]);
        stream = fopen(fileNames[i], "wb");
        if (stream == NULL || fputs(TEXTS[i], stream) < 0 || fclose(stream) != 0) {
            fprintf(stderr, "cannot write %s\n", fileNames[i]);
            return 1;
        }
    }
    for (i = 0; i < sizeof ROWS / sizeof ROWS[0]; ++i) {
        const ArrayRow* row = &ROWS[i];
        int form = (int)row->form - 1;
        if (handles[form] == NULL) {
            handles[form] = openFile(row->form, fileNames[form]);
            if (handles[form] == NULL) {
                fail(row->id, "open", lastReport, "");
                continue;
            }
        }
        checkRow(handles[form], fileNames[form], row, 0);
    }
    stringRoom = 1;
    for (i = 0; i < sizeof SHORT_OF_STRINGS / sizeof SHORT_OF_STRINGS[0]; ++i) {
        const ArrayRow* row = &SHORT_OF_STRINGS[i];
        int form = (int)row->form - 1;
        if (handles[form] != NULL) {
            checkRow(handles[form], fileNames[form], row, 1);
        }
    }
    stringRoom = MAX_STRINGS;
    closeModelJson(handles[FILE_STANDARD_JSON - 1]);
    closeModelJson(handles[FILE_DIALECT_JSON - 1]);
    closeModelIni(handles[FILE_INI - 1]);
    for (i = 0; i < 3; ++i) {
        remove(fileNames[i]);
    }
    if (failures == 0) {
        printf("every array, table and report came as the generated code expects\n");
    }
    return failures == 0 ? 0 : 1;
}
