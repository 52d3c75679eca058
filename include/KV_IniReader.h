/* KV_IniReader: model parameters from INI files, for Modelica's external C interface.
   A handle is made from one file, read by key and section, and destroyed once. Every failure
   is reported through ModelicaError or ModelicaFormatError, which do not return: on a handle of
   KV_createINIWithUtilities those of its table alone; on one of KV_createINI those of the
   process (bound when the library is loaded; in the Windows DLL found by name in the program,
   then in a loaded ModelicaExternalC.dll), and where the process has none, the message goes to
   standard error and the process ends with exit status 1. A model object (an FMU) uses the
   table. A null key, section or path reads as the empty text ("" is the section of the lines
   before the first header). */
#ifndef KV_INI_READER_H
#define KV_INI_READER_H

/* The functions a reader exports: on ELF platforms visible to the version script that exports
   them; a Windows DLL exports them through its module-definition file, so a declaration needs
   no mark there, and the static libraries' objects carry no export directive. The static
   libraries' objects are compiled with KV_STATIC: there the functions are hidden, so that a
   model object that links them exports none of them. */
#if defined(_WIN32)
#define KV_INI_API
#elif defined(KV_STATIC)
#define KV_INI_API __attribute__((visibility("hidden")))
#else
#define KV_INI_API __attribute__((visibility("default")))
#endif

#include "KV_UtilityTable.h"
#include "KV_Version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the INI file at path whole and returns its handle.
   Reports "Error: Cannot read \"<path>\"\n" when the file cannot be opened or read or holds
   more than 2^31 - 1 bytes (a pipe or device that delivers more as well),
   "Error: \"<path>\" is saved as UTF-16; save it as UTF-8\n" (or UTF-32) when the file starts
   with that encoding's byte-order mark or its first characters have NUL bytes beside them,
   and "Memory allocation error\n" when memory runs out. */
KV_INI_API void* KV_createINI(const char* path);

/* As KV_createINI, and the handle reports and allocates through the functions of utilities,
   which it copies: every getter on it, and this function when it fails. The table must be
   whole (KV_UtilityTable.h): one that lacks a function of its kind is refused through its own
   error function with "The table of Modelica utility functions (KV_ModelicaUtilities) lacks
   <names>\n"; a table with no error function at all, or a null table, gives a null handle and
   reports nothing. Never falls back to the functions of the process. */
KV_INI_API void* KV_createINIWithUtilities(const char* path, const KV_ModelicaUtilities* utilities);

/* Releases the handle and everything it holds. A null handle does nothing. */
KV_INI_API void KV_destroyINI(void* handle);

/* The value of key in section ("" is the section of the lines before the first header) as a
   real number, with "." as the decimal separator whatever the process locale. An empty value
   reads as 0. A null handle gives 0.0 and reports nothing.
   Reports "Error when reading empty section from file \"<file>\"\n",
   "Error when reading section \"<section>\" from file \"<file>\"\n",
   "Error when reading key \"<key>\" from file \"<file>\"\n" and
   "Error when reading double value \"<value>\" from file \"<file>\"\n". */
KV_INI_API double KV_getDoubleFromINI(void* handle, const char* key, const char* section);

/* As KV_getDoubleFromINI, for a base-10 integer; values beyond the 32-bit range
   saturate at 2147483647 and -2147483648.
   Reports "Error when reading int value \"<value>\" from file \"<file>\"\n" for a value that
   is not wholly an integer. A null handle gives 0. */
KV_INI_API int KV_getIntFromINI(void* handle, const char* key, const char* section);

/* The value as text, in fresh storage from ModelicaAllocateString, owned by the caller.
   A null handle gives a constant empty string owned by the library. Reports the section and
   key messages of KV_getDoubleFromINI. */
KV_INI_API const char* KV_getStringFromINI(void* handle, const char* key, const char* section);

/* 1 when section holds key, else 0; never reports, a null handle gives 0. */
KV_INI_API int KV_hasKeyInINI(void* handle, const char* key, const char* section);

/* 1 when the file has section ("" the lines before the first header), else 0; never
   reports, a null handle gives 0. */
KV_INI_API int KV_hasSectionInINI(void* handle, const char* section);

/* The value of key in section as a boolean, in any case: 1 for 1, yes, true and on, 0 for 0,
   no, false and off. A null handle gives 0. Reports the section and key messages of
   KV_getDoubleFromINI, and
   "Error when reading boolean value \"<value>\" from file \"<file>\"\n" for any other value. */
