/* An importer of two FMU-like model objects (table_model.c built as a and b), as one process
   runs them side by side: each round loads both, runs two instances of each, checks that every
   value, string and message reaches the instance whose call made it, through its own logger
   environment, and unloads both. The models keep no state outside their instances, so the
   rounds may be many (on Windows a model's thread-local storage once ran out after about 930).
     table_models_host MODEL_A MODEL_B FOLDER ROUNDS   writes its files to FOLDER */
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void Logger(void* environment, const char* instanceName, const char* message);
typedef void* InstantiateFunction(const char*, Logger*, void*);
typedef int OpenFunction(void*, const char*, const char*);
typedef int ReadFunction(void*, double*, double*, char*, size_t);
typedef int CallFunction(void*);
typedef int OpenIncompleteFunction(void*, const char*);
typedef void FreeFunction(void*);

enum { LOG_ROOM = 2048 };

typedef struct {
    char log[LOG_ROOM]; /* "<instance>: <message>" lines the logger got for this instance */
} Environment;

typedef struct {
    const char* path; /* the model object's file */
    void* library;    /* its handle from dlopen or LoadLibrary */
    InstantiateFunction* instantiate;
    OpenFunction* open;
    ReadFunction* read;
    CallFunction* readBadElement;
    OpenIncompleteFunction* openIncomplete;
    FreeFunction* freeInstance;
} Model;

static int failures = 0;

static void check(int passed, const char* what, const char* instance)
{
    if (!passed) {
        printf("FAILED: %s (%s)\n", what, instance);
        failures += 1;
    }
}

static void logToEnvironment(void* environment, const char* instanceName, const char* message)
{
    Environment* into = environment;
    size_t used = strlen(into->log);
    snprintf(into->log + used, sizeof into->log - used, "%s: %s\n", instanceName, message);
}

static void writeFile(const char* path, const char* text)
{
    FILE* file = fopen(path, "wb");
    if (file == NULL || fputs(text, file) < 0 || fclose(file) != 0) {
        printf("FAILED: cannot write %s\n", path);
        exit(1);
    }
}

static void* openLibrary(const char* path)
{
#if defined(_WIN32)
    return (void*)LoadLibraryA(path);
#else
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
}

static void closeLibrary(void* library)
{
#if defined(_WIN32)
    FreeLibrary((HMODULE)library);
#else
    dlclose(library);
#endif
}

static void* entry(Model* model, const char* name)
{
#if defined(_WIN32)
    FARPROC found = GetProcAddress((HMODULE)model->library, name);
    void* address = NULL;
    memcpy(&address, &found, sizeof address); /* a function's address, held as data */
#else
    void* address = dlsym(model->library, name);
#endif
    if (address == NULL) {
        printf("FAILED: %s has no %s\n", model->path, name);
        exit(1);
    }
    return address;
}

static void loadModel(Model* model)
{
    model->library = openLibrary(model->path);
    if (model->library == NULL) {
        printf("FAILED: cannot load %s\n", model->path);
        exit(1);
    }
    /* a data pointer converted to a function pointer, as POSIX and Windows allow here */
    *(void**)&model->instantiate = entry(model, "modelInstantiate");
    *(void**)&model->open = entry(model, "modelOpen");
    *(void**)&model->read = entry(model, "modelRead");
    *(void**)&model->readBadElement = entry(model, "modelReadBadElement");
    *(void**)&model->openIncomplete = entry(model, "modelOpenWithIncompleteTable");
    *(void**)&model->freeInstance = entry(model, "modelFreeInstance");
}

typedef struct {
    Model* model;
    void* instance;
    Environment environment;
    char name[32];    /* as the model names it: "<model> <instance>" */
    const char* json; /* its own files */
    const char* ini;
    double gain; /* what they hold */
    double speed;
} Running;

