// Reads a value from each example file of the installed package through the imported
// targets. It provides the Modelica utility functions itself: a report ends the program.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::vector<std::string> strings;  // storage handed out by ModelicaAllocateString
}

extern "C" {

[[noreturn]] void ModelicaFormatError(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::exit(1);
}

[[noreturn]] void ModelicaError(const char* message)
{
    ModelicaFormatError("%s", message);
}

char* ModelicaAllocateString(size_t length)
{
    strings.reserve(64);  // a string must not move while the library fills it
    if (strings.size() == strings.capacity()) {
        ModelicaError("Memory allocation error\n");
    }
    strings.emplace_back(length, '\0');
    return strings.back().data();
}
}

int main()
{
    void* json = KV_createJSON(KV_EXAMPLES "/heating_loop.json");
    void* ini = KV_createINI(KV_EXAMPLES "/conveyor_drive.ini");
    std::printf("controller.limits.max = %g\n",
                KV_getDoubleFromJSON(json, "controller.limits.max"));
    std::printf("sensor.stages = %d\n", KV_getIntFromJSON(json, "sensor.stages"));
    std::printf("name = %s\n", KV_getStringFromINI(ini, "name", ""));
    std::printf("[belt] radius = %g\n", KV_getDoubleFromINI(ini, "radius", "belt"));
    KV_destroyINI(ini);
    KV_destroyJSON(json);
    return 0;
}
