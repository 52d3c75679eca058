// The seeded input generator: numbers, JSON text one member per line, INI lines, and the
// sample of values each reader's check must find.
#include "bench_inputs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Every writer that uses this table takes index modulo 10, so it must keep ten entries; "count"
// must stay at the index COUNT_WORD, or the integers land under another word.
const char* const VALUE_WORDS[10] = {"gain",  "offset", "limit", "speed", "ratio",
                                     "delay", "count",  "scale", "level", "bias"};
constexpr int COUNT_WORD = 6;  // values under "count" are integers

// The buffer goes to the file once it holds 1 MiB, so the many short add calls don't each cost a
// write.
constexpr size_t FLUSH_SIZE = 1 << 20;

// The locale is made on the first call and reused from then on; it is never freed. Reading through
// it takes a point as the decimal separator whatever locale the process has set.
locale_t cNumericLocale()
{
    static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// A number as the files write it: a count is an integer, anything else has 1 to 15 significant
// digits and a magnitude from 1e-5 to 1e5, so that every reader converts it exactly.
void writeNumber(SeededRandom* random, bool integer, char* out, size_t size)
{
    if (integer) {
        std::snprintf(out, size, "%d", static_cast<int>(random->below(100000)));
        return;
    }
    // The digit count is drawn before the magnitude and the sign. The order of draws is part of
    // the format: changing it changes every generated file.
    int digits = 1 + static_cast<int>(random->below(15));
    double magnitude = 1.0;
    for (int e = static_cast<int>(random->below(10)); e > 0; --e) {
        magnitude *= 10.0;
    }
    // The first factor lies in [0.1, 1.1) and the power of ten between 1 and 1e9. With e = 0 the
    // smallest result is 0.1 * 1 * 1e-4 = 1e-5; with e = 9 the results stay around or below 1.1e5.
    double value = (0.1 + random->unit()) * magnitude * 1e-4;
    // One value in four on average is negative; counts return earlier and are never negative.
    if (random->below(4) == 0) {
        value = -value;
    }
    std::snprintf(out, size, "%.*g", digits, value);
}

// Buffers the text and counts its bytes.
struct FileWriter {
    FILE* file;          // open for writing, owned
    std::string buffer;  // text not yet written
    size_t bytes;        // all text added so far

    // bytes grows here and not in flush, so a caller can compare it with a target size while part
    // of the text is still in the buffer.
    void add(const char* text, size_t length)
    {
        buffer.append(text, length);
        bytes += length;
        if (buffer.size() >= FLUSH_SIZE) {
            flush();
        }
    }
    void add(const char* text)
    {
        add(text, std::strlen(text));
    }
    void flush()
    {
        // A short write ends the process, since a truncated input would make every later check
        // fail. An empty buffer passes, as 0 bytes written equals 0 bytes asked for.
        if (std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
            std::perror("kvbench: writing an input file");
            std::exit(2);
        }
        buffer.clear();
    }
};

// Binary mode truncates an old file and keeps line feeds as they are, so the writer's byte count
// equals the file size. The writer has no destructor: each one opened here has to go through
// closeWriter.
FileWriter openWriter(const std::string& file)
{
    FILE* handle = std::fopen(file.c_str(), "wb");
    if (handle == nullptr) {
        std::fprintf(stderr, "kvbench: cannot write %s\n", file.c_str());
        std::exit(2);
    }
    return FileWriter{handle, std::string(), 0};
}

// The last text, below FLUSH_SIZE, is still in memory and must be flushed before the close. fclose
// is checked too, because stdio may only then write its own buffer and meet a full disk.
size_t closeWriter(FileWriter* writer)
{
    writer->flush();
    if (std::fclose(writer->file) != 0) {
        std::perror("kvbench: closing an input file");
        std::exit(2);
    }
    return writer->bytes;
}

// Keeps a seeded uniform sample of the values, or all of them for a lookup input.
struct ValueSample {
    bool keepAll;                    // a lookup input
    SeededRandom random;             // draws the sample, apart from the values' own stream
    int64_t seen;                    // values offered so far
    std::vector<std::string> names;  // path, or section then key joined by a line feed
    std::vector<std::string> texts;  // their value texts

    void offer(const std::string& name, const char* text)
    {
        // Counting the current value first lets the draw below include its own position.
        seen += 1;
        if (keepAll || names.size() < CHECK_SAMPLE_SIZE) {
            names.push_back(name);
            texts.emplace_back(text);
            return;
        }
        // Reservoir sampling: value number n replaces a random kept one with probability 256/n.
        // For n = 257 the slot is 0 to 256, and only 256 drops the new value; for n = 512 half are
        // kept. Each value thus ends in the sample with equal chance, without knowing the total
        // beforehand.
        uint64_t slot = random.below(static_cast<uint64_t>(seen));
        if (slot < CHECK_SAMPLE_SIZE) {
            names[slot] = name;
            texts[slot] = text;
        }
    }

    // Lookups read in seeded random order, so no reader profits from file order.
    void shuffle()
    {
        // A permutation of indices is shuffled rather than the two vectors, so that each name
        // keeps its own text at the same index.
        std::vector<size_t> order(names.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        shuffleSeeded(&order, &random);
        std::vector<std::string> shuffledNames(order.size());
        std::vector<std::string> shuffledTexts(order.size());
        // Each index occurs once in order, so no string is moved from twice.
        for (size_t i = 0; i < order.size(); ++i) {
            shuffledNames[i] = std::move(names[order[i]]);
            shuffledTexts[i] = std::move(texts[order[i]]);
        }
        names.swap(shuffledNames);
        texts.swap(shuffledTexts);
    }
};

// The expected values come from the written text and not from the double that was formatted, since
// rounding to a few digits changes it.
double readNumber(const char* text)
{
    return strtod_l(text, nullptr, cNumericLocale());
}

// One member line: indentation, "key": value, with the comma written by the caller.
void writeMember(FileWriter* writer, int indent, const char* key, const char* text, bool quoted)
{
    char line[160];
    // "%*s" with an empty string writes indent spaces. Indent 2, key "gain_0" and text 1.25 give
    // two spaces and then "gain_0": 1.25, with quotes round the number if quoted. snprintf returns
    // the untruncated length, so a member must fit in the 160 bytes.
    int length = std::snprintf(line, sizeof line, quoted ? "%*s\"%s\": \"%s\"" : "%*s\"%s\": %s",
                               indent, "", key, text);
    writer->add(line, static_cast<size_t>(length));
}

// The escapes that JSON tools write in descriptions: a quote, a Windows path, a non-ASCII
// letter. Each entry is the file text, then what a standard reader decodes it to.
const char* const ESCAPED_NOTES[3][2] = {
    {"Main \\\"A\\\" pump", "Main \"A\" pump"},
    {"C:\\\\data\\\\pump.csv", "C:\\data\\pump.csv"},
    {"Stra\\u00dfe 7, caf\\u00e9",
     "Stra\xc3\x9f"
     "e 7, caf\xc3\xa9"},
};

// In an escaped file, a description member before some values, drawn so that about one string
// in ten (names and values alike) holds an escape: a quoted value adds two strings per value,
// a bare one only its name. A reader sees the note's text as no number.
void writeEscapedNote(FileWriter* writer, const JsonRequest& request, SeededRandom* random,
                      int indent, const char* key, Checksum* every)
{
    // Quoted: four values bring 8 strings and one note brings 2 more, so 1 string in 10 has an
    // escape. Bare: eight values bring 8 names, plus the note's 2, again 1 in 10. An unescaped
    // request returns before drawing anything.
    if (!request.escaped || random->below(request.quoted ? 4 : 8) != 0) {
        return;
    }
    const char* const* note = ESCAPED_NOTES[random->below(3)];
    char name[48];
    std::snprintf(name, sizeof name, "note_%s", key);
    writeMember(writer, indent, name, note[0], true);
    // The comma can be written at once because the callers always write a value member after the
    // note.
    writer->add(",\n");
    // None of the notes starts with a number, so this reads 0.0, whose bits are all zero: the sum
    // stays and only the count rises. Notes therefore count towards valueLimit, but they are not
    // offered to the sample.
    every->addValue(readNumber(note[1]));
}

// Writes whole units of 10 x 10 x 10 = 1000 values and tests the limits only between units. There
// is at least one unit, and a limit of 1500 values without notes gives 2000.
void writeNestedJson(FileWriter* writer, const JsonRequest& request, SeededRandom* random,
                     ValueSample* sample, Checksum* every)
{
    writer->add("{\n");
    char text[64];
    char key[32];
    for (int64_t unit = 0;; ++unit) {
        // The comma goes before a unit rather than after it, since whether another one follows is
        // known only once the limits have been tested.
        if (unit > 0) {
            writer->add(",\n");
        }
        std::snprintf(key, sizeof key, "unit_%lld", static_cast<long long>(unit));
        // The path needs its own copy, because key is overwritten by the member names further
        // down.
        std::string unitPath = key;
        writer->add("  \"");
        writer->add(key);
        writer->add("\": {\n");
        for (int group = 0; group < 10; ++group) {
            std::string groupPath = unitPath + ".group_" + std::to_string(group);
            writer->add(("    \"group_" + std::to_string(group) + "\": {\n").c_str());
            for (int item = 0; item < 10; ++item) {
                std::string itemPath = groupPath + ".item_" + std::to_string(item);
                writer->add(("      \"item_" + std::to_string(item) + "\": {\n").c_str());
                for (int k = 0; k < 10; ++k) {
                    std::snprintf(key, sizeof key, "%s_%d", VALUE_WORDS[k], k);
                    // The note comes first, as it ends in a comma and needs a member after it; the
                    // last value in an item has none.
                    writeEscapedNote(writer, request, random, 8, key, every);
                    writeNumber(random, k == COUNT_WORD, text, sizeof text);
                    writeMember(writer, 8, key, text, request.quoted);
                    writer->add(k < 9 ? ",\n" : "\n");
                    every->addValue(readNumber(text));
                    // The path matches the nesting just written, for example
                    // unit_0.group_3.item_7.limit_2.
                    sample->offer(itemPath + "." + key, text);
                }
                writer->add(item < 9 ? "      },\n" : "      }\n");
            }
            writer->add(group < 9 ? "    },\n" : "    }\n");
        }
        writer->add("  }");
        // Either limit ends the file; a valueLimit of 0 leaves only the byte target. The closing
        // brackets are not yet counted, so the file ends slightly above the size seen here.
        bool full = writer->bytes >= request.targetBytes ||
                    (request.valueLimit > 0 && every->count >= request.valueLimit);
        if (full) {
            break;
        }
    }
    writer->add("\n}\n");
}

// Unlike the nested form, this tests the limits after each member, so without notes a valueLimit
// of 1000 gives exactly 1000 values.
void writeWideJson(FileWriter* writer, const JsonRequest& request, SeededRandom* random,
                   ValueSample* sample, Checksum* every)
{
    writer->add("{\n");
    char text[64];
    char key[32];
    for (int64_t i = 0;; ++i) {
        if (i > 0) {
            writer->add(",\n");
        }
        // The running number keeps names unique while the words repeat: i = 12 gives limit_12, and
        // i = 16 gives count_16, an integer.
        std::snprintf(key, sizeof key, "%s_%lld", VALUE_WORDS[i % 10], static_cast<long long>(i));
        writeEscapedNote(writer, request, random, 2, key, every);
        writeNumber(random, i % 10 == COUNT_WORD, text, sizeof text);
        writeMember(writer, 2, key, text, request.quoted);
        every->addValue(readNumber(text));
        sample->offer(key, text);
        bool full = writer->bytes >= request.targetBytes ||
                    (request.valueLimit > 0 && every->count >= request.valueLimit);
        if (full) {
            break;
        }
    }
    writer->add("\n}\n");
}

// {"values": [...]}: one number per line, elements read back by index.
void writeArrayJson(FileWriter* writer, const JsonRequest& request, SeededRandom* random,
                    ValueSample* sample, Checksum* every)
{
    writer->add("{\n  \"values\": [\n");
    char text[64];
    for (int64_t i = 0;; ++i) {
        if (i > 0) {
            writer->add(",\n");
        }
        // The array uses the same pattern of integers as the objects, at indices 6, 16, 26 and so
        // on. It has no member names, so request.escaped adds no notes here.
        writeNumber(random, i % 10 == COUNT_WORD, text, sizeof text);
        writer->add("    ");
        // The temporary string lives until the end of the whole statement, so its c_str() stays
        // valid during add.
        writer->add(request.quoted ? ("\"" + std::string(text) + "\"").c_str() : text);
        every->addValue(readNumber(text));
        sample->offer("values[" + std::to_string(i) + "]", text);
        bool full = writer->bytes >= request.targetBytes ||
                    (request.valueLimit > 0 && every->count >= request.valueLimit);
        if (full) {
            break;
        }
    }
    writer->add("\n  ]\n}\n");
}

// As json.dump(params, f, indent=2) writes a small parameter file; 370 bytes.
const char PARAMETER_TEXT[] = R"({
  "pump": {
    "name": "Main pump P1",
    "nominal": {
      "speed": 1450,
      "head": 32.5,
      "flow": 0.012
    },
    "efficiency": 0.78
  },
  "tank": {
    "volume": 2.5,
    "height": 1.8,
    "medium": "water"
  },
  "controller": {
    "k": 0.35,
    "Ti": 12,
    "limits": [
      0,
      100
    ]
  },
  "description": "Test rig 3, pump line A"
}
)";

