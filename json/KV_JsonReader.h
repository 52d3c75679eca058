/* KV_JsonReader: model parameters from JSON files, for Modelica's external C interface.
   A handle is made from one file, read by dotted element path (pump.speed), and destroyed
   once. Every failure is reported through ModelicaError or ModelicaFormatError, which do not
   return. */
#ifndef KV_JSON_READER_H
#define KV_JSON_READER_H

#if defined(_WIN32)
#if defined(KV_JSON_READER_BUILD)
#define KV_JSON_API __declspec(dllexport)
#else
#define KV_JSON_API
#endif
#else
#define KV_JSON_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the JSON file fileName whole, with its comments, and returns its handle.
   Reports "Error: Cannot read \"<file>\"\n" when the file cannot be opened or read,
   "Parser error: <code> in line <line>\n" when the text is rejected (lines count from 0),
   "Cannot parse file \"<file>\"\n" when the text holds no object or array, and
   "Memory allocation error\n" when memory runs out. */
KV_JSON_API void* KV_createJSON(const char* fileName);

/* Releases the handle and everything it holds. A null handle does nothing. */
KV_JSON_API void KV_destroyJSON(void* handle);

/* The value at elementPath (names joined by dots) as a real number, with "." as the decimal
   separator whatever the process locale. An empty value reads as 0. A null handle gives 0.0
   and reports nothing.
   Reports "Error when reading element \"<path>\" from file \"<file>\"\n" when the path names
   no value, and "Error when reading double value \"<value>\" from file \"<file>\"\n". */
KV_JSON_API double KV_getDoubleFromJSON(void* handle, const char* elementPath);

/* As KV_getDoubleFromJSON, for a base-10 integer; values beyond the 32-bit range saturate.
   Reports "Error when reading int value \"<value>\" from file \"<file>\"\n" for a value that
   is not wholly an integer. A null handle gives 0. */
KV_JSON_API int KV_getIntFromJSON(void* handle, const char* elementPath);

/* The value text, unchanged, in fresh storage from ModelicaAllocateString, owned by the
   caller. A null handle gives a constant empty string owned by the library. Reports the
   element message of KV_getDoubleFromJSON. */
KV_JSON_API const char* KV_getStringFromJSON(void* handle, const char* elementPath);

#ifdef __cplusplus
}
#endif

#endif