/* One round: both models loaded, two instances of each, every call checked, all unloaded. */
static void runRound(Model models[2], char files[4][2][512], int printing)
{
    Running running[4];
    char expected[LOG_ROOM];
    int i;
    loadModel(&models[0]);
    loadModel(&models[1]);
    for (i = 0; i < 4; ++i) {
        Running* r = &running[i];
        char instanceName[8];
        memset(r, 0, sizeof *r);
        r->model = &models[i % 2];
        snprintf(instanceName, sizeof instanceName, "i%d", i);
        snprintf(r->name, sizeof r->name, "%c %s", i % 2 == 0 ? 'a' : 'b', instanceName);
        r->json = files[i][0];
        r->ini = files[i][1];
        r->gain = 1.5 + i;
        r->speed = 1450.0 + i;
        r->instance = r->model->instantiate(instanceName, logToEnvironment, &r->environment);
        check(r->instance != NULL, "instantiated", r->name);
        check(r->model->open(r->instance, r->json, r->ini) == 0, "files opened", r->name);
    }
    /* interleaved, so that a binding shared between instances or models would show */
    for (i = 0; i < 4; ++i) {
        Running* r = &running[i];
        double gain = 0, speed = 0;
        char text[64] = "";
        char name[64];
        check(r->model->read(r->instance, &gain, &speed, text, sizeof text) == 0, "read", r->name);
        snprintf(name, sizeof name, "instance %d", i);
        check(gain == r->gain && speed == r->speed && strcmp(text, name) == 0, "own values",
              r->name);
        check(r->model->readBadElement(r->instance) == 1, "bad element reported", r->name);
    }
    for (i = 3; i >= 0; --i) {
        Running* r = &running[i];
        check(r->model->openIncomplete(r->instance, r->json) == 1, "incomplete table refused",
              r->name);
    }
    for (i = 0; i < 4; ++i) {
        Running* r = &running[i];
        snprintf(expected, sizeof expected,
                 "%s: Error when reading double value \"two\" at \"curve[1]\" from file "
                 "\"%s\"\n"
                 "%s: The table of Modelica utility functions (KV_ModelicaUtilities) lacks "
                 "allocateStringWithContext\n",
                 r->name, r->json, r->name);
        check(strcmp(r->environment.log, expected) == 0, "its own messages in its own logger",
              r->name);
        if (printing || strcmp(r->environment.log, expected) != 0) {
            printf("%s", r->environment.log);
        }
        r->model->freeInstance(r->instance);
    }
    closeLibrary(models[0].library);
    closeLibrary(models[1].library);
}

int main(int argc, char** argv)
{
    Model models[2];
    static char files[4][2][512];
    int rounds, round, i;
    if (argc != 5) {
        fprintf(stderr, "usage: table_models_host MODEL_A MODEL_B FOLDER ROUNDS\n");
        return 2;
    }
    setvbuf(stdout, NULL, _IONBF, 0); /* every line out before a crash */
    memset(models, 0, sizeof models);
    models[0].path = argv[1];
    models[1].path = argv[2];
    rounds = atoi(argv[4]);
    for (i = 0; i < 4; ++i) {
        char text[256];
        snprintf(files[i][0], sizeof files[i][0], "%s/table_model_%d.json", argv[3], i);
        snprintf(files[i][1], sizeof files[i][1], "%s/table_model_%d.ini", argv[3], i);
        snprintf(text, sizeof text,
                 "{\"gain\": %g, \"name\": \"instance %d\", \"curve\": [1, \"two\", 3]}\n", 1.5 + i,
                 i);
        writeFile(files[i][0], text);
        snprintf(text, sizeof text, "[pump]\nspeed = %g\n", 1450.0 + i);
        writeFile(files[i][1], text);
    }
    for (round = 0; round < rounds && failures == 0; ++round) {
        runRound(models, files, round == 0);
    }
    printf("%d rounds, %d failed\n", round, failures);
    return failures == 0 ? 0 : 1;
}
