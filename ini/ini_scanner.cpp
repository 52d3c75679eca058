// The INI line scanner. Lines are read whole into one working buffer, which starts on the
// stack and moves to the heap only for a line that does not fit.
#include "ini_scanner.h"

#include "allocation.h"
#include "file_open.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t READ_CHUNK_SIZE = 8192;

// Bytes 1 to 32 are blanks; the NUL, 127 and 128 to 255 are text.
bool isBlank(char character)
{
    auto byte = static_cast<unsigned char>(character);
    return byte >= 1 && byte <= 32;
}

char* skipBlanks(char* text)
{
    while (isBlank(*text)) {
        ++text;
    }
    return text;
}

// The current section name, then the line, whose key and value are cleaned where they stand.
struct WorkingBuffer {
    char* bytes;                       // initial, or heap storage owned here after a growth
    size_t capacity;                   // bytes of storage at bytes
    char initial[INI_BUFFER_SIZE];     // storage while every line fits
};

void initWorkingBuffer(WorkingBuffer* buffer)
{
    buffer->bytes = buffer->initial;
    buffer->capacity = INI_BUFFER_SIZE;
    buffer->initial[0] = '\0';
}

void releaseWorkingBuffer(WorkingBuffer* buffer)
{
    if (buffer->bytes != buffer->initial) {
        releaseMemory(buffer->bytes);
    }
}

bool reserveWorkingBuffer(WorkingBuffer* buffer, size_t needed)
{
    if (needed <= buffer->capacity) {
        return true;
    }
    size_t capacity = buffer->capacity * 2 > needed ? buffer->capacity * 2 : needed;
    char* bytes = nullptr;
    if (buffer->bytes == buffer->initial) {
        bytes = static_cast<char*>(allocateMemory(capacity));
        if (bytes != nullptr) {
            std::memcpy(bytes, buffer->initial, buffer->capacity);
        }
    } else {
        bytes = static_cast<char*>(resizeMemory(buffer->bytes, capacity));
    }
    if (bytes == nullptr) {
        return false;
    }
    buffer->bytes = bytes;
    buffer->capacity = capacity;
    return true;
}

// The bytes the comment walk of a value acts on; the NUL ends it.
constexpr std::array<bool, 256> makeValueWalkStops()
{
    std::array<bool, 256> stops{};
    stops['\0'] = true;
    stops[';'] = true;
    stops['#'] = true;
    stops['"'] = true;
    stops['\\'] = true;
    return stops;
}
constexpr std::array<bool, 256> VALUE_WALK_STOPS = makeValueWalkStops();

// The end of text once the blanks before end are taken off; nothing is written.
char* trimBlanksBefore(char* text, char* end)
{
    while (end > text && isBlank(end[-1])) {
        --end;
    }
    return end;
}

}  // namespace

char* cleanValue(char* text, CopyMode* mode, size_t* length)
{
    bool inQuotes = false;
    char* at = text;
    for (;; ++at) {
        while (!VALUE_WALK_STOPS[static_cast<unsigned char>(*at)]) {
            ++at;  // most values hold none of the bytes that matter
        }
        if (*at == '\0') {
            break;
        }
        if ((*at == ';' || *at == '#') && !inQuotes) {
            break;  // an inline comment ends the value
        }
        // "" and \" are passed over whole: they never open or close a quoted stretch
        if ((at[0] == '"' || at[0] == '\\') && at[1] == '"') {
            ++at;
        } else if (*at == '"') {
            inQuotes = !inQuotes;
        }
    }
    char* end = trimBlanksBefore(text, at);
    *end = '\0';
    if (end > text && text[0] == '"' && end[-1] == '"') {
        // a lone quote is both the first and the last: what follows it is the terminator
        end[-1] = '\0';
        *mode = COPY_UNQUOTE;
        *length = end - text >= 2 ? static_cast<size_t>(end - text) - 2 : 0;
        return text + 1;
    }
    *mode = COPY_PLAIN;
    *length = static_cast<size_t>(end - text);
    return text;
}

char* copyValue(char* dest, const char* source, size_t length, size_t size, CopyMode mode)
{
    size_t limit = length < size - 1 ? length : size - 1;
    if (mode == COPY_PLAIN) {
        std::memmove(dest, source, limit);
        dest[limit] = '\0';
        return dest;
    }
    const char* end = source + length;
    size_t written = 0;
    while (source < end && written < size - 1) {
        if ((source[0] == '"' || source[0] == '\\') && source[1] == '"') {
            ++source;
        }
        dest[written++] = *source++;
    }
    dest[written] = '\0';
    return dest;
}

