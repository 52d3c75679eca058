// kvread: reads one value from a parameter file through the reader libraries, the way a
// simulation model would, and prints it, or the library's exact message on failure.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"
#include "modelica_host.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

const char USAGE[] =
    "usage: kvread FILE NAME [SECTION] [--real | --integer | --string] [--json | --ini]\n"
    "  Reads one value from the parameter file FILE and prints it as a model would read it:\n"
    "  a real number, an integer or the text (--string, the default).\n"
    "  JSON files (FILE ending in .json, or --json): NAME is a dotted element path such as\n"
    "  pump.speed. INI files (any other FILE, or --ini): NAME is the key and SECTION its\n"
    "  section; without SECTION, the lines before the first header.\n"
    "exit codes: 0 the value was read; 1 the library reported a failure (its message is on\n"
    "  standard error); 2 the command line was not understood.\n";

enum ValueType { VALUE_STRING, VALUE_REAL, VALUE_INTEGER };

// One reader library as the tool calls it; the JSON getters ignore the section.
struct ReaderFunctions {
    void* (*create)(const char* file);
    void (*destroy)(void* handle);
    double (*getDouble)(void* handle, const char* name, const char* section);
    int (*getInteger)(void* handle, const char* name, const char* section);
    const char* (*getString)(void* handle, const char* name, const char* section);
};

const ReaderFunctions INI_READER = {KV_createINI, KV_destroyINI, KV_getDoubleFromINI,
                                    KV_getIntFromINI, KV_getStringFromINI};

const ReaderFunctions JSON_READER = {
    KV_createJSON,
    KV_destroyJSON,
    [](void* handle, const char* name, const char*) { return KV_getDoubleFromJSON(handle, name); },
    [](void* handle, const char* name, const char*) { return KV_getIntFromJSON(handle, name); },
    [](void* handle, const char* name, const char*) { return KV_getStringFromJSON(handle, name); },
};

struct Request {
    const char* file;               // the parameter file
    const char* name;               // INI key or JSON element path
    const char* section;            // INI section; "" when not given
    ValueType type;                 // how the value is read
    const ReaderFunctions* reader;  // the library for the file's format
};

bool endsWithJson(const char* file)
{
    size_t length = std::strlen(file);
    return length >= 5 && strcasecmp(file + length - 5, ".json") == 0;
}

bool parseArguments(int argc, char** argv, Request* request)
{
    const char* positional[3] = {nullptr, nullptr, nullptr};
    int positionalCount = 0;
    request->type = VALUE_STRING;
    request->reader = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--real") == 0) {
            request->type = VALUE_REAL;
        } else if (std::strcmp(argument, "--integer") == 0) {
            request->type = VALUE_INTEGER;
        } else if (std::strcmp(argument, "--string") == 0) {
            request->type = VALUE_STRING;
        } else if (std::strcmp(argument, "--json") == 0) {
            request->reader = &JSON_READER;
        } else if (std::strcmp(argument, "--ini") == 0) {
            request->reader = &INI_READER;
        } else if (std::strncmp(argument, "--", 2) == 0 || positionalCount == 3) {
            return false;
        } else {
            positional[positionalCount++] = argument;
        }
    }
    if (positionalCount < 2) {
        return false;
    }
    request->file = positional[0];
    request->name = positional[1];
    request->section = positional[2] != nullptr ? positional[2] : "";
    if (request->reader == nullptr) {
        request->reader = endsWithJson(request->file) ? &JSON_READER : &INI_READER;
    }
    return request->reader == &INI_READER || positional[2] == nullptr;
}

void printValue(void* handle, const Request* request)
{
    const ReaderFunctions* reader = request->reader;
    switch (request->type) {
    case VALUE_REAL:
        std::printf("%.17g\n", reader->getDouble(handle, request->name, request->section));
        break;
    case VALUE_INTEGER:
        std::printf("%d\n", reader->getInteger(handle, request->name, request->section));
        break;
    case VALUE_STRING:
        std::printf("%s\n", reader->getString(handle, request->name, request->section));
        break;
    }
}

// Prints the value; false when the library reported, with its message on standard error.
bool readValue(const Request* request)
{
    void* handle = nullptr;
    if (endsWithReport([&] { handle = request->reader->create(request->file); })) {
        std::fputs(lastHostReport(), stderr);
        return false;
    }
    bool reported = endsWithReport([&] { printValue(handle, request); });
    request->reader->destroy(handle);
    if (reported) {
        std::fputs(lastHostReport(), stderr);
    }
    return !reported;
}

}  // namespace

int main(int argc, char** argv)
{
    Request request;
    if (!parseArguments(argc, argv, &request)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    bool read = readValue(&request);
    releaseHostStrings();
    return read ? 0 : 1;
}
