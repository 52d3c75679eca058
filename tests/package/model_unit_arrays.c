/* Generated code of a model that sizes its parameter arrays from a file: the size function
   first, then an output block of exactly that size from malloc, filled by the array getter.
   The Include annotations of the JSON and the INI functions, as a tool pastes them. */
#include "KV_JsonReader.h"
#include "KV_ModelicaUtilities.h"
#include "KV_IniReader.h"
#include "KV_ModelicaUtilities.h"

#include "model_arrays.h"

#include <stdlib.h>

/* Opens JSON and INI files through the readers' model functions and reads one array or table per
   call from an open file. The file handles are untyped pointers, so the caller must pair each with
   the close function of its own reader and with calls of the matching kind. Reading settles the
   dimensions first, then allocates a block for that many cells and has a getter fill it. The block
   stays in the ArrayRead and is not freed here. */
void* openModelJson(const char* fileName, int form)
{
    return KV_createJSONFileForModel(fileName, form);
}

void* openModelIni(const char* fileName)
{
    return KV_createINIForModel(fileName);
}

void closeModelJson(void* file)
{
    KV_destroyJSON(file);
}

void closeModelIni(void* file)
{
    KV_destroyINI(file);
}

/* parameter Integer n = getArraySize(file, name) annotation(Evaluate=true), or the model's
   own size */
static int elementsOf(void* file, const ArrayCall* call)
{
    if (call->rows != SIZE_FROM_FILE) {
        return call->rows;
    }
    return call->section == NULL ? KV_getArraySizeFromJSON(file, call->name)
                                 : KV_getArraySizeFromINI(file, call->name, call->section);
}

void readArrayParameter(void* file, const ArrayCall* call, ArrayRead* read)
{
    /* A NULL section is the only sign that file belongs to the JSON reader; any other section,
       even an empty one, selects the INI getters. */
    int json = call->section == NULL;
    size_t cells;
    read->rows = call->rows;
    read->columns = call->columns;
    if (call->kind == TABLE_REALS || call->kind == TABLE_INTEGERS) {
        /* With a size set by the model, rows and columns stay as copied from call and the file is
           not asked. The table kinds use the JSON functions whatever section holds. */
        if (call->rows == SIZE_FROM_FILE) {
            KV_getMatrixSizeFromJSON(file, call->name, &read->rows, &read->columns);
        }
    } else {
        read->rows = elementsOf(file, call);
        read->columns = 1;
    }
    /* Each factor is widened before the product, so it is not computed in int: 3 rows of 4 columns
       give 12 cells, while a plain array has rows times 1. */
    cells = (size_t)read->rows * (size_t)read->columns;
    switch (call->kind) {
    case ARRAY_REALS:
        read->reals = (double*)malloc(cells * sizeof(double));
        if (json) {
            KV_getDoubleArrayFromJSON(file, call->name, read->reals, read->rows);
        } else {
            KV_getDoubleArrayFromINI(file, call->name, call->section, read->reals, read->rows);
        }
        break;
    case ARRAY_INTEGERS:
        read->integers = (int*)malloc(cells * sizeof(int));
        if (json) {
            KV_getIntArrayFromJSON(file, call->name, read->integers, read->rows);
        } else {
            KV_getIntArrayFromINI(file, call->name, call->section, read->integers, read->rows);
        }
        break;
    case ARRAY_BOOLEANS:
        read->integers = (int*)malloc(cells * sizeof(int));
        if (json) {
            KV_getBooleanArrayFromJSON(file, call->name, read->integers, read->rows);
        } else {
            KV_getBooleanArrayFromINI(file, call->name, call->section, read->integers, read->rows);
        }
        break;
    case ARRAY_STRINGS:
        /* Room for the pointers only, not for the characters of the strings. */
        read->strings = (const char**)malloc(cells * sizeof(const char*));
        if (json) {
            KV_getStringArrayFromJSON(file, call->name, read->strings, read->rows);
        } else {
            KV_getStringArrayFromINI(file, call->name, call->section, read->strings, read->rows);
        }
        break;
    case TABLE_REALS:
        read->reals = (double*)malloc(cells * sizeof(double));
        KV_getDoubleMatrixFromJSON(file, call->name, read->reals, read->rows, read->columns);
        break;
    case TABLE_INTEGERS:
        read->integers = (int*)malloc(cells * sizeof(int));
        KV_getIntMatrixFromJSON(file, call->name, read->integers, read->rows, read->columns);
        break;
    }
}
