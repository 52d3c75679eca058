/* Reads a value from each example file of the installed package, built with the flags that
   pkg-config gives (pkgconfig_consumer.cmake), and prints the version the headers name. It
   defines the Modelica utility functions itself: a report ends the program. */
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if KV_VERSION_NUMBER != KV_VERSION_MAJOR * 10000 + KV_VERSION_MINOR * 100 + KV_VERSION_PATCH
#error "KV_VERSION_NUMBER does not follow the version's parts"
#endif

void ModelicaFormatError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    exit(1);
}

void ModelicaError(const char* message)
{
    ModelicaFormatError("%s", message);
}

char* ModelicaAllocateString(size_t length)
{
    char* text = malloc(length + 1); /* the program ends soon: never freed */
    if (text == NULL) {
        ModelicaError("Memory allocation error\n");
    }
    return text;
}

int main(int argc, char** argv)
{
    char path[4096];
    void* json;
    void* ini;
    if (argc != 2 || strlen(argv[1]) > sizeof path - 32) {
        fprintf(stderr, "usage: consumer EXAMPLES-FOLDER\n");
        return 2;
    }
    sprintf(path, "%s/heating_loop.json", argv[1]);
    json = KV_createStandardJSON(path);
    sprintf(path, "%s/conveyor_drive.ini", argv[1]);
    ini = KV_createINI(path);
    printf("KVReader %s\n", KV_VERSION_STRING);
    printf("max = %g\n", KV_getDoubleFromJSON(json, "controller.limits.max"));
    printf("radius = %g\n", KV_getDoubleFromINI(ini, "radius", "belt"));
    KV_destroyINI(ini);
    KV_destroyJSON(json);
    return 0;
}
