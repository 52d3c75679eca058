/* The unit of generated code in package_generated_arrays: a model whose parameter arrays and
   tables come from a file, read as code generated from the package's functions reads them. */
#ifndef MODEL_ARRAYS_H
#define MODEL_ARRAYS_H

/* A size that the model takes from the file's size function rather than knowing it. */
#define SIZE_FROM_FILE (-1)

typedef enum {
    ARRAY_REALS,    /* getRealArray */
    ARRAY_INTEGERS, /* getIntegerArray */
    ARRAY_BOOLEANS, /* getBooleanArray, Modelica's Boolean as int */
    ARRAY_STRINGS,  /* getStringArray */
    TABLE_REALS,    /* getRealMatrix */
    TABLE_INTEGERS  /* getIntegerMatrix */
} ArrayKind;

/* One parameter array of the model: what it reads, and the size it declares. */
typedef struct {
    ArrayKind kind;      /* which function */
    const char* name;    /* JSON path or INI key */
    const char* section; /* INI section; NULL on a JSON file */
    int rows;            /* elements, or a table's rows; SIZE_FROM_FILE for the file's */
    int columns;         /* a table's columns, taken from the file with its rows */
} ArrayCall;

/* What one call read. Its block was allocated by the generated code with malloc, exactly as
   large as the shape, and is released by the tool after the call, also after a report. */
typedef struct {
    int rows;             /* elements, or rows of a table */
    int columns;          /* columns of a table */
    double* reals;        /* ARRAY_REALS, TABLE_REALS: rows * columns, row after row */
    int* integers;        /* ARRAY_INTEGERS, ARRAY_BOOLEANS, TABLE_INTEGERS */
    const char** strings; /* ARRAY_STRINGS: each from ModelicaAllocateString */
} ArrayRead;

/* The constructors of KVReader.JSONFile (form as the enumeration passes it) and INIFile. */
void* openModelJson(const char* fileName, int form);
void* openModelIni(const char* fileName);
/* Their destructors; a null handle does nothing. */
void closeModelJson(void* file);
void closeModelIni(void* file);

/* Reads call from file into read; a report does not return. */
void readArrayParameter(void* file, const ArrayCall* call, ArrayRead* read);

#endif
