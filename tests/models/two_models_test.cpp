// Two model objects in one process, each with its own utility functions hidden inside it, and
// one copy of each reader library between them. Through the wrappers every report and string
// of a handle reaches the model that made it; the plain constructors find no utility function
// in this process, so a report ends it with the message on standard error and exit status 1.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// One model object opened as an importer opens an FMU's binary, and its entry points.
struct LoadedModel {
    void* library = nullptr;  // from dlopen, closed by the destructor
    int (*openFiles)(const char* jsonFile, const char* iniFile, int withWrappers) = nullptr;
    int (*triggerReports)() = nullptr;
    int (*openMissing)(const char* file, int withWrappers) = nullptr;
    int (*readStrings)() = nullptr;
    const char* (*reportLog)() = nullptr;
    int (*stringCount)() = nullptr;
    void (*closeFiles)() = nullptr;

    explicit LoadedModel(const char* path) : library(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (library == nullptr) {
            ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
            return;
        }
        find(&openFiles, "openModelFiles");
        find(&triggerReports, "triggerModelReports");
        find(&openMissing, "openMissingFile");
        find(&readStrings, "readModelStrings");
        find(&reportLog, "modelReportLog");
        find(&stringCount, "modelStringCount");
        find(&closeFiles, "closeModelFiles");
    }
    ~LoadedModel()
    {
        if (library != nullptr) {
            dlclose(library);
        }
    }
    LoadedModel(const LoadedModel&) = delete;
    LoadedModel& operator=(const LoadedModel&) = delete;

    bool complete() const
    {
        return closeFiles != nullptr;
    }

    template <typename Function>
    void find(Function* entry, const char* name)
    {
        *entry = reinterpret_cast<Function>(dlsym(library, name));
        if (*entry == nullptr) {
            ADD_FAILURE() << "no entry point " << name;
        }
    }
};

// The parameter files of one model, named after it, in a folder removed at the end.
class ModelFiles {
public:
    explicit ModelFiles(const std::string& model)
        : folder(std::filesystem::temp_directory_path() /
                 ("kvreader-models-" + std::to_string(getpid()) + "-" + model)),
          json((folder / "model.json").string()),
          ini((folder / "model.ini").string()),
          missing((folder / "missing.json").string())
    {
        std::filesystem::create_directories(folder);
        std::ofstream(json) << "{\"model\": {\"name\": \"Model " << model << "\"}}\n";
        std::ofstream(ini) << "[model]\nname = Model " << model << "\n";
    }
    ~ModelFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ModelFiles(const ModelFiles&) = delete;
    ModelFiles& operator=(const ModelFiles&) = delete;

    std::filesystem::path folder;
    std::string json;     // {"model": {"name": "Model <model>"}}
    std::string ini;      // [model] name = Model <model>
    std::string missing;  // a file that is not there
};

// A regular expression that matches text literally.
std::string literalPattern(const std::string& text)
{
    std::string pattern;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

// The log a model's getters leave: the real and the integer report, in that order.
std::string getterReports(const std::string& model, const ModelFiles& files)
{
    return "Error when reading double value \"Model " + model + "\" from file \"" + files.json +
           "\"\nError when reading int value \"Model " + model + "\" from file \"" + files.ini +
           "\"\n";
}

TEST(TwoModels, EachReportAndStringReachesTheModelWhoseWrapperMadeTheHandle)
{
    LoadedModel a(MODEL_A_PATH);
    LoadedModel b(MODEL_B_PATH);
    ASSERT_TRUE(a.complete() && b.complete());
    ModelFiles filesA("a");
    ModelFiles filesB("b");
    // both open before either reports, so that a table bound once would show
    ASSERT_EQ(a.openFiles(filesA.json.c_str(), filesA.ini.c_str(), 1), 0) << a.reportLog();
    ASSERT_EQ(b.openFiles(filesB.json.c_str(), filesB.ini.c_str(), 1), 0) << b.reportLog();

    EXPECT_EQ(b.triggerReports(), 2);
    EXPECT_EQ(a.triggerReports(), 2);
    EXPECT_EQ(a.reportLog(), getterReports("a", filesA));
    EXPECT_EQ(b.reportLog(), getterReports("b", filesB));
    EXPECT_EQ(a.stringCount(), 2);
    EXPECT_EQ(b.stringCount(), 2);
    a.closeFiles();
    b.closeFiles();

    // a constructor that fails reports through the table it was given
    EXPECT_EQ(b.openMissing(filesB.missing.c_str(), 1), 1);
    EXPECT_EQ(a.openMissing(filesA.missing.c_str(), 1), 1);
    EXPECT_EQ(a.reportLog(), "Error: Cannot read \"" + filesA.missing + "\"\n");
    EXPECT_EQ(b.reportLog(), "Error: Cannot read \"" + filesB.missing + "\"\n");
    a.closeFiles();
    b.closeFiles();
}

// Without the wrappers the libraries use the utility functions of the process, and this one
// has none: the models load and open their files, and the first report or string ends the
// process with the message on standard error and exit status 1.
TEST(TwoModelsDeathTest, ThePlainConstructorsEndTheProcessAtTheFirstReportOrString)
{
    ModelFiles filesA("a");
    ModelFiles filesB("b");
    // opens both models with the plain constructors, then runs what in model a
    auto inPlainModels = [&](const std::function<void(LoadedModel&)>& what) {
        LoadedModel a(MODEL_A_PATH);
        LoadedModel b(MODEL_B_PATH);
        if (!a.complete() || !b.complete() ||
            a.openFiles(filesA.json.c_str(), filesA.ini.c_str(), 0) != 0 ||
            b.openFiles(filesB.json.c_str(), filesB.ini.c_str(), 0) != 0) {
            std::_Exit(3);
        }
        what(a);
        std::_Exit(0);
    };
    struct Case {
        const char* id;
        std::function<void(LoadedModel&)> what;
        std::string message;  // what standard error must hold
    };
    const Case cases[] = {
        {"getter report", [](LoadedModel& model) { model.triggerReports(); },
         "Error when reading double value \"Model a\" from file \"" + filesA.json + "\""},
        {"constructor report",
         [&](LoadedModel& model) { model.openMissing(filesA.missing.c_str(), 0); },
         "Error: Cannot read \"" + filesA.missing + "\""},
        {"string", [](LoadedModel& model) { model.readStrings(); },
         "ModelicaAllocateString is missing: a string value cannot be returned"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EXIT(inPlainModels(row.what), testing::ExitedWithCode(1),
                    literalPattern(row.message));
    }
}

}  // namespace
