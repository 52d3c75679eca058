/* KV_ModelicaUtilities: the Modelica utility functions of one model, handed to the readers'
   KV_create...WithUtilities functions. KV_JsonReader.h and KV_IniReader.h include it; generated
   code fills it through KV_ModelicaUtilities.h with the functions of its own translation unit.
   size comes first and is the caller's sizeof(KV_ModelicaUtilities): members added later go at
   the end, and a library reads only the members that size covers.
   A table is whole when it holds all three functions of one kind: error, formatError and
   allocateString, or errorWithContext, formatErrorWithContext and allocateStringWithContext,
   which get context as their first argument (an FMU's instance, say). Where any of the
   context-taking functions is given, the handle uses that kind alone. The error functions
   must not return: a report that returns leaves no way on, and the library stops the process
   with a trap instruction (a table that is refused and whose error returns gives a null
   handle instead). */
#ifndef KV_UTILITY_TABLE_H
#define KV_UTILITY_TABLE_H

#include <stdarg.h>
#include <stddef.h>

typedef struct KV_ModelicaUtilities {
    size_t size;                                  /* sizeof(KV_ModelicaUtilities) */
    void (*error)(const char* message);           /* ModelicaError; must not return */
    void (*formatError)(const char* format, ...); /* ModelicaFormatError; must not return */
    char* (*allocateString)(size_t length);       /* ModelicaAllocateString; never returns
                                                     null: it reports instead */
    void (*vformatError)(const char* format, va_list arguments); /* not called by the
                                                     libraries; keeps its place in the
                                                     layout and may be null */
    void* context; /* the first argument of the three functions below; the caller's */
    void (*errorWithContext)(void* context, const char* message); /* must not return */
    void (*formatErrorWithContext)(void* context, const char* format,
                                   ...); /* printf-style; must not return */
    char* (*allocateStringWithContext)(void* context, size_t length); /* length characters
                                                     and a terminator, owned by the caller;
                                                     never null: it reports instead */
} KV_ModelicaUtilities;

#endif
