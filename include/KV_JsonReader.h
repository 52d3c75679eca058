/* KV_JsonReader: model parameters from JSON files, for Modelica's external C interface.
   A handle is made from one file, read by dotted element path (pump.speed), and destroyed
   once. A file is read in one of two forms, chosen by the create function: the reader's own
   dialect (KV_createJSON) or standard JSON (KV_createStandardJSON); the getters and the
   destructor take handles of both. Every failure is reported through ModelicaError or
   ModelicaFormatError, which do not return: on a handle of a create function ...WithUtilities
   those of its table alone; on one of KV_createJSON or KV_createStandardJSON those of the
   process (bound when the library is loaded; in the Windows DLL found by name in the program,
   then in a loaded ModelicaExternalC.dll), and where the process has none, the message goes to
   standard error and the process ends with exit status 1. A model object (an FMU) uses the
   table. A null file name or path reads as the empty text. */
#ifndef KV_JSON_READER_H
#define KV_JSON_READER_H

/* The functions a reader exports: on ELF platforms visible to the version script that exports
   them; a Windows DLL exports them through its module-definition file, so a declaration needs
   no mark there, and the static libraries' objects carry no export directive. The static
   libraries' objects are compiled with KV_STATIC: there the functions are hidden, so that a
   model object that links them exports none of them. */
#if defined(_WIN32)
#define KV_JSON_API
#elif defined(KV_STATIC)
#define KV_JSON_API __attribute__((visibility("hidden")))
#else
#define KV_JSON_API __attribute__((visibility("default")))
#endif

#include "KV_UtilityTable.h"
#include "KV_Version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the JSON file fileName whole, with its comments, and returns its handle.
   Reports "Error: Cannot read \"<file>\"\n" when the file cannot be opened or read,
   "Parser error: <code> in line <line>\n" when the text is rejected (lines count from 0),
   "Cannot parse file \"<file>\"\n" when the text holds no object or array,
   "Error: \"<file>\" is saved as UTF-16; save it as UTF-8\n" (or UTF-32) when the file starts
   with that encoding's byte-order mark or its first characters have NUL bytes beside them,
   and "Memory allocation error\n" when memory runs out. */
KV_JSON_API void* KV_createJSON(const char* fileName);

/* As KV_createJSON, and the handle reports and allocates through the functions of utilities,
   which it copies: every getter on it, and this function when it fails. The table must be
   whole (KV_UtilityTable.h): one that lacks a function of its kind is refused through its own
   error function with "The table of Modelica utility functions (KV_ModelicaUtilities) lacks
   <names>\n"; a table with no error function at all, or a null table, gives a null handle and
   reports nothing. Never falls back to the functions of the process. */
KV_JSON_API void* KV_createJSONWithUtilities(const char* fileName,
                                             const KV_ModelicaUtilities* utilities);

/* Reads the file fileName whole as standard JSON and returns its handle: any value at the
   top, every string escape decoded to UTF-8, comments outside strings (// and # to the end of
   the line, and block comments as in C), a leading UTF-8 byte-order mark skipped.
   Of members with the same name in one object the last one counts.
   Paths on such a handle: names joined by dots, each name followed by any number of [n] for
   element n of an array counted from 0 (pump.curve[1][0]; [n] may also start the path); the
   empty path names the whole document. A path that begins with "/" is a JSON Pointer
   (/pump/curve/1/0, "~1" for "/" and "~0" for "~" in a name), which reaches every member,
   also one whose name holds a dot or a bracket.
   Values: a number reads as its text; a string as its decoded text (and as a number when it
   holds one); true, false and null read as those words through KV_getStringFromJSON and are
   not numbers. An object or an array where a value is asked for gives the element message.
   A string holding U+0000 is never cut short: reading it reports
   "Error when reading element \"<path>\" from file \"<file>\": the string holds a NUL
   character (\\u0000)\n" (one line).
   Reports "Error: Cannot read \"<file>\"\n" when the file cannot be opened or read,
   "Error: \"<file>\" is not valid JSON: line <L>, column <C>: <reason>\n" when the text is no
   JSON document (lines and columns count from 1, a column in characters; a file saved as
   UTF-16 or UTF-32 gets line 1, column 1 and the reason "the file is saved as UTF-16; save
   it as UTF-8", or UTF-32), "Error: \"<file>\" is nested more than 1000 levels deep\n" when
   more than 1000 objects and arrays are open at once, and "Memory allocation error\n" when
   memory runs out. */
KV_JSON_API void* KV_createStandardJSON(const char* fileName);

/* As KV_createStandardJSON, and the handle reports and allocates through the functions of
   utilities, as KV_createJSONWithUtilities does. */
