// KV_IniReader's create function that takes no table: its handles report through the utility
// functions of the process. An object of its own, so that a model linking the static library
// without calling it links no reference to those functions.
#include "KV_IniReader.h"

#include "ini_handle.h"
#include "process_utilities.h"

extern "C" {

void* KV_createINI(const char* path)
{
    return createIniHandle(path, processModelicaFunctions());
}

}  // extern "C"
