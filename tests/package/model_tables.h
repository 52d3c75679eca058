/* The unit of generated code in package_generated_tables: a model whose table blocks make
   their table objects from file objects, as code generated from KVReader.Tables calls them. */
#ifndef MODEL_TABLES_H
#define MODEL_TABLES_H

/* The constructors of KVReader.JSONFile (standard JSON) and KVReader.INIFile, and their
   destructors. */
void* openTablesJson(const char* fileName);
void* openTablesIni(const char* fileName);
void closeTablesJson(void* file);
void closeTablesIni(void* file);

/* The constructor of KVReader.Tables.JSONTable or INITable (json 1 or 0), its destructor and
   the functions the blocks call; a report does not return. */
void* makeModelTable(int json, void* file, const char* where, int timeTable, int smoothness,
                     int extrapolation);
void releaseModelTable(int json, void* table);
double modelTableValue(int json, void* table, int column, double u);
double modelTableDerivative(int json, void* table, int column, double u, double der_u);
double modelTableNextEvent(int json, void* table, double u);
int modelTableColumn(int json, void* table, const char* name);

#endif
