// kvread: reads a value from a parameter file through the reader libraries' own code, the way
// a simulation model would; dumps every value a model can read; checks a file for what loads
// but is probably not what its author meant.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"
#include "file_report.h"
#include "tool_host.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

const char USAGE[] =
    "usage: kvread get FILE NAME [SECTION] [--real | --integer | --string]\n"
    "                  [--json | --dialect | --ini]\n"
    "       kvread dump FILE [--json | --dialect | --ini]\n"
    "       kvread check FILE [--json | --dialect | --ini]\n"
    "       kvread FILE NAME [SECTION] [...]   the same as get\n";

const char HELP[] =
    "\n"
    "get    reads one value as a model reads it and prints it: the text (--string, the\n"
    "       default), a real number (--real) or an integer (--integer). In a JSON file NAME\n"
    "       is a dotted path such as pump.speed, with [n] for element n of an array counted\n"
    "       from 0 (pump.curve[1][0]), or a JSON Pointer such as /pump/curve/1/0, which\n"
    "       reaches names that hold a dot or a bracket; in the dialect NAME is a dotted path\n"
    "       only. In an INI file NAME is the key and SECTION its section (without SECTION:\n"
    "       the lines before the first header).\n"
    "dump   prints every value a model can read, in file order, as the getters return it:\n"
    "       pump.speed = 1450.5 and pump.curve[1][0] = 10 for JSON (a name that a dotted path\n"
    "       cannot hold gives the whole path as a JSON Pointer; of a name given twice only\n"
    "       the later one shows); [pump] and then speed = 1450.5 for INI, where the\n"
    "       lines before the first header come first, under no header, and the lines under\n"
    "       a repeated header join the first. A value that no lookup returns is shown as a\n"
    "       comment: in the dialect # NAME = VALUE   [line N: why], such as a duplicate\n"
    "       that a later one overrides or a value inside an array element, which no path\n"
    "       reaches; in JSON # NAME   [why], for a string that holds a NUL character.\n"
    "check  loads the file as a model does and lists on standard output what loads but is\n"
    "       probably not meant: in the dialect a name given twice (the later one is read),\n"
    "       a value on the line after its colon, text outside quotes that is dropped,\n"
    "       values that no path reaches; INI lines that are neither entry nor header. On\n"
    "       standard JSON check reads the same text in the dialect too and warns where a\n"
    "       model that chose the dialect (KVReader.Types.JSONForm.Dialect) gets otherwise:\n"
    "       a string with an escape sequence, which the dialect keeps (C:\\\\data for\n"
    "       C:\\data), an array element that it drops (numbers, true, false, null) or\n"
    "       turns into a name (strings), a value that no path of the dialect reaches, and\n"
    "       once, with its parser error, a file that the dialect rejects. A warning\n"
    "       reads FILE:LINE: warning: ..., its LINE counted from 1 as an editor counts; a\n"
    "       last line sums up.\n"
    "\n"
    "Files ending in .json are read as standard JSON (what JSON tools write, as\n"
    "KV_createStandardJSON reads it), all others as INI; --json, --dialect and --ini\n"
    "choose. --dialect reads JSON as KV_createJSON does: the reader's own dialect, for files\n"
    "written for it (single backslashes kept, text outside quotes).\n"
    "Values, dumps and warnings go to standard output. When the file or the value fails,\n"
    "the library's message goes to standard error as it stands. A file that is not JSON is\n"
    "reported with its line and column, counted from 1. A parser error of the dialect\n"
    "counts its line from 0, so dump and check add FILE:LINE and what the error means, LINE\n"
    "counted from 1.\n"
    "\n"
    "exit codes: 0 done (for check: the file loads, with or without warnings); 1 the file\n"
    "  or the value failed; 2 the command line was not understood.\n";

enum Command { COMMAND_GET, COMMAND_DUMP, COMMAND_CHECK };
enum ValueType { VALUE_STRING, VALUE_REAL, VALUE_INTEGER };
enum FileFormat { FORMAT_BY_NAME, FORMAT_JSON, FORMAT_DIALECT, FORMAT_INI };
enum ParseOutcome { PARSE_RUN, PARSE_HELP, PARSE_USAGE };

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
    KV_createStandardJSON,
    KV_destroyJSON,
    [](void* handle, const char* name, const char*) { return KV_getDoubleFromJSON(handle, name); },
    [](void* handle, const char* name, const char*) { return KV_getIntFromJSON(handle, name); },
    [](void* handle, const char* name, const char*) { return KV_getStringFromJSON(handle, name); },
};

const ReaderFunctions DIALECT_READER = {
    KV_createJSON,
    KV_destroyJSON,
    [](void* handle, const char* name, const char*) { return KV_getDoubleFromJSON(handle, name); },
    [](void* handle, const char* name, const char*) { return KV_getIntFromJSON(handle, name); },
    [](void* handle, const char* name, const char*) { return KV_getStringFromJSON(handle, name); },
};