// Whole mebibytes are named MB and all else kB, rounded down: 2097152 gives 2MB and 1572864 gives
// 1536kB.
std::string describeSize(size_t bytes)
{
    if (bytes % (1 << 20) == 0) {
        return std::to_string(bytes >> 20) + "MB";
    }
    return std::to_string(bytes >> 10) + "kB";
}

// The texts from first to first + count, joined by ", ", with each run of columns in brackets
// when columns is not 0 (rows of a table, one per line).
void writeJoined(FileWriter* writer, const std::vector<std::string>& texts, size_t first,
                 size_t count, size_t columns, const char* rowIndent)
{
    // The elements are not bounds-checked, so first + count must stay within texts. With columns
    // set, count must be a multiple of it, as only a full row gets its closing bracket: 6 texts in
    // 3 columns give two rows.
    for (size_t i = first; i < first + count; ++i) {
        // The test for columns > 0 comes first and keeps the remainder from dividing by zero for a
        // plain list.
        bool rowStart = columns > 0 && (i - first) % columns == 0;
        bool rowEnd = columns > 0 && (i - first) % columns == columns - 1;
        if (rowStart) {
            writer->add(i > first ? ",\n" : "\n");
            writer->add(rowIndent);
            writer->add("[");
        } else if (i > first) {
            writer->add(", ");
        }
        writer->add(texts[i].c_str());
        if (rowEnd) {
            writer->add("]");
        }
    }
}

}  // namespace