KV_INI_API int KV_getBooleanFromINI(void* handle, const char* key, const char* section);

/* Lists: the value of one entry, its elements separated by commas, or by blanks when the
   value holds no comma; the blanks around an element are dropped, and an empty value is a
   list of none. Double quotes group as in a value: a comma or blank between quotes separates
   nothing, and an element in quotes is read without them ("a, b", c has two elements, and
   "a, b" alone one). An empty element, as in 1,,3, reads as an empty value does: 0 for the
   number getters. A null handle gives 0 and fills nothing. These report the section and key
   messages of KV_getDoubleFromINI, and where the list has k elements and n were asked for
   "Error when reading array \"<key>\" from file \"<file>\": <k> elements, <n> expected\n".
   An element that does not convert reports the value message of its kind with the element's
   text and its place, key and index from 0:
   "Error when reading double value \"<text>\" at \"<key>[<i>]\" from file \"<file>\"\n"
   (int and boolean alike). A null values where n > 0 reports
   "Error when reading array \"<key>\" from file \"<file>\": no storage for the values (a
   null pointer)\n". When a getter reports, values may be filled in part. */

/* The number of elements of the list of key in section. */
KV_INI_API int KV_getArraySizeFromINI(void* handle, const char* key, const char* section);

/* The n elements of the list of key in section, converted as KV_getDoubleFromINI,
   KV_getIntFromINI, KV_getBooleanFromINI or KV_getStringFromINI convert a value. Each string
   is in fresh storage from ModelicaAllocateString, owned by the caller; none is allocated
   unless every element can be read. */
KV_INI_API void KV_getDoubleArrayFromINI(void* handle, const char* key, const char* section,
                                         double* values, int n);
KV_INI_API void KV_getIntArrayFromINI(void* handle, const char* key, const char* section,
                                      int* values, int n);
KV_INI_API void KV_getBooleanArrayFromINI(void* handle, const char* key, const char* section,
                                          int* values, int n);
KV_INI_API void KV_getStringArrayFromINI(void* handle, const char* key, const char* section,
                                         const char** values, int n);

/* Tables: a curve or a time series of any length, kept in a table object and interpolated
   there as the Modelica Standard Library's table blocks do (CombiTable1Ds, CombiTimeTable).
   From the entries of a section ("" the lines before the first header), in file order:
   each a list of numbers of one length, as the array getters read lists; the keys name
   the columns.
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
   "Error when reading table \"<section>\" from file \"<file>\": <reason>\n", the reason one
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
   "the table's columns have no names". */

/* A 1-D table (its abscissa strictly increases) of the section on handle. Where the section is missing,
   reports the section messages of KV_getDoubleFromINI.
   Reports "Memory allocation error\n" when memory runs out. A null handle gives a null
   table. */
KV_INI_API void* KV_createINITable(void* handle, const char* section, int smoothness,
                                   int extrapolation);

/* As KV_createINITable, for a time table: its abscissa never decreases, and two equal
   successive values mark a jump, where the value is that of the row after it. */
KV_INI_API void* KV_createINITimeTable(void* handle, const char* section, int smoothness,
                                       int extrapolation);

/* Releases a table of either kind. A null table does nothing. */
KV_INI_API void KV_destroyINITable(void* table);

/* The value of column column (1 the abscissa itself) at u. At an abscissa the interval that
   starts there counts. */
KV_INI_API double KV_getValueFromINITable(void* table, int column, double u);

/* The time derivative of KV_getValueFromINITable for an abscissa that changes at der_u, for
   the derivative annotation of the Modelica function. */
KV_INI_API double KV_getDerivativeFromINITable(void* table, int column, double u, double der_u);

/* The first and the last abscissa. */
KV_INI_API double KV_getMinimumAbscissaFromINITable(void* table);
KV_INI_API double KV_getMaximumAbscissaFromINITable(void* table);

/* For a time table, the first abscissa after u at which a simulation needs a time event, as
   CombiTimeTable with timeEvents Always gives them: every abscissa for linear and constant
   segments, the two ends of a smooth table, every abscissa of every period with periodic
   extrapolation; DBL_MAX where none follows, and always for a 1-D table. */
KV_INI_API double KV_getNextEventFromINITable(void* table, double u);

/* The number of the column named name (the keys; of equal names the last). Reports where the
   table has no such name, or no names. */
KV_INI_API int KV_getColumnFromINITable(void* table, const char* name);

#ifdef __cplusplus
}
#endif

#endif
