/* KV_IniReader: model parameters from INI files, for Modelica's external C interface.
   A handle is made from one file, read by key and section, and destroyed once. Every failure
   is reported through ModelicaError or ModelicaFormatError, which do not return: those a model
   handed to KV_createINIWithUtilities, or else those of the process (bound when the library
   is loaded; in the Windows DLL found by name in the program, then in a loaded
   ModelicaExternalC.dll). Where the process has none, the message goes to standard error and
   the process ends with exit status 1. */
#ifndef KV_INI_READER_H
#define KV_INI_READER_H

#if defined(_WIN32)
#if defined(KV_INI_READER_BUILD)
#define KV_INI_API __declspec(dllexport)
#else
#define KV_INI_API
#endif
#else
#define KV_INI_API __attribute__((visibility("default")))
#endif

/* The Modelica utility functions of one model, handed to KV_create...WithUtilities, shared by
   KV_JsonReader.h and KV_IniReader.h. Generated code fills it through KV_ModelicaUtilities.h
   with the functions of its own translation unit. size comes first and is the caller's
   sizeof(KV_ModelicaUtilities): members added later go at the end, and a library reads only
   the members that size covers. */
#ifndef KV_MODELICA_UTILITIES_TABLE
#define KV_MODELICA_UTILITIES_TABLE
#include <stdarg.h>
#include <stddef.h>
typedef struct KV_ModelicaUtilities {
    size_t size;                                  /* sizeof(KV_ModelicaUtilities) */
    void (*error)(const char* message);           /* ModelicaError; must not return */
    void (*formatError)(const char* format, ...); /* ModelicaFormatError; must not return */
    char* (*allocateString)(size_t length);       /* ModelicaAllocateString */
    void (*vformatError)(const char* format, va_list arguments); /* ModelicaVFormatError, or
                                                     null where the tool has none */
} KV_ModelicaUtilities;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the INI file at path whole and returns its handle.
   Reports "Error: Cannot read \"<path>\"\n" when the file cannot be opened or read, and
   "Memory allocation error\n" when memory runs out. */
KV_INI_API void* KV_createINI(const char* path);

/* As KV_createINI, and the handle reports and allocates through the functions of utilities,
   which it copies: every getter on it, and this function when it fails. A null table, one
   whose size is smaller than the first form of KV_ModelicaUtilities or one lacking one of
   the three functions stands for the functions of the process, as KV_createINI uses them. */
KV_INI_API void* KV_createINIWithUtilities(const char* path,
                                           const KV_ModelicaUtilities* utilities);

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

/* As KV_getDoubleFromINI, for a base-10 integer; values beyond the 32-bit range saturate.
   Reports "Error when reading int value \"<value>\" from file \"<file>\"\n" for a value that
   is not wholly an integer. A null handle gives 0. */
KV_INI_API int KV_getIntFromINI(void* handle, const char* key, const char* section);

/* The value as text, in fresh storage from ModelicaAllocateString, owned by the caller.
   A null handle gives a constant empty string owned by the library. Reports the section and
   key messages of KV_getDoubleFromINI. */
KV_INI_API const char* KV_getStringFromINI(void* handle, const char* key, const char* section);

#ifdef __cplusplus
}
#endif

#endif