// Adding bit patterns makes the match exact: a value off by one last bit changes the sum, and so
// does -0.0 in place of 0.0. Unsigned addition wraps without undefined behaviour.
void Checksum::addValue(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    sum += bits;
    count += 1;
}

// Lengths go into the same sum and count as values, so one checksum can cover both numbers and a
// string.
void Checksum::addLength(size_t length)
{
    sum += length;
    count += 1;
}

std::string describeChecksum(const Checksum& checksum)
{
    char text[64];
    std::snprintf(text, sizeof text, "0x%016llx over %lld",
                  static_cast<unsigned long long>(checksum.sum),
                  static_cast<long long>(checksum.count));
    return text;
}

// Only the fixed step changes state; the mixing works on a copy. A generator's whole position is
// thus this one number, and copying the struct repeats its sequence from there.
uint64_t SeededRandom::next()
{
    state += 0x9e3779b97f4a7c15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// bound must not be 0. The result lies in 0 to bound - 1, and each call uses one draw even for a
// bound of 1.
uint64_t SeededRandom::below(uint64_t bound)
{
    return next() % bound;  // the bias is far below anything a benchmark could notice
}

// The top 53 bits fit a double's significand exactly, so the largest result is 1 - 2^-53 and
// rounding never gives 1.0.
double SeededRandom::unit()
{
    return static_cast<double>(next() >> 11) * 0x1p-53;
}

SeededRandom seedFor(const std::string& name)
{
    uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a, so each file's values stand alone
    // Taking the bytes as unsigned keeps the hash the same on platforms where char is signed.
    for (unsigned char c : name) {
        hash = (hash ^ c) * 0x100000001b3ULL;
    }
    return SeededRandom{BENCH_SEED ^ hash};
}

// The result names the file and also seeds its values, so a change of format changes the contents
// too. Examples: nested-bare-1MB, or wide-quoted-escaped-1000v for a lookup, which is named by its
// valueLimit.
std::string nameJsonInput(const JsonRequest& request)
{
    std::string name = request.shape == SHAPE_NESTED ? "nested"
                       : request.shape == SHAPE_WIDE ? "wide"
                                                     : "array";
    name += request.quoted ? "-quoted-" : "-bare-";
    if (request.escaped) {
        name += "escaped-";
    }
    if (request.lookup) {
        name += std::to_string(request.valueLimit) + "v";
    } else {
        name += describeSize(request.targetBytes);
    }
    return name;
}

JsonInput makeJsonInput(const std::string& directory, const JsonRequest& request)
{
    JsonInput input;
    input.name = nameJsonInput(request);
    input.file = directory + "/" + input.name + ".json";
    SeededRandom random = seedFor(input.name);
    // The suffix gives the sample its own stream, so how many values are kept or dropped never
    // alters the numbers written.
    ValueSample sample{request.lookup, seedFor(input.name + "/sample"), 0, {}, {}};
    FileWriter writer = openWriter(input.file);
    if (request.shape == SHAPE_NESTED) {
        writeNestedJson(&writer, request, &random, &sample, &input.every);
    } else if (request.shape == SHAPE_ARRAY) {
        writeArrayJson(&writer, request, &random, &sample, &input.every);
    } else {
        writeWideJson(&writer, request, &random, &sample, &input.every);
    }
    // Closing first puts the complete file on disk before the input is handed to a reader.
    input.bytes = closeWriter(&writer);
    sample.shuffle();
    input.paths = std::move(sample.names);
    input.texts = std::move(sample.texts);
    // paths, texts and values stay parallel: index i describes the same entry in all three.
    for (const std::string& text : input.texts) {
        input.values.push_back(readNumber(text.c_str()));
    }
    return input;
}

ParameterInput makeParameterInput(const std::string& directory)
{
    ParameterInput input;
    // The size in the name is a literal and doesn't follow PARAMETER_TEXT; the real one is in
    // bytes.
    input.name = "parameters-370B";
    input.file = directory + "/" + input.name + ".json";
    FileWriter writer = openWriter(input.file);
    writer.add(PARAMETER_TEXT);
    input.bytes = closeWriter(&writer);
    input.numberPaths = {"pump.nominal.speed", "pump.nominal.head", "pump.efficiency",
                         "tank.volume", "controller.Ti"};
    // These repeat by hand the numbers at numberPaths and must be changed together with
    // PARAMETER_TEXT. With the name's length of 12 added below, the checksum counts 6 entries.
    for (double value : {1450.0, 32.5, 0.78, 2.5, 12.0}) {
        input.expected.addValue(value);
    }
    input.stringPath = "pump.name";
    input.expected.addLength(std::strlen("Main pump P1"));
    return input;
}

ArrayInput makeArrayInput(const std::string& directory, size_t count, size_t columns)
{
    ArrayInput input;
    input.name = "arrays-" + std::to_string(count) + "v";
    input.jsonFile = directory + "/" + input.name + ".json";
    input.iniFile = directory + "/" + input.name + ".ini";
    input.count = count;
    input.columns = columns;
    input.shortCount = 10;
    SeededRandom random = seedFor(input.name);
    std::vector<std::string> texts;
    char text[64];
    // The texts are drawn once and then written to both files, so the JSON and INI readers meet
    // identical numbers.
    for (size_t i = 0; i < count; ++i) {
        writeNumber(&random, i % 10 == COUNT_WORD, text, sizeof text);
        texts.emplace_back(text);
        input.texts.append(text, std::strlen(text) + 1);  // with its NUL
        input.values.push_back(readNumber(text));
        input.every.addValue(input.values.back());
    }

    FileWriter json = openWriter(input.jsonFile);
    json.add("{\n  \"values\": [\n    ");
    for (size_t i = 0; i < count; ++i) {
        json.add(texts[i].c_str());
        json.add(i + 1 < count ? ",\n    " : "\n");
    }
    json.add("  ],\n  \"table\": [");
    writeJoined(&json, texts, 0, count, columns, "    ");
    json.add("\n  ],\n  \"short\": [");
    writeJoined(&json, texts, 0, input.shortCount, 0, "");
    json.add("],\n  \"shortTable\": [");
    // The short table has 10 rows taken from the start of the same texts, so count must be at
    // least 10 * columns.
    writeJoined(&json, texts, 0, input.shortCount * columns, columns, "    ");
    json.add("\n  ]\n}\n");
    closeWriter(&json);

    FileWriter ini = openWriter(input.iniFile);
    ini.add("[arrays]\nvalues = ");
    // With columns 0 the whole list stays on one line, as a single INI value.
    writeJoined(&ini, texts, 0, count, 0, "");
    ini.add("\nshort = ");
    writeJoined(&ini, texts, 0, input.shortCount, 0, "");
    ini.add("\n");
    closeWriter(&ini);
    return input;
}

IniInput makeIniInput(const std::string& directory, int64_t sectionCount, int64_t keyCount,
                      bool lookup)
{
    IniInput input;
    // The name leaves out lookup: both kinds of the same dimensions write the same file with the
    // same values, and differ only in which entries are kept.
    input.name = std::to_string(sectionCount) + "x" + std::to_string(keyCount);
    input.file = directory + "/ini-" + input.name + ".ini";
    SeededRandom random = seedFor(input.name);
    ValueSample sample{lookup, seedFor(input.name + "/sample"), 0, {}, {}};
    FileWriter writer = openWriter(input.file);
    char line[128];
    char text[64];
    for (int64_t s = 0; s < sectionCount; ++s) {
        std::string section = "section_" + std::to_string(s);
        writer.add(("[" + section + "]\n").c_str());
        for (int64_t k = 0; k < keyCount; ++k) {
            writeNumber(&random, k % 10 == COUNT_WORD, text, sizeof text);
            int length = std::snprintf(line, sizeof line, "key_%lld = %s\n",
                                       static_cast<long long>(k), text);
            writer.add(line, static_cast<size_t>(length));
            // Only the value text is measured, without the key, the equals sign or the line feed.
            input.lines.addLength(std::strlen(text));
            sample.offer(section + "\n" + "key_" + std::to_string(k), text);
        }
    }
    input.bytes = closeWriter(&writer);
    sample.shuffle();
    for (size_t i = 0; i < sample.names.size(); ++i) {
        // The generated section names hold no line feed, so the first one is the joint:
        // "section_3", line feed, "key_12" splits into section_3 and key_12.
        size_t cut = sample.names[i].find('\n');
        input.sections.push_back(sample.names[i].substr(0, cut));
        input.keys.push_back(sample.names[i].substr(cut + 1));
        input.values.push_back(readNumber(sample.texts[i].c_str()));
    }
    // The texts are moved only now, because the loop above still reads them.
    input.texts = std::move(sample.texts);
    return input;
}

Checksum sumValues(const std::vector<double>& values, size_t count)
{
    Checksum checksum;
    // A count beyond the end sums all the values, and an empty vector gives a sum and count of 0.
    for (size_t i = 0; i < count && i < values.size(); ++i) {
        checksum.addValue(values[i]);
    }
    return checksum;
}
