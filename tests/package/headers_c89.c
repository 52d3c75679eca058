/* Both public headers, twice each, as a C89 program includes them: compiled with -std=c89
   -pedantic -Werror, this fails the build on C99-only syntax, on a declaration without a
   prototype and, through -Wredundant-decls, on a missing include guard. */
#include "KV_JsonReader.h"
#include "KV_IniReader.h"
#include "KV_JsonReader.h"
#include "KV_IniReader.h"
