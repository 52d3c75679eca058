/* Two model objects, each linked with both readers' static libraries and each with its own
   Modelica utility functions, loaded side by side into one host that exports nothing: each
   model reads its own files, and each report and each string reaches the model that made it.
   Run once with the models loaded RTLD_LOCAL and once RTLD_GLOBAL, since a model that exports
   only its entry points must not care.
     static_models_host MODEL_A MODEL_B FOLDER   writes its files to FOLDER */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int ReadFunction(const char*, const char*, const char*, const char*, const char*,
                         const char*, double*, double*, char*, size_t);
typedef const char* TextFunction(void);
typedef int CountFunction(void);
typedef void ResetFunction(void);

typedef struct {
    const char* path;           /* the model object's file */
    void* library;              /* its dlopen handle */
    ReadFunction* read;         /* modelRead */
    TextFunction* reportLog;    /* modelReportLog */
    CountFunction* reportCount; /* modelReportCount */
    CountFunction* stringsMade; /* modelStringsMade */
    ResetFunction* reset;       /* modelReset */
    char name[16];              /* the string its JSON file holds */
    char jsonPath[512];         /* the model's own JSON file */
    char iniPath[512];          /* the model's own INI file */
    double gain;                /* the value its JSON file holds */
    double speed;               /* the value its INI file holds */
} Model;

static int failures = 0;

static void check(int passed, const char* what, const Model* model)
{
    printf("%s: %s (%s)\n", passed ? "ok" : "FAILED", what, model->path);
    failures += passed ? 0 : 1;
}

static void writeFile(const char* path, const char* text)
{
    FILE* file = fopen(path, "wb");
    if (file == NULL || fputs(text, file) < 0 || fclose(file) != 0) {
        printf("FAILED: cannot write %s\n", path);
        exit(1);
    }
}

static void* entry(Model* model, const char* name)
{
    void* address = dlsym(model->library, name);
    if (address == NULL) {
        printf("FAILED: %s has no %s\n", model->path, name);
        exit(1);
    }
    return address;
}

static void openModel(Model* model, int mode)
{
    model->library = dlopen(model->path, RTLD_NOW | mode);
    if (model->library == NULL) {
        printf("FAILED: %s\n", dlerror());
        exit(1);
    }
    /* a data pointer converted to a function pointer, as POSIX allows for dlsym */
    *(void**)&model->read = entry(model, "modelRead");
    *(void**)&model->reportLog = entry(model, "modelReportLog");
    *(void**)&model->reportCount = entry(model, "modelReportCount");
    *(void**)&model->stringsMade = entry(model, "modelStringsMade");
    *(void**)&model->reset = entry(model, "modelReset");
    model->reset(); /* a model may stay loaded from the round before */
}

static void readValues(Model* model)
{
    double gain = 0, speed = 0;
    char text[64] = "";
    int reported = model->read(model->jsonPath, "gain", "name", model->iniPath, "speed", "pump",
                               &gain, &speed, text, sizeof text);
    check(!reported && gain == model->gain && speed == model->speed, "own values", model);
    check(strcmp(text, model->name) == 0, "own string", model);
    check(model->stringsMade() == 1, "string made by its own ModelicaAllocateString", model);
}

static void readMissing(Model* model, const Model* other)
{
    char expected[700], text[64];
    double gain, speed;
    int otherReports = other->reportCount();
    int reported = model->read(model->jsonPath, "pump.speed", "name", model->iniPath, "speed",
                               "pump", &gain, &speed, text, sizeof text);
    snprintf(expected, sizeof expected,
             "Error when reading element \"pump.speed\" from file "
             "\"%s\"\n",
             model->jsonPath);
    check(reported && model->reportCount() == 1, "the report ends its own call", model);
    check(strcmp(model->reportLog(), expected) == 0, "the report in its own log", model);
    check(other->reportCount() == otherReports, "no report in the other model's log", model);
}

int main(int argc, char** argv)
{
    static const struct {
        const char* id;
        int mode;
    } loadings[] = {
        {"RTLD_LOCAL", RTLD_LOCAL},
        {"RTLD_GLOBAL", RTLD_GLOBAL},
    };
    Model models[2];
    size_t loading;
    int m;
    if (argc != 4) {
        fprintf(stderr, "usage: static_models_host MODEL_A MODEL_B FOLDER\n");
        return 2;
    }
    setvbuf(stdout, NULL, _IONBF, 0); /* every line out before a crash */
    memset(models, 0, sizeof models);
    for (m = 0; m < 2; ++m) {
        char text[1024];
        Model* model = &models[m];
        model->path = argv[1 + m];
        model->gain = 1.5 + m;
        model->speed = 1450.0 + m;
        snprintf(model->name, sizeof model->name, "model %d", m);
        snprintf(model->jsonPath, sizeof model->jsonPath, "%s/static_model_%d.json", argv[3], m);
        snprintf(model->iniPath, sizeof model->iniPath, "%s/static_model_%d.ini", argv[3], m);
        snprintf(text, sizeof text, "{\"gain\": %g, \"name\": \"%s\"}\n", model->gain, model->name);
        writeFile(model->jsonPath, text);
        snprintf(text, sizeof text, "[pump]\nspeed = %g\n", model->speed);
        writeFile(model->iniPath, text);
    }
    for (loading = 0; loading < sizeof loadings / sizeof loadings[0]; ++loading) {
        printf("-- models loaded %s\n", loadings[loading].id);
        openModel(&models[0], loadings[loading].mode);
        openModel(&models[1], loadings[loading].mode);
        readValues(&models[0]);
        readValues(&models[1]);
        readMissing(&models[0], &models[1]);
        readMissing(&models[1], &models[0]);
        /* unloaded, so that the next round starts with fresh models */
        dlclose(models[0].library);
        dlclose(models[1].library);
    }
    printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