KV_JSON_API void* KV_createStandardJSONWithUtilities(const char* fileName,
                                                     const KV_ModelicaUtilities* utilities);

/* Releases the handle and everything it holds. A null handle does nothing. */
KV_JSON_API void KV_destroyJSON(void* handle);

/* The value at elementPath (names joined by dots; on a standard handle as described at
   KV_createStandardJSON) as a real number, with "." as the decimal
   separator whatever the process locale. An empty value reads as 0. A null handle gives 0.0
   and reports nothing.
   Reports "Error when reading element \"<path>\" from file \"<file>\"\n" when the path names
   no value, and "Error when reading double value \"<value>\" from file \"<file>\"\n". */
KV_JSON_API double KV_getDoubleFromJSON(void* handle, const char* elementPath);

/* As KV_getDoubleFromJSON, for a base-10 integer; values beyond the 32-bit range
   saturate at 2147483647 and -2147483648.
   Reports "Error when reading int value \"<value>\" from file \"<file>\"\n" for a value that
   is not wholly an integer. A null handle gives 0. */
KV_JSON_API int KV_getIntFromJSON(void* handle, const char* elementPath);

/* The value text, unchanged, in fresh storage from ModelicaAllocateString, owned by the
   caller. A null handle gives a constant empty string owned by the library. Reports the
   element message of KV_getDoubleFromJSON. */
KV_JSON_API const char* KV_getStringFromJSON(void* handle, const char* elementPath);

/* 1 when path names something on the handle: a value (null among them), an object or an
   array; else 0. Reports nothing but "Memory allocation error\n", when a long path cannot
   be copied; a null handle gives 0. */
KV_JSON_API int KV_hasElementInJSON(void* handle, const char* path);

/* The value at path as a boolean: 1 for true, 0 for false, written as the JSON words or as a
   string that holds exactly one of them. A null handle gives 0.
   Reports the element message of KV_getDoubleFromJSON, and
   "Error when reading boolean value \"<value>\" from file \"<file>\"\n" for any other value. */
KV_JSON_API int KV_getBooleanFromJSON(void* handle, const char* path);

/* Arrays and tables, on a standard handle: the dialect keeps no array elements, so on a
   dialect handle each of these reports the array message. A null handle gives 0 and fills
   nothing.
   Where path names no value they report the element message of KV_getDoubleFromJSON, where
   it names something other than an array
   "Error when reading array \"<path>\" from file \"<file>\"\n", and where the array has k
   elements and n were asked for
   "Error when reading array \"<path>\" from file \"<file>\": <k> elements, <n> expected\n".
   An element that does not convert reports the value message of its kind with the element's
   text and its path (curve[3], or /curve/3 after a JSON Pointer; a table's number as
   curve[3][1]):
   "Error when reading double value \"<text>\" at \"<path>\" from file \"<file>\"\n"
   (int and boolean alike); one that is an object or an array gives the element message with
   its path. A null values (or rows, columns) pointer where values are to be written reports
   "Error when reading array \"<path>\" from file \"<file>\": no storage for the values (a
   null pointer)\n"; with a null handle nothing is written through it. When a getter reports,
   values may be filled in part. */

/* The number of elements of the array at path. */
KV_JSON_API int KV_getArraySizeFromJSON(void* handle, const char* path);

/* The n elements of the array at path, converted as KV_getDoubleFromJSON,
   KV_getIntFromJSON, KV_getBooleanFromJSON or KV_getStringFromJSON convert a value. Each
   string is in fresh storage from ModelicaAllocateString, owned by the caller; none is
   allocated unless every element can be read. */
KV_JSON_API void KV_getDoubleArrayFromJSON(void* handle, const char* path, double* values, int n);
KV_JSON_API void KV_getIntArrayFromJSON(void* handle, const char* path, int* values, int n);
KV_JSON_API void KV_getBooleanArrayFromJSON(void* handle, const char* path, int* values, int n);
KV_JSON_API void KV_getStringArrayFromJSON(void* handle, const char* path, const char** values,
                                           int n);

/* The number of rows of the table at path, an array of arrays of equal length, in *rows and
   the length of its rows in *columns (0 for a table of no rows). A row that is no array
   reports the array message with the row's path (curve[2]), a row of another length than
   the first the array message with the row's path and both lengths. */
KV_JSON_API void KV_getMatrixSizeFromJSON(void* handle, const char* path, int* rows, int* columns);

/* The table at path, rows arrays of columns numbers each, row after row into values (the
   order in which Modelica hands a two-dimensional array to C), converted as
   KV_getDoubleFromJSON or KV_getIntFromJSON convert a value. A table of another number of
   rows reports the array message with both lengths, a row of another length or one that is
   no array the array message with the row's path. */
