// kvread: reads one value from a parameter file through the reader libraries, the way a
// simulation model would, and prints it, or the library's exact message on failure.
#include "KV_IniReader.h"
#include "modelica_host.h"

#include <cstdio>
#include <cstring>

namespace {

enum ValueType { VALUE_STRING, VALUE_REAL, VALUE_INTEGER };

const char USAGE[] =
    "usage: kvread FILE KEY [SECTION] [--real | --integer | --string]\n"
    "  Reads KEY of SECTION (default: the lines before the first header) from the INI file FILE\n"
    "  and prints it as the model would read it: a real number, an integer or the text\n"
    "  (--string, the default).\n"
    "exit codes: 0 the value was read; 1 the library reported a failure (its message is on\n"
    "  standard error); 2 the command line was not understood.\n";

struct Request {
    const char* file;     // the parameter file
    const char* name;     // key
    const char* section;  // INI section; "" when not given
    ValueType type;       // how the value is read
};

bool parseArguments(int argc, char** argv, Request* request)
{
    const char* positional[3] = {nullptr, nullptr, nullptr};
    int positionalCount = 0;
    request->type = VALUE_STRING;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--real") == 0) {
            request->type = VALUE_REAL;
        } else if (std::strcmp(argv[i], "--integer") == 0) {
            request->type = VALUE_INTEGER;
        } else if (std::strcmp(argv[i], "--string") == 0) {
            request->type = VALUE_STRING;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return false;
        } else if (positionalCount < 3) {
            positional[positionalCount++] = argv[i];
        } else {
            return false;
        }
    }
    if (positionalCount < 2) {
        return false;
    }
    request->file = positional[0];
    request->name = positional[1];
    request->section = positional[2] != nullptr ? positional[2] : "";
    return true;
}

void printIniValue(void* handle, const Request* request)
{
    switch (request->type) {
    case VALUE_REAL:
        std::printf("%.17g\n", KV_getDoubleFromINI(handle, request->name, request->section));
        break;
    case VALUE_INTEGER:
        std::printf("%d\n", KV_getIntFromINI(handle, request->name, request->section));
        break;
    case VALUE_STRING:
        std::printf("%s\n", KV_getStringFromINI(handle, request->name, request->section));
        break;
    }
}

// Prints the value; false when the library reported, with its message on standard error.
bool readValue(const Request* request)
{
    void* handle = nullptr;
    if (endsWithReport([&] { handle = KV_createINI(request->file); })) {
        std::fputs(lastHostReport(), stderr);
        return false;
    }
    bool reported = endsWithReport([&] { printIniValue(handle, request); });
    KV_destroyINI(handle);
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
