// Prints what the standard JSON parser makes of each document of a pack, as lines that
// check_standard_json_agreement.py also makes from Python's json module: one line per value,
// its path ($ for the document, /<name in hex> for a member, [i] for an element), its kind and
// for strings the bytes in hex, for numbers their text.
//   json_standard_dump PACK
// A pack holds documents one after the other, each as "<length>\n", its bytes and "\n". The
// output gives, per document, "document <i>" and then "ok" with the value lines, or
// "error <line>:<column> <reason>".
#include "json_standard.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Level {
    bool object;        // else an array
    size_t index;       // of the next element of an array
    size_t pathLength;  // of the path before this container's own segment
};

struct Dump {
    std::string out;            // the lines so far
    std::string path;           // of the innermost open container
    std::vector<Level> levels;  // open containers, innermost last
    std::string name;           // the member name before the next value, in hex
};

std::string hexOf(const char* text, size_t length)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 15];
    }
    return hex;
}

// The path of the value that comes now.
std::string nextPath(Dump* dump)
{
    if (dump->levels.empty()) {
        return "$";
    }
    Level& level = dump->levels.back();
    if (level.object) {
        return dump->path + "/" + dump->name;
    }
    return dump->path + "[" + std::to_string(level.index++) + "]";
}

bool writeValue(void* userData, const std::string& kind)
{
    auto* dump = static_cast<Dump*>(userData);
    dump->out += nextPath(dump) + " " + kind + "\n";
    return true;
}

bool open(void* userData, bool object)
{
    auto* dump = static_cast<Dump*>(userData);
    size_t before = dump->path.size();
    std::string path = nextPath(dump);
    dump->out += path + (object ? " object\n" : " array\n");
    dump->path = path;
    dump->levels.push_back(Level{object, 0, before});
    return true;
}

bool close(void* userData)
{
    auto* dump = static_cast<Dump*>(userData);
    dump->path.resize(dump->levels.back().pathLength);
    dump->levels.pop_back();
    return true;
}

const StandardJsonSink DUMP_SINK = {
    nullptr,
    [](void* userData) { return open(userData, true); },
    close,
    [](void* userData) { return open(userData, false); },
    close,
    [](void* userData, const char* text, size_t length) {
        static_cast<Dump*>(userData)->name = hexOf(text, length);
        return true;
    },
    [](void* userData, const char* text, size_t length) {
        return writeValue(userData, "string " + hexOf(text, length));
    },
    [](void* userData, const char* text, size_t length) {
        return writeValue(userData, "number " + std::string(text, length));
    },
    [](void* userData) { return writeValue(userData, "true"); },
    [](void* userData) { return writeValue(userData, "false"); },
    [](void* userData) { return writeValue(userData, "null"); },
};

bool readPack(const char* file, std::string* pack)
{
    FILE* handle = std::fopen(file, "rb");
    if (handle == nullptr) {
        return false;
    }
    char chunk[65536];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, handle)) > 0) {
        pack->append(chunk, count);
    }
    bool whole = std::ferror(handle) == 0;
    std::fclose(handle);
    return whole;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string pack;
    if (argc != 2 || !readPack(argv[1], &pack)) {
        std::fprintf(stderr, "usage: json_standard_dump PACK (a readable pack file)\n");
        return 2;
    }
    size_t at = 0;
    for (size_t document = 0; at < pack.size(); ++document) {
        size_t lineEnd = pack.find('\n', at);
        if (lineEnd == std::string::npos) {
            std::fprintf(stderr, "json_standard_dump: the pack ends in a length line\n");
            return 2;
        }
        size_t length = std::strtoul(pack.c_str() + at, nullptr, 10);
        if (lineEnd + 1 + length >= pack.size()) {
            std::fprintf(stderr, "json_standard_dump: document %zu is cut off\n", document);
            return 2;
        }
        std::string text = pack.substr(lineEnd + 1, length);
        at = lineEnd + 1 + length + 1;

        Dump dump;
        StandardJsonSink sink = DUMP_SINK;
        sink.userData = &dump;
        StandardJsonOutcome outcome = parseStandardJson(text.c_str(), text.size(), &sink);
        std::printf("document %zu\n", document);
        if (outcome.status == STANDARD_JSON_OK) {
            std::printf("ok\n%s", dump.out.c_str());
        } else {
            std::printf("error %zu:%zu %s\n", outcome.line, outcome.column, outcome.reason);
        }
    }
    return 0;
}
