/* KV_ModelicaUtilities: the Modelica utility functions of one model, handed to the readers'
   KV_create...WithUtilities functions. KV_JsonReader.h and KV_IniReader.h include it; generated
   code fills it through KV_ModelicaUtilities.h with the functions of its own translation unit.
   size comes first and is the caller's sizeof(KV_ModelicaUtilities): members added later go at
   the end, and a library reads only the members that size covers. */
#ifndef KV_UTILITY_TABLE_H
#define KV_UTILITY_TABLE_H

#include <stdarg.h>
#include <stddef.h>

typedef struct KV_ModelicaUtilities {
    size_t size;                                  /* sizeof(KV_ModelicaUtilities) */
    void (*error)(const char* message);           /* ModelicaError; must not return */
    void (*formatError)(const char* format, ...); /* ModelicaFormatError; must not return */
    char* (*allocateString)(size_t length);       /* ModelicaAllocateString */
    void (*vformatError)(const char* format, va_list arguments); /* not called by the
                                                     libraries; keeps its place in the
                                                     layout and may be null */
} KV_ModelicaUtilities;

#endif
