// Runs a fuzz target's LLVMFuzzerTestOneInput without libFuzzer, once per file: every regular
// file of each folder argument (in name order) and each file argument. Any compiler builds it.
//   <target>_replay PATH...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// The files that argument names; false when it names neither a folder nor a file.
bool collectInputs(const fs::path& argument, std::vector<fs::path>* inputs)
{
    std::error_code error;
    if (fs::is_regular_file(argument, error)) {
        inputs->push_back(argument);
        return true;
    }
    if (!fs::is_directory(argument, error)) {
        return false;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(argument, error)) {
        if (entry.is_regular_file(error)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    inputs->insert(inputs->end(), files.begin(), files.end());
    return !error;
}

// Runs the target over the file's bytes in a heap block of exactly their size, as libFuzzer
// does, so that a read past the end meets the address sanitizer's red zone.
bool replay(const fs::path& input)
{
    FILE* file = std::fopen(input.string().c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[8192];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    bool readWhole = std::ferror(file) == 0;
    std::fclose(file);
    if (!readWhole) {
        return false;
    }
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s PATH...\n  runs the fuzz target over every file of each"
                     " folder PATH and each file PATH\n",
                     argv[0]);
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int a = 1; a < argc; ++a) {
        if (!collectInputs(argv[a], &inputs)) {
            std::fprintf(stderr, "replay: %s is no readable file or folder\n", argv[a]);
            return 1;
        }
    }
    // an empty or mistyped corpus folder must not pass as a clean replay
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no input files\n");
        return 1;
    }
    for (const fs::path& input : inputs) {
        // named before it runs, so that a crash shows which input it was
        std::fprintf(stderr, "replay: %s\n", input.string().c_str());
        if (!replay(input)) {
            std::fprintf(stderr, "replay: cannot read %s\n", input.string().c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "replay: %zu inputs, no failure\n", inputs.size());
    return 0;
}
