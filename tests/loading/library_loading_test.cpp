// Loads the shipped reader libraries with dlopen (LoadLibrary on Windows), as a simulation tool
// does: the libraries' host functions must bind to the ones this executable exports (on Windows
// be found in the stand-in ModelicaExternalC.dll it links), and the functions of each must be
// found by their plain names. Several libraries can be open side by side.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"

#include "expected_reports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
using LibraryHandle = HMODULE;

// The build passes paths with forward slashes; LoadLibrary wants backslashes.
LibraryHandle openLibrary(const char* path)
{
    std::filesystem::path native = std::filesystem::path(path).make_preferred();
    return LoadLibraryW(native.c_str());
}

std::string lastLoadError()
{
    return "error " + std::to_string(GetLastError());
}

void* findSymbol(LibraryHandle library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(library, name));
}

void closeLibrary(LibraryHandle library)
{
    FreeLibrary(library);
}

int processId()
{
    return _getpid();
}
#else
using LibraryHandle = void*;

LibraryHandle openLibrary(const char* path)
{
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

std::string lastLoadError()
{
    return dlerror();
}

void* findSymbol(LibraryHandle library, const char* name)
{
    return dlsym(library, name);
}

void closeLibrary(LibraryHandle library)
{
    dlclose(library);
}

int processId()
{
    return getpid();
}
#endif

// A shared library opened with every symbol bound at once, closed at the end of its scope.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path) : library(openLibrary(path))
    {
        if (library == nullptr) {
            ADD_FAILURE() << "cannot load " << path << ": " << lastLoadError();
        }
    }
    ~LoadedLibrary()
    {
        if (library != nullptr) {
            closeLibrary(library);
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool isOpen() const
    {
        return library != nullptr;
    }

    // The exported function called name, typed as the public header declares it.
    template <typename Function>
    Function find(const char* name) const
    {
        void* symbol = library != nullptr ? findSymbol(library, name) : nullptr;
        if (symbol == nullptr) {
            ADD_FAILURE() << "no exported function " << name;
        }
        return reinterpret_cast<Function>(symbol);
    }

private:
    LibraryHandle library;  // from openLibrary, owned
};

// The five functions of KV_IniReader, looked up in a loaded copy.
struct IniReaderFunctions {
    decltype(&KV_createINI) create;
    decltype(&KV_destroyINI) destroy;
    decltype(&KV_getDoubleFromINI) getDouble;
    decltype(&KV_getIntFromINI) getInt;
    decltype(&KV_getStringFromINI) getString;

    explicit IniReaderFunctions(const LoadedLibrary& library)
        : create(library.find<decltype(create)>("KV_createINI")),
          destroy(library.find<decltype(destroy)>("KV_destroyINI")),
          getDouble(library.find<decltype(getDouble)>("KV_getDoubleFromINI")),
          getInt(library.find<decltype(getInt)>("KV_getIntFromINI")),
          getString(library.find<decltype(getString)>("KV_getStringFromINI"))
    {
    }

    bool complete() const
    {
        return create != nullptr && destroy != nullptr && getDouble != nullptr &&
               getInt != nullptr && getString != nullptr;
    }
};

// The five functions of KV_JsonReader, looked up in a loaded copy.
struct JsonReaderFunctions {
    decltype(&KV_createJSON) create;
    decltype(&KV_destroyJSON) destroy;
    decltype(&KV_getDoubleFromJSON) getDouble;
    decltype(&KV_getIntFromJSON) getInt;
    decltype(&KV_getStringFromJSON) getString;

    explicit JsonReaderFunctions(const LoadedLibrary& library)
        : create(library.find<decltype(create)>("KV_createJSON")),
          destroy(library.find<decltype(destroy)>("KV_destroyJSON")),
          getDouble(library.find<decltype(getDouble)>("KV_getDoubleFromJSON")),
          getInt(library.find<decltype(getInt)>("KV_getIntFromJSON")),
          getString(library.find<decltype(getString)>("KV_getStringFromJSON"))
    {
    }

    bool complete() const
    {
        return create != nullptr && destroy != nullptr && getDouble != nullptr &&
               getInt != nullptr && getString != nullptr;
    }
};

// A folder for the files of one test, removed with its contents at the end of its scope.
class TestFolder {
public:
    TestFolder()
        : path(std::filesystem::temp_directory_path() /
               ("kvreader-loading-" + std::to_string(processId())))
    {
        std::filesystem::create_directories(path);
    }
    ~TestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string pathOf(const std::string& name) const
    {
        return (path / name).string();
    }

    // Writes text to a file called name in the folder; returns its path.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::string file = pathOf(name);
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path path;  // created by the constructor, removed by the destructor
};

// Everything a test does with one loaded INI reader, so that a test loading several libraries
// side by side can run it for its INI reader too.
void exerciseIniReader(const IniReaderFunctions& ini, const TestFolder& folder)
{
    std::string path =
        folder.write("loaded.ini", "[pump]\nspeed = 1450.5\nstages = 3\nname = \"Main pump\"\n");
    const char* file = path.c_str();
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = ini.create(file); })) << lastHostReport();
    ASSERT_NE(handle, nullptr);

    double speed = 0.0;
    int stages = 0;
    const char* name = nullptr;
    EXPECT_FALSE(endsWithReport([&] {
        speed = ini.getDouble(handle, "speed", "pump");
        stages = ini.getInt(handle, "stages", "pump");
        name = ini.getString(handle, "name", "pump");
    })) << lastHostReport();
    EXPECT_EQ(speed, 1450.5);
    EXPECT_EQ(stages, 3);
    EXPECT_STREQ(name, "Main pump");

    expectReport([&] { ini.getInt(handle, "name", "pump"); }, intError("Main pump", path));

    ini.destroy(handle);
    releaseHostStrings();
}