KV_JSON_API void KV_getDoubleMatrixFromJSON(void* handle, const char* path, double* values,
                                            int rows, int columns);
KV_JSON_API void KV_getIntMatrixFromJSON(void* handle, const char* path, int* values, int rows,
                                         int columns);

/* Tables: a curve or a time series of any length, kept in a table object and interpolated
   there as the Modelica Standard Library's table blocks do (CombiTable1Ds, CombiTimeTable).
   From a standard handle: the value at path is an array of rows of numbers, each of
   one length of 2 or more (a Modelica table matrix), or an object of arrays of numbers of
   one length of 1 or more, whose members name the columns.
   Column 1 is the abscissa, columns 2, 3, ... the values, in file order.
   smoothness and extrapolation are numbered as Modelica.Blocks.Types.Smoothness (1
   LinearSegments, 2 ContinuousDerivative, 3 ConstantSegments, 4 MonotoneContinuousDerivative1,
   5 MonotoneContinuousDerivative2, 6 ModifiedContinuousDerivative) and
   Modelica.Blocks.Types.Extrapolation (1 HoldLastPoint, 2 LastTwoPoints, 3 Periodic,
   4 NoExtrapolation). A table object keeps its own copy of the numbers and names, so it may
   outlive the file handle; it reports through that handle's functions, which it copies.
   Lookups on one table may run in several threads at once. A null table does nothing and
   gives 0.
   Every refusal reports
   "Error when reading table \"<path>\" from file \"<file>\": <reason>\n", the reason one
   of: "no rows", "fewer than 2 columns", "row 3 has 2 elements, 3 expected",
   "column \"head\" has 2 elements, 3 expected", "row 2 holds a text in column 2",
   "column \"head\" holds a text", "row 2 is not an array of numbers",
   "column \"head\" is not an array of numbers",
   "neither an array of rows nor an object of columns",
   "row 2 holds a value that is not finite in column 2", "the abscissa decreases at row 4",
   "the abscissa repeats at row 3" (a 1-D table), "the abscissa repeats a second time at
   row 4" (a time table), "smoothness 2 cannot interpolate across the jump at row 3",
   "there is no smoothness 7 (1 to 6)", "there is no extrapolation 0 (1 to 4)",
   "periodic extrapolation needs an abscissa that spans a range",
   "the abscissa 7.5 is outside the table's range [0, 5]" (NoExtrapolation, at a lookup),
   "there is no column 4 (the table has 3)", "there is no column named \"flow\"",
   "the table's columns have no names", and on a dialect handle "a table is read from a file read as standard JSON". */

/* A 1-D table (its abscissa strictly increases) of the path on handle. Where path names no value,
   reports the element message of KV_getDoubleFromJSON.
   Reports "Memory allocation error\n" when memory runs out. A null handle gives a null
   table. */
KV_JSON_API void* KV_createJSONTable(void* handle, const char* path, int smoothness,
                                     int extrapolation);

/* As KV_createJSONTable, for a time table: its abscissa never decreases, and two equal
   successive values mark a jump, where the value is that of the row after it. */
KV_JSON_API void* KV_createJSONTimeTable(void* handle, const char* path, int smoothness,
                                         int extrapolation);

/* Releases a table of either kind. A null table does nothing. */
KV_JSON_API void KV_destroyJSONTable(void* table);

/* The value of column column (1 the abscissa itself) at u. At an abscissa the interval that
   starts there counts. */
KV_JSON_API double KV_getValueFromJSONTable(void* table, int column, double u);

/* The time derivative of KV_getValueFromJSONTable for an abscissa that changes at der_u, for
   the derivative annotation of the Modelica function. */
KV_JSON_API double KV_getDerivativeFromJSONTable(void* table, int column, double u, double der_u);

/* The first and the last abscissa. */
KV_JSON_API double KV_getMinimumAbscissaFromJSONTable(void* table);
KV_JSON_API double KV_getMaximumAbscissaFromJSONTable(void* table);

/* For a time table, the first abscissa after u at which a simulation needs a time event, as
   CombiTimeTable with timeEvents Always gives them: every abscissa for linear and constant
   segments, the two ends of a smooth table, every abscissa of every period with periodic
   extrapolation; DBL_MAX where none follows, and always for a 1-D table. */
KV_JSON_API double KV_getNextEventFromJSONTable(void* table, double u);

/* The number of the column named name (an object of columns' member names; of equal names the last). Reports where the
   table has no such name, or no names. */
KV_JSON_API int KV_getColumnFromJSONTable(void* table, const char* name);

#ifdef __cplusplus
}
#endif

#endif
