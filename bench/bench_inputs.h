// Seeded inputs for the benchmarks: JSON files in the readers' dialect (nested objects, or one
// wide object; values quoted or bare) and INI files, with the values every reader must find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Every file's generator starts from this seed, mixed with the file's name.
constexpr uint64_t BENCH_SEED = 0x4b565265616465ULL;

// How many values of a large file each reader's check reads.
constexpr size_t CHECK_SAMPLE_SIZE = 256;

// An exact checksum that does not depend on the order of reading: the wrapping sum of the
// doubles' bit patterns (or of text lengths), with their count.
struct Checksum {
    uint64_t sum = 0;   // wrapping sum of bit patterns or of lengths
    int64_t count = 0;  // values added

    void addValue(double value);
    void addLength(size_t length);
    bool operator==(const Checksum&) const = default;
};

// "0x0123456789abcdef over 256 values"
std::string describeChecksum(const Checksum& checksum);

// splitmix64: the same numbers on every platform and standard library.
struct SeededRandom {
    uint64_t state;  // advanced by every draw

    uint64_t next();
    uint64_t below(uint64_t bound);
    double unit();  // in [0, 1)
};

SeededRandom seedFor(const std::string& name);

// Fisher-Yates with SeededRandom, since std::shuffle differs between standard libraries.
template <typename Item>
void shuffleSeeded(std::vector<Item>* items, SeededRandom* random)
{
    for (size_t i = items->size(); i > 1; --i) {
        size_t j = random->below(i);
        std::swap((*items)[i - 1], (*items)[j]);
    }
}

enum JsonShape {
    SHAPE_NESTED,  // unit_i.group_j.item_k holding 10 values each
    SHAPE_WIDE,    // one object of name_i pairs
    SHAPE_ARRAY,   // {"values": [...]}, one number per element, read as values[i]
};

// What to generate; a lookup input keeps every path, the others a seeded sample.
struct JsonRequest {
    JsonShape shape;       // nested or wide
    bool quoted;           // values written "1.25" rather than 1.25
    size_t targetBytes;    // stop once the file is this large ...
    int64_t valueLimit;    // ... or holds this many values (0: no limit)
    bool lookup;           // keep every path, in seeded random order
    bool escaped = false;  // standard JSON: description strings with escapes among the values
};

struct JsonInput {
    std::string name;                // names the file and the benchmark cases
    std::string file;                // where it was written
    size_t bytes = 0;                // file size
    Checksum every;                  // every value in the file
    std::vector<std::string> paths;  // dotted paths to read: a sample, or all for a lookup
    std::vector<std::string> texts;  // the value text at each path
    std::vector<double> values;      // each text as strtod_l reads it in the "C" locale
};

struct IniInput {
    std::string name;                   // names the file and the benchmark cases
    std::string file;                   // where it was written
    size_t bytes = 0;                   // file size
    Checksum lines;                     // entries and value lengths, as a raw line loop sees them
    std::vector<std::string> sections;  // entries to read: a sample, or all for a lookup
    std::vector<std::string> keys;      // the key of each entry read
    std::vector<std::string> texts;     // its value text
    std::vector<double> values;         // its value as strtod_l reads it in the "C" locale
};

// A parameter file as modellers write them, under 1 KB: a few objects, numbers, strings and a
// small array, read by five numbers and one string that both JSON forms read alike.
struct ParameterInput {
    std::string name;                      // names the benchmark cases
    std::string file;                      // where it was written
    size_t bytes = 0;                      // file size
    std::vector<std::string> numberPaths;  // read as doubles
    std::string stringPath;                // read as a string, its length summed
    Checksum expected;                     // the numbers, then the string's length
};

// Numbers that models read whole: the same element texts as a JSON array, as a JSON table of
// rows, and as one INI list, with short forms of each beside them.
struct ArrayInput {
    std::string name;            // names the files and the benchmark cases
    std::string jsonFile;        // {"values": [...], "table": [[...], ...], "short": [...],
                                 //  "shortTable": [[...], ...]}
    std::string iniFile;         // [arrays] with values = ... and short = ..., comma-separated
    size_t count = 0;            // elements of values, and cells of table
    size_t columns = 0;          // the length of each row of table and of shortTable
    size_t shortCount = 0;       // elements of short, and rows of shortTable
    std::string texts;           // every element text of values in file order, each ended by
                                 // a NUL, as a reader that keeps values as text holds them
    std::vector<double> values;  // each text as strtod_l reads it in the "C" locale
    Checksum every;              // values, in order
};

std::string nameJsonInput(const JsonRequest& request);

// Writes the file into directory and returns what it holds. Exits on a write failure.
JsonInput makeJsonInput(const std::string& directory, const JsonRequest& request);

// Writes the fixed parameter file into directory. Exits on a write failure.
ParameterInput makeParameterInput(const std::string& directory);

// count numbers as the array files, tables of rows of columns. Exits on a write failure.
ArrayInput makeArrayInput(const std::string& directory, size_t count, size_t columns);

// sectionCount sections of keyCount "key_j = value" lines each.
IniInput makeIniInput(const std::string& directory, int64_t sectionCount, int64_t keyCount,
                      bool lookup);

// The checksum of the first count values.
Checksum sumValues(const std::vector<double>& values, size_t count);