namespace {

struct FileReader {
    FILE* file;                          // open for binary reading, owned by the caller
    size_t position;                     // next unread byte of chunk
    size_t end;                          // bytes held in chunk
    bool atEnd;                          // the file has delivered its last byte
    unsigned char chunk[READ_CHUNK_SIZE];
};

bool fillChunk(FileReader* reader)
{
    reader->position = 0;
    reader->end = std::fread(reader->chunk, 1, READ_CHUNK_SIZE, reader->file);
    if (reader->end == 0) {
        reader->atEnd = true;
    }
    return reader->end > 0;
}

enum LineRead { LINE_READ, LINE_END_OF_FILE, LINE_NO_MEMORY };

// Reads the next line, its line feed included, to offset start of the buffer and ends it
// with a terminator. A NUL inside the line is stored; the text then ends there.
LineRead readLine(FileReader* reader, WorkingBuffer* buffer, size_t start)
{
    size_t length = 0;
    for (;;) {
        if (reader->position == reader->end && (reader->atEnd || !fillChunk(reader))) {
            break;
        }
        const unsigned char* from = reader->chunk + reader->position;
        size_t available = reader->end - reader->position;
        const void* lineFeed = std::memchr(from, '\n', available);
        size_t take = lineFeed != nullptr
                          ? static_cast<size_t>(static_cast<const unsigned char*>(lineFeed) - from) + 1
                          : available;
        if (!reserveWorkingBuffer(buffer, start + length + take + 1)) {
            return LINE_NO_MEMORY;
        }
        std::memcpy(buffer->bytes + start + length, from, take);
        length += take;
        reader->position += take;
        if (lineFeed != nullptr) {
            break;
        }
    }
    if (length == 0) {
        return LINE_END_OF_FILE;
    }
    buffer->bytes[start + length] = '\0';
    return LINE_READ;
}

void skipByteOrderMark(FileReader* reader)
{
    static const unsigned char BYTE_ORDER_MARK[3] = {0xEF, 0xBB, 0xBF};
    if (fillChunk(reader) && reader->end >= 3 &&
        std::memcmp(reader->chunk, BYTE_ORDER_MARK, 3) == 0) {
        reader->position = 3;
    }
}

}  // namespace

IniParseResult parseIniFile(const char* path, IniEntryHandler handler, void* userData)
{
    return parseIniFileObserved(path, handler, nullptr, userData);
}

IniParseResult parseIniFileObserved(const char* path, IniEntryHandler handler,
                                    IniLineObserver observer, void* userData)
{
    FILE* file = openFileForReading(path);
    if (file == nullptr) {
        return INI_PARSE_UNREADABLE;
    }
    WorkingBuffer buffer;
    initWorkingBuffer(&buffer);
    FileReader reader;
    reader.file = file;
    reader.atEnd = false;
    skipByteOrderMark(&reader);

    size_t sectionSize = 1;  // the section name and its terminator at the start of the buffer
    IniParseResult result = INI_PARSE_DONE;
    for (int32_t lineNumber = 1;; ++lineNumber) {
        LineRead read = readLine(&reader, &buffer, sectionSize);
        if (read == LINE_NO_MEMORY) {
            result = INI_PARSE_NO_MEMORY;
            break;
        }
        if (read == LINE_END_OF_FILE) {
            if (std::ferror(file) != 0) {
                result = INI_PARSE_UNREADABLE;
            }
            break;
        }
        char* line = buffer.bytes + sectionSize;
        char* lineEnd = line + std::strlen(line);  // a NUL inside the line ends its text
        char* first = skipBlanks(line);
        if (*first == '\0' || *first == ';' || *first == '#') {
            if (observer != nullptr) {
                observer(lineNumber, INI_LINE_SKIPPED, line, userData);
            }
            continue;
        }
        // the header test comes before the separator test: [a=b] names the section a=b
        size_t rest = static_cast<size_t>(lineEnd - first);
        auto* closing = *first == '[' ? static_cast<char*>(std::memchr(first + 1, ']', rest - 1))
                                      : nullptr;
        char* separator = nullptr;
        if (closing == nullptr) {
            separator = static_cast<char*>(std::memchr(first, '=', rest));
            if (separator == nullptr) {
                separator = static_cast<char*>(std::memchr(first, ':', rest));
            }
        }
        if (observer != nullptr) {
            IniLineKind kind = closing != nullptr    ? INI_LINE_HEADER
                               : separator != nullptr ? INI_LINE_ENTRY
                                                      : INI_LINE_IGNORED;
            observer(lineNumber, kind, line, userData);
        }
        if (closing != nullptr) {
            size_t nameLength = static_cast<size_t>(closing - (first + 1));
            std::memmove(buffer.bytes, first + 1, nameLength);
            buffer.bytes[nameLength] = '\0';
            sectionSize = nameLength + 1;
            continue;
        }
        if (separator == nullptr) {
            continue;
        }
        // key and value are cleaned where they stand; unquoting only shortens a value
        *trimBlanksBefore(first, separator) = '\0';
        CopyMode mode = COPY_PLAIN;
        size_t valueLength = 0;
        char* valueStart = skipBlanks(separator + 1);
        char* value = cleanValue(valueStart, &mode, &valueLength);
        if (mode == COPY_UNQUOTE) {
            copyValue(valueStart, value, valueLength, valueLength + 1, mode);
            value = valueStart;
        }
        if (handler(buffer.bytes, first, value, userData) == 0) {
            break;
        }
    }
    releaseWorkingBuffer(&buffer);
    std::fclose(file);
    return result;
}
