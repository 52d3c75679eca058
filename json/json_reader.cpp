// KV_JsonReader's exported functions, the file loader and the dotted-path lookup.
#include "KV_JsonReader.h"

#include "allocation.h"
#include "file_open.h"
#include "json_reader.h"
#include "modelica_utilities.h"

#include <cstdio>
#include <cstring>

namespace {

const char OUT_OF_MEMORY[] = "Memory allocation error\n";

enum FileRead { FILE_READ, FILE_UNREADABLE, FILE_NO_MEMORY };

// Reads the whole file into new storage with a NUL after it.
FileRead readWholeFile(FILE* file, char** text)
{
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return FILE_UNREADABLE;
    }
    long size = std::ftell(file);
    // the text and its size are 32-bit quantities; a directory gives no usable size
    if (size < 0 || size > INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        return FILE_UNREADABLE;
    }
    *text = static_cast<char*>(allocateMemory(static_cast<size_t>(size) + 1));
    if (*text == nullptr) {
        return FILE_NO_MEMORY;
    }
    size_t read = std::fread(*text, 1, static_cast<size_t>(size), file);
    if (read != static_cast<size_t>(size) || std::ferror(file) != 0) {
        releaseMemory(*text);
        return FILE_UNREADABLE;
    }
    (*text)[read] = '\0';
    return FILE_READ;
}

// Cuts the next segment out of the path at cursor; none when only dots remain. A run of dots
// is one separator, so no segment is empty.
char* nextSegment(char** cursor)
{
    char* at = *cursor;
    while (*at == '.') {
        ++at;
    }
    if (*at == '\0') {
        *cursor = at;
        return nullptr;
    }
    char* segment = at;
    while (*at != '\0' && *at != '.') {
        ++at;
    }
    if (*at == '.') {
        *at++ = '\0';
    }
    *cursor = at;
    return segment;
}

}  // namespace

void blankJsonComments(char* text)
{
    char* end = text + std::strlen(text);
    bool inQuotes = false;  // tracked exactly as the scanner sees quotes: no escapes
    for (char* at = text; at < end; ++at) {
        at += std::strcspn(at, "\"#/");  // the next byte that can start or end something
        if (at == end) {
            break;
        }
        if (*at == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && (*at == '#' || (at[0] == '/' && at[1] == '/'))) {
            // the line feed stays, so line numbers still match the file
            auto* lineFeed = static_cast<char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
            char* commentEnd = lineFeed != nullptr ? lineFeed : end;
            std::memset(at, ' ', static_cast<size_t>(commentEnd - at));
            at = commentEnd;
        }
    }
}

JsonNode* loadJsonFile(JsonBuilder* builder, const char* fileName)
{
    // binary mode: text mode would stop at a 0x1A byte on some platforms; carriage returns
    // are dropped by the scanner anyway
    FILE* file = openFileForReading(fileName);
    if (file == nullptr) {
        ModelicaFormatError("Error: Cannot read \"%s\"\n", fileName);
    }
    char* text = nullptr;
    FileRead read = readWholeFile(file, &text);
    std::fclose(file);
    if (read == FILE_NO_MEMORY) {
        ModelicaError(OUT_OF_MEMORY);
    }
    if (read == FILE_UNREADABLE) {
        ModelicaFormatError("Error: Cannot read \"%s\"\n", fileName);
    }
    blankJsonComments(text);
    JsonParseOutcome outcome;
    JsonNode* root = parseJsonText(builder, text, &outcome);
    releaseMemory(text);
    if (outcome.errorCode != SCAN_OK) {
        reportParseFailure(&outcome);
    }
    return root;
}

const char* findElementValue(JsonNode* start, const char* elementPath, const char* fileName)
{
    char* path = duplicateText(elementPath);
    if (path == nullptr) {
        ModelicaError(OUT_OF_MEMORY);
    }
    JsonNode* node = start;
    char* cursor = path;
    char* segment = nextSegment(&cursor);
    while (segment != nullptr) {
        char* following = nextSegment(&cursor);
        if (node->children->count > 0) {
            JsonNode childKey{};
            childKey.name = segment;
            auto* child = static_cast<JsonNode*>(findRecord(node->children, &childKey, compareByName));
            // a name that is both a child and a pair leads to the child
            if (child != nullptr) {
                node = child;
                segment = following;
                if (segment == nullptr) {
                    break;  // the path names a node, not a value
                }
                continue;
            }
        }
        JsonPair pairKey{segment, nullptr};
        auto* pair = static_cast<JsonPair*>(findRecord(node->pairs, &pairKey, compareByKey));
        // the whole path must match: a pair ends the lookup only as its last segment
        if (pair != nullptr && following == nullptr) {
            releaseMemory(path);
            return pair->value;
        }
        break;
    }
    releaseMemory(path);
    ModelicaFormatError("Error when reading element \"%s\" from file \"%s\"\n", elementPath,
                        fileName);
}

extern "C" {

void* KV_createJSON(const char* fileName)
{
    JsonBuilder builder;
    JsonNode* root = loadJsonFile(&builder, fileName);
    if (root == nullptr) {
        releaseStringPool(&builder.strings);
        ModelicaFormatError("Cannot parse file \"%s\"\n", fileName);
    }
    auto* handle = static_cast<JsonHandle*>(allocateMemory(sizeof(JsonHandle)));
    if (handle == nullptr) {
        releaseNode(root);
        releaseStringPool(&builder.strings);
        ModelicaError(OUT_OF_MEMORY);
    }
    handle->root = root;
    handle->strings = builder.strings;
    handle->fileName = duplicateText(fileName);
    handle->numericLocale = handle->fileName != nullptr ? createNumericLocale() : nullptr;
    if (handle->numericLocale == nullptr) {
        KV_destroyJSON(handle);
        ModelicaError(OUT_OF_MEMORY);
    }
    return handle;
}

void KV_destroyJSON(void* handle)
{
    if (handle == nullptr) {
        return;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    releaseMemory(json->fileName);
    releaseNode(json->root);
    releaseStringPool(&json->strings);
    releaseNumericLocale(json->numericLocale);
    releaseMemory(json);
}

double KV_getDoubleFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return 0.0;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    const char* value = findElementValue(json->root, elementPath, json->fileName);
    double number = 0.0;
    if (!readDouble(value, json->numericLocale, &number)) {
        ModelicaFormatError("Error when reading double value \"%s\" from file \"%s\"\n", value,
                            json->fileName);
    }
    return number;
}

int KV_getIntFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return 0;
    }
    auto* json = static_cast<JsonHandle*>(handle);
    const char* value = findElementValue(json->root, elementPath, json->fileName);
    int32_t number = 0;
    if (!readInt32(value, json->numericLocale, &number)) {
        ModelicaFormatError("Error when reading int value \"%s\" from file \"%s\"\n", value,
                            json->fileName);
    }
    return number;
}

const char* KV_getStringFromJSON(void* handle, const char* elementPath)
{
    if (handle == nullptr) {
        return "";
    }
    auto* json = static_cast<JsonHandle*>(handle);
    const char* value = findElementValue(json->root, elementPath, json->fileName);
    size_t length = std::strlen(value);
    char* copy = ModelicaAllocateString(length);
    std::memcpy(copy, value, length + 1);
    return copy;
}

}  // extern "C"