struct Request {
    Command command;     // what to do
    const char* file;    // the parameter file
    const char* name;    // get: INI key or JSON element path
    const char* section; // get: INI section; "" when not given
    ValueType type;      // get: how the value is read
    bool typeGiven;      // --real, --integer or --string was given
    FileFormat format;   // --json, --dialect, --ini, or by the file's name
};

bool endsWithJson(const char* file)
{
    size_t length = std::strlen(file);
    return length >= 5 && strcasecmp(file + length - 5, ".json") == 0;
}

bool isJsonRequest(const Request* request)
{
    return request->format == FORMAT_JSON || request->format == FORMAT_DIALECT ||
           (request->format == FORMAT_BY_NAME && endsWithJson(request->file));
}

// The first argument names the command; without one the arguments are those of get.
ParseOutcome parseArguments(int argc, char** argv, Request* request)
{
    const char* positional[3] = {nullptr, nullptr, nullptr};
    int positionalCount = 0;
    request->command = COMMAND_GET;
    request->type = VALUE_STRING;
    request->typeGiven = false;
    request->format = FORMAT_BY_NAME;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "get") == 0) {
        first = 2;
    } else if (argc > 1 && std::strcmp(argv[1], "dump") == 0) {
        request->command = COMMAND_DUMP;
        first = 2;
    } else if (argc > 1 && std::strcmp(argv[1], "check") == 0) {
        request->command = COMMAND_CHECK;
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            return PARSE_HELP;
        } else if (std::strcmp(argument, "--real") == 0) {
            request->type = VALUE_REAL;
            request->typeGiven = true;
        } else if (std::strcmp(argument, "--integer") == 0) {
            request->type = VALUE_INTEGER;
            request->typeGiven = true;
        } else if (std::strcmp(argument, "--string") == 0) {
            request->type = VALUE_STRING;
            request->typeGiven = true;
        } else if (std::strcmp(argument, "--json") == 0) {
            request->format = FORMAT_JSON;
        } else if (std::strcmp(argument, "--dialect") == 0) {
            request->format = FORMAT_DIALECT;
        } else if (std::strcmp(argument, "--ini") == 0) {
            request->format = FORMAT_INI;
        } else if (std::strncmp(argument, "--", 2) == 0 || positionalCount == 3) {
            return PARSE_USAGE;
        } else {
            positional[positionalCount++] = argument;
        }
    }
    request->file = positional[0];
    request->name = positional[1];
    request->section = positional[2] != nullptr ? positional[2] : "";
    if (request->command != COMMAND_GET) {
        return positionalCount == 1 && !request->typeGiven ? PARSE_RUN : PARSE_USAGE;
    }
    if (positionalCount < 2 || (positional[2] != nullptr && isJsonRequest(request))) {
        return PARSE_USAGE;  // a JSON path names its sections itself
    }
    return PARSE_RUN;
}

void printValue(void* handle, const Request* request, const ReaderFunctions* reader)
{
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

// Prints the value. When the library reports, its message goes to standard error and kvread
// ends there with exit status 1 (tool_host.cpp), as a model's simulation would.
void readValue(const Request* request)
{
    const ReaderFunctions* reader = request->format == FORMAT_DIALECT ? &DIALECT_READER
                                    : isJsonRequest(request)          ? &JSON_READER
                                                                      : &INI_READER;
    void* handle = reader->create(request->file);
    printValue(handle, request, reader);
    reader->destroy(handle);
    releaseToolStrings();
}

// Dump or check; returns the exit code.
int reportFile(const Request* request)
{
    FileReport report{};
    if (request->format == FORMAT_DIALECT) {
        reportJsonFile(request->file, &report);
    } else if (isJsonRequest(request)) {
        reportStandardJsonFile(request->file, &report);
    } else {
        reportIniFile(request->file, &report);
    }
    if (!report.loaded) {
        std::fputs(report.failure.c_str(), stderr);
        if (report.failureLine > 0) {
            std::fprintf(stderr, "%s:%d: %s\n", request->file, report.failureLine,
                         report.failureHint.c_str());
        }
        return 1;
    }
    if (request->command == COMMAND_DUMP) {
        for (const std::string& line : report.dump) {
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }
    for (const FileWarning& warning : report.warnings) {
        std::printf("%s:%d: warning: %s\n", request->file, warning.line, warning.text.c_str());
    }
    size_t count = report.warnings.size();
    if (count == 0) {
        std::printf("%s: loads, no warnings\n", request->file);
        return 0;
    }
    std::printf("%s: loads, %zu warning%s\n", request->file, count, count == 1 ? "" : "s");
    return 0;  // it loads: the warnings are for the author to judge
}

}  // namespace

int main(int argc, char** argv)
{
    Request request;
    switch (parseArguments(argc, argv, &request)) {
    case PARSE_HELP:
        std::fputs(USAGE, stdout);
        std::fputs(HELP, stdout);
        return 0;
    case PARSE_USAGE:
        std::fputs(USAGE, stderr);
        std::fputs("kvread --help tells more.\n", stderr);
        return 2;
    case PARSE_RUN:
        break;
    }
    if (request.command == COMMAND_GET) {
        readValue(&request);
        return 0;
    }
    return reportFile(&request);
}
