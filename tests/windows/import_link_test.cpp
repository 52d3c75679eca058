// The readers as a tool that links DLLs sees them: the program links their import libraries
// (KV_JsonReader.lib, KV_IniReader.lib), Windows loads both DLLs when it starts, and their
// plain functions find the Modelica utility functions in the ModelicaExternalC.dll that the
// program brings, already loaded when they look.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include "expected_reports.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ImportLibraries, BothReadersRunWithTheHostDllOfTheProgram)
{
    std::string iniPath = writeTestFile("linked.ini", "[pump]\r\nspeed = 1450.5\r\n");
    std::string jsonPath = writeTestFile("linked.json", "{\"mode\": \"auto\"}\n");
    void* ini = nullptr;
    void* json = nullptr;
    double speed = 0.0;
    const char* mode = nullptr;
    ASSERT_FALSE(endsWithReport([&] {
        ini = KV_createINI(iniPath.c_str());
        json = KV_createJSON(jsonPath.c_str());
        speed = KV_getDoubleFromINI(ini, "speed", "pump");
        mode = KV_getStringFromJSON(json, "mode");
    })) << lastHostReport();
    EXPECT_EQ(speed, 1450.5);
    EXPECT_STREQ(mode, "auto");

    expectReport([&] { KV_getIntFromJSON(json, "mode"); }, intError("auto", jsonPath));
    expectReport([&] { KV_getIntFromINI(ini, "speed", "fan"); }, sectionError("fan", iniPath));
    KV_destroyJSON(json);
    KV_destroyINI(ini);
    releaseHostStrings();
}

}  // namespace
