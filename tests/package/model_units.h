/* The two translation units of generated code in package_generated_code, each compiled as a
   tool compiles a model's code: C89, the package's Include annotations one after the other. */
#ifndef MODEL_UNITS_H
#define MODEL_UNITS_H

typedef struct {
    const char* id;                  /* names the unit in a failure */
    void* (*openJson)(const char*);  /* the unit's KV_createJSONForModel */
    void* (*openIni)(const char*);   /* the unit's KV_createINIForModel */
    int (*passesVFormatError)(void); /* whether its table holds ModelicaVFormatError */
} ModelUnit;

extern const ModelUnit currentToolUnit; /* with the current tool header */
extern const ModelUnit olderToolUnit;   /* with the older tool header, readers swapped */

#endif