// The same for a loaded JSON reader.
void exerciseJsonReader(const JsonReaderFunctions& json, const TestFolder& folder)
{
    std::string path = folder.write("loaded.json",
                                    "{\n  \"pump\": {\n    \"speed\": 1450.5,\n    \"stages\": 3,\n"
                                    "    \"name\": \"Main pump\"\n  }\n}\n");
    const char* file = path.c_str();
    void* handle = nullptr;
    ASSERT_FALSE(endsWithReport([&] { handle = json.create(file); })) << lastHostReport();
    ASSERT_NE(handle, nullptr);

    double speed = 0.0;
    int stages = 0;
    const char* name = nullptr;
    EXPECT_FALSE(endsWithReport([&] {
        speed = json.getDouble(handle, "pump.speed");
        stages = json.getInt(handle, "pump.stages");
        name = json.getString(handle, "pump.name");
    })) << lastHostReport();
    EXPECT_EQ(speed, 1450.5);
    EXPECT_EQ(stages, 3);
    EXPECT_STREQ(name, "Main pump");

    expectReport([&] { json.getDouble(handle, "pump.name"); }, doubleError("Main pump", path));

    json.destroy(handle);
    releaseHostStrings();
}

TEST(LibraryLoading, TheIniReaderRunsWithTheHostOfTheLoadingProgram)
{
    LoadedLibrary library(KV_INI_READER_PATH);
    ASSERT_TRUE(library.isOpen());
    IniReaderFunctions ini(library);
    ASSERT_TRUE(ini.complete());
    TestFolder folder;
    exerciseIniReader(ini, folder);

    // create reports through the same host
    std::string missing = folder.pathOf("missing.ini");
    const char* file = missing.c_str();
    expectReport([&] { ini.create(file); }, cannotRead(missing));
}

TEST(LibraryLoading, TheJsonReaderRunsWithTheHostOfTheLoadingProgram)
{
    LoadedLibrary library(KV_JSON_READER_PATH);
    ASSERT_TRUE(library.isOpen());
    JsonReaderFunctions json(library);
    ASSERT_TRUE(json.complete());
    TestFolder folder;
    exerciseJsonReader(json, folder);
}

// Both libraries carry their own hidden copy of the shared support; loaded into one process
// they must not bind to each other's internals.
TEST(LibraryLoading, BothReadersWorkSideBySide)
{
    LoadedLibrary iniLibrary(KV_INI_READER_PATH);
    LoadedLibrary jsonLibrary(KV_JSON_READER_PATH);
    ASSERT_TRUE(iniLibrary.isOpen() && jsonLibrary.isOpen());
    IniReaderFunctions ini(iniLibrary);
    JsonReaderFunctions json(jsonLibrary);
    ASSERT_TRUE(ini.complete() && json.complete());
    TestFolder folder;
    exerciseIniReader(ini, folder);
    exerciseJsonReader(json, folder);

    // handles of both kinds alive at once
    std::string iniPath = folder.write("both.ini", "gain = 2\n");
    std::string jsonPath = folder.write("both.json", "{\"gain\": 3}\n");
    void* iniHandle = nullptr;
    void* jsonHandle = nullptr;
    double sum = 0.0;
    EXPECT_FALSE(endsWithReport([&] {
        iniHandle = ini.create(iniPath.c_str());
        jsonHandle = json.create(jsonPath.c_str());
        sum = ini.getDouble(iniHandle, "gain", "") + json.getDouble(jsonHandle, "gain");
    })) << lastHostReport();
    EXPECT_EQ(sum, 5.0);
    json.destroy(jsonHandle);
    ini.destroy(iniHandle);
}

}  // namespace
