/* A model program whose generated code makes a table from each file form (a JSON array of
   rows, a JSON object of columns, an INI section) through the constructors' wrappers, reads
   values, derivatives, events and named columns, and releases the file objects before the
   tables, as a tool may. The tool's utility functions are not exported: a refusal can reach
   this program only through the file object's table of functions that the table copied.
     package_generated_tables FOLDER    FOLDER receives the files it reads */
#include "ModelicaUtilities.h"

#include "model_tables.h"

#include <math.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { TEXT_SIZE = 2048 };

static jmp_buf* catchPoint;        /* where a report jumps to; none ends the process */
static char lastReport[TEXT_SIZE]; /* the text of the last report */
static int failures;               /* checks that failed */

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
    (void)len;
    fputs("a table function asked for a string\n", stderr);
    abort();
}

static const char JSON_TEXT[] =
    "{\n"
    "  \"rows\": [[0, 1, 10], [1, 3, 20], [2, 4, 40]],\n"
    "  \"columns\": {\"flow\": [0, 1, 2], \"head\": [1, 3, 4], \"power\": [10, 20, 40]}\n"
    "}\n";

static const char INI_TEXT[] =
    "[curve]\n"
    "flow = 0, 1, 2\n"
    "head = 1, 3, 4\n"
    "power = 10, 20, 40\n";

typedef struct {
    const char* id;    /* names the row in a failure */
    int json;          /* 1: the JSON file, 0: the INI file */
    const char* where; /* path or section */
    int named;         /* whether the columns have names */
} TableRow;

static const TableRow ROWS[] = {
    {"JSON array of rows", 1, "rows", 0},
    {"JSON object of columns", 1, "columns", 1},
    {"INI section", 0, "curve", 1},
};

static void expectNear(const char* id, const char* what, double value, double expected)
{
    if (fabs(value - expected) > 1e-12) {
        printf("FAIL %s: %s is %.17g, expected %.17g\n", id, what, value, expected);
        ++failures;
    }
}

/* A lookup that must report: NoExtrapolation outside the range, through the copied table. */
static void expectRangeReport(const TableRow* row, void* table, const char* fileName)
{
    jmp_buf here;
    char expected[TEXT_SIZE];
    snprintf(expected, sizeof expected,
             "Error when reading table \"%s\" from file \"%s\": the abscissa 3 is outside the "
             "table's range [0, 2]\n",
             row->where, fileName);
    catchPoint = &here;
    if (setjmp(here) == 0) {
        modelTableValue(row->json, table, 2, 3.0);
        printf("FAIL %s: no report outside the range\n", row->id);
        ++failures;
    } else if (strcmp(lastReport, expected) != 0) {
        printf("FAIL %s: reported %s", row->id, lastReport);
        ++failures;
    }
    catchPoint = NULL;
}

static int writeFile(const char* fileName, const char* text)
{
    FILE* stream = fopen(fileName, "wb");
    return stream != NULL && fputs(text, stream) >= 0 && fclose(stream) == 0;
}

int main(int argc, char** argv)
{
    char jsonName[TEXT_SIZE];
    char iniName[TEXT_SIZE];
    size_t i;
    if (argc != 2) {
        fprintf(stderr, "usage: package_generated_tables FOLDER\n");
        return 2;
    }
    snprintf(jsonName, sizeof jsonName, "%s/tables.json", argv[1]);
    snprintf(iniName, sizeof iniName, "%s/tables.ini", argv[1]);
    if (!writeFile(jsonName, JSON_TEXT) || !writeFile(iniName, INI_TEXT)) {
        fprintf(stderr, "cannot write the files in %s\n", argv[1]);
        return 1;
    }
    for (i = 0; i < sizeof ROWS / sizeof ROWS[0]; ++i) {
        const TableRow* row = &ROWS[i];
        const char* fileName = row->json ? jsonName : iniName;
        void* file = row->json ? openTablesJson(fileName) : openTablesIni(fileName);
        /* LinearSegments with NoExtrapolation; a time table of the same rows beside it */
        void* table = makeModelTable(row->json, file, row->where, 0, 1, 4);
        void* timeTable = makeModelTable(row->json, file, row->where, 1, 1, 2);
        if (row->json) {
            closeTablesJson(file);
        } else {
            closeTablesIni(file);
        }
        expectNear(row->id, "value at 0.5", modelTableValue(row->json, table, 2, 0.5), 2.0);
        expectNear(row->id, "value at 1.5", modelTableValue(row->json, table, 3, 1.5), 30.0);
        expectNear(row->id, "derivative", modelTableDerivative(row->json, table, 3, 1.5, 0.5),
                   10.0);
        expectNear(row->id, "next event", modelTableNextEvent(row->json, timeTable, 0.5), 1.0);
        expectNear(row->id, "time table beyond its end",
                   modelTableValue(row->json, timeTable, 2, 3.0), 5.0);
        if (row->named) {
            expectNear(row->id, "column power", modelTableColumn(row->json, table, "power"), 3.0);
        }
        expectRangeReport(row, table, fileName);
        releaseModelTable(row->json, timeTable);
        releaseModelTable(row->json, table);
    }
    if (failures == 0) {
        puts("every table read as expected");
    }
    return failures == 0 ? 0 : 1;
}
