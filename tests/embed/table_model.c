/* A model object as an FMU exporter builds one: both readers' static libraries linked in, with
   -fvisibility=hidden and no other flag, every handle made through the table of utility
   functions with the instance as its context, and no state outside the instances: no global
   and no thread-local variable. A report ends the FMU-style call with a longjmp back to it and
   goes to the instance's logger without its final line feed. Built twice, as KV_MODEL_NAME a
   and b, and loaded side by side by table_models_host. */
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include <setjmp.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#define MODEL_ENTRY __declspec(dllexport)
#else
#define MODEL_ENTRY __attribute__((visibility("default")))
#endif

enum { MESSAGE_ROOM = 1024, MAX_STRINGS = 8 };

typedef void Logger(void* environment, const char* instanceName, const char* message);

typedef struct {
    char name[32];  /* the instance's name, given by the importer */
    Logger* logger; /* the importer's logger, with its environment */
    void* environment;
    jmp_buf* catchPoint;        /* the running call's, where a report jumps to */
    KV_ModelicaUtilities table; /* the utility functions, with this instance as context */
    void* json;                 /* the instance's handles */
    void* ini;
    char* strings[MAX_STRINGS]; /* from allocateStringWithContext, freed at each call's end */
    int stringCount;
} ModelInstance;

static void logMessage(ModelInstance* instance, char* message)
{
    size_t length = strlen(message);
    if (length > 0 && message[length - 1] == '\n') {
        message[length - 1] = '\0'; /* a logger's messages carry no line feed */
    }
    instance->logger(instance->environment, instance->name, message);
}

static void formatErrorOfInstance(void* context, const char* format, ...)
{
    ModelInstance* instance = context;
    char message[MESSAGE_ROOM];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    logMessage(instance, message);
    longjmp(*instance->catchPoint, 1);
}

static void errorOfInstance(void* context, const char* message)
{
    formatErrorOfInstance(context, "%s", message);
}

static char* allocateStringOfInstance(void* context, size_t length)
{
    ModelInstance* instance = context;
    char* text = instance->stringCount < MAX_STRINGS ? malloc(length + 1) : NULL;
    if (text == NULL) {
        errorOfInstance(context, "Memory allocation error\n");
    }
    instance->strings[instance->stringCount++] = text;
    return text;
}

static void releaseStrings(ModelInstance* instance)
{
    while (instance->stringCount > 0) {
        free(instance->strings[--instance->stringCount]);
    }
}

/* The FMU-style calls: each sets its catch point and tells whether a report ended it. */
typedef enum { CALL_OPEN, CALL_READ, CALL_BAD_ELEMENT, CALL_INCOMPLETE_TABLE } Call;

typedef struct {
    const char* jsonPath; /* CALL_OPEN */
    const char* iniPath;
    double* gain; /* CALL_READ */
    double* speed;
    char* text;
    size_t textSize;
} CallArguments;

static int runCall(ModelInstance* instance, Call call, const CallArguments* arguments)
{
    jmp_buf here;
    volatile int reported = 0;
    instance->catchPoint = &here;
    if (setjmp(here) != 0) {
        reported = 1;
    } else if (call == CALL_OPEN) {
        instance->json = KV_createStandardJSONWithUtilities(arguments->jsonPath, &instance->table);
        instance->ini = KV_createINIWithUtilities(arguments->iniPath, &instance->table);
    } else if (call == CALL_READ) {
        *arguments->gain = KV_getDoubleFromJSON(instance->json, "gain");
        *arguments->speed = KV_getDoubleFromINI(instance->ini, "speed", "pump");
        snprintf(arguments->text, arguments->textSize, "%s",
                 KV_getStringFromJSON(instance->json, "name"));
    } else if (call == CALL_BAD_ELEMENT) {
        double curve[3];
        KV_getDoubleArrayFromJSON(instance->json, "curve", curve, 3);
    } else {
        /* a table without its string function: refused through its own error */
        KV_ModelicaUtilities incomplete = instance->table;
        incomplete.allocateStringWithContext = NULL;
        KV_createJSONWithUtilities(arguments->jsonPath, &incomplete);
    }
    instance->catchPoint = NULL;
    releaseStrings(instance);
    return reported;
}

MODEL_ENTRY void* modelInstantiate(const char* name, Logger* logger, void* environment)
{
    ModelInstance* instance = calloc(1, sizeof *instance);
    if (instance == NULL) {
        return NULL;
    }
    snprintf(instance->name, sizeof instance->name, "%s %s", KV_MODEL_NAME, name);
    instance->logger = logger;
    instance->environment = environment;
    instance->table.size = sizeof instance->table;
    instance->table.context = instance;
    instance->table.errorWithContext = errorOfInstance;
    instance->table.formatErrorWithContext = formatErrorOfInstance;
    instance->table.allocateStringWithContext = allocateStringOfInstance;
    return instance;
}

MODEL_ENTRY int modelOpen(void* instance, const char* jsonPath, const char* iniPath)
{
    CallArguments arguments = {jsonPath, iniPath, NULL, NULL, NULL, 0};
    return runCall(instance, CALL_OPEN, &arguments);
}

MODEL_ENTRY int modelRead(void* instance, double* gain, double* speed, char* text, size_t textSize)
{
    CallArguments arguments = {NULL, NULL, gain, speed, text, textSize};
    return runCall(instance, CALL_READ, &arguments);
}

MODEL_ENTRY int modelReadBadElement(void* instance)
{
    CallArguments arguments = {NULL, NULL, NULL, NULL, NULL, 0};
    return runCall(instance, CALL_BAD_ELEMENT, &arguments);
}

MODEL_ENTRY int modelOpenWithIncompleteTable(void* instance, const char* jsonPath)
{
    CallArguments arguments = {jsonPath, NULL, NULL, NULL, NULL, 0};
    return runCall(instance, CALL_INCOMPLETE_TABLE, &arguments);
}

MODEL_ENTRY void modelFreeInstance(void* instance)
{
    ModelInstance* model = instance;
    if (model != NULL) {
        KV_destroyJSON(model->json);
        KV_destroyINI(model->ini);
        free(model);
    }
}
