// The INI line scanner. A line is handled where it lies in the chunk of the file just read;
// only a line that runs on past the chunk is copied into the working buffer, which starts on
// the stack and moves to the heap only for a line or section name that does not fit. Of such a
// line only the bytes before a NUL are kept, so a line of NULs without end takes no memory.
#include "ini_scanner.h"

#include "allocation.h"
#include "file_read.h"
#include "text_encoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace {

// Bytes 1 to 32 are blanks; the NUL, 127 and 128 to 255 are text.
bool isBlank(char character)
{
    auto byte = static_cast<unsigned char>(character);
    return byte >= 1 && byte <= 32;
}

char* skipBlanks(char* text, const char* end)
{
    while (text < end && isBlank(*text)) {
        ++text;
    }
    return text;
}

// The current section name, then a line that runs on past a chunk.
struct WorkingBuffer {
    char* bytes;                    // initial, or heap storage owned here after a growth
    size_t capacity;                // bytes of storage at bytes
    char initial[INI_BUFFER_SIZE];  // storage while every line fits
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

// The bytes the comment walk of a value acts on.
constexpr std::array<bool, 256> makeValueWalkStops()
{
    std::array<bool, 256> stops{};
    stops[';'] = true;
    stops['#'] = true;
    stops['"'] = true;
    stops['\\'] = true;
    return stops;
}
constexpr std::array<bool, 256> VALUE_WALK_STOPS = makeValueWalkStops();

bool isValueWalkStop(char character)
{
    return VALUE_WALK_STOPS[static_cast<unsigned char>(character)];
}

// The end of text once the blanks before end are taken off; nothing is written.
char* trimBlanksBefore(char* text, char* end)
{
    while (end > text && isBlank(end[-1])) {
        --end;
    }
    return end;
}

// Cuts an inline comment, trims trailing blanks and detects a wholly quoted value in the text
// before end; returns the start of the cleaned value and sets mode and the cleaned length.
// The walk starts at walkFrom: no byte before it may be one that the walk acts on. Writes
// nothing.
char* cleanValue(char* text, char* walkFrom, const char* end, CopyMode* mode, size_t* length)
{
    bool inQuotes = false;
    char* at = walkFrom;
    for (; at < end; ++at) {
        while (at < end && !isValueWalkStop(*at)) {
            ++at;
        }
        if (at == end) {
            break;
        }
        if ((*at == ';' || *at == '#') && !inQuotes) {
            break;  // an inline comment ends the value
        }
        // "" and \" are passed over whole: they never open or close a quoted stretch
        if ((at[0] == '"' || at[0] == '\\') && at + 1 < end && at[1] == '"') {
            ++at;
        } else if (*at == '"') {
            inQuotes = !inQuotes;
        }
    }
    char* cleanEnd = trimBlanksBefore(text, at);
    if (cleanEnd > text && text[0] == '"' && cleanEnd[-1] == '"') {
        // a lone quote is both the first and the last: the value is empty
        *mode = COPY_UNQUOTE;
        *length = cleanEnd - text >= 2 ? static_cast<size_t>(cleanEnd - text) - 2 : 0;
        return text + 1;
    }
    *mode = COPY_PLAIN;
    *length = static_cast<size_t>(cleanEnd - text);
    return text;
}

}  // namespace

size_t copyValue(char* dest, const char* source, size_t length, size_t size, CopyMode mode)
{
    size_t limit = length < size - 1 ? length : size - 1;
    if (mode == COPY_PLAIN) {
        std::memmove(dest, source, limit);
        dest[limit] = '\0';
        return limit;
    }
    const char* end = source + length;
    size_t written = 0;
    while (source < end && written < size - 1) {
        if ((source[0] == '"' || source[0] == '\\') && source + 1 < end && source[1] == '"') {
            ++source;
        }
        dest[written++] = *source++;
    }
    dest[written] = '\0';
    return written;
}

namespace {

// Bytes whose places in a chunk are found once with memchr rather than looked for in every
// line: the NUL ends the text of its line, and the value walk acts on the others.
constexpr char TRACKED_BYTES[] = {'\0', ';', '#', '"', '\\'};
constexpr size_t TRACKED_COUNT = sizeof TRACKED_BYTES;
constexpr size_t TRACKED_NUL = 0;

// The file is read in chunks, and each line is handled where it lies in its chunk.
struct FileReader {
    OpenedFile* file;                     // open for reading, owned by the caller
    char* next;                           // first byte of chunk not yet handed out
    char* end;                            // end of the bytes held in chunk; a NUL follows them
    char* tracked[TRACKED_COUNT];         // the first place of each tracked byte from next on,
                                          // or end
    char* nearest;                        // the nearest of the tracked places
    uint64_t passed;                      // bytes of the file read or passed over as a hole
    uint64_t fileLimit;                   // the most bytes the file may have
    bool atEnd;                           // the file has delivered its last byte
    bool failed;                          // a read failed or the file passed fileLimit: it
                                          // cannot be read
    char chunk[INI_READ_CHUNK_SIZE + 1];  // the bytes read last, then the NUL
};

// The first place of byte in [from, end), or end.
char* findByte(char* from, char* end, char byte)
{
    auto* found = static_cast<char*>(std::memchr(from, byte, static_cast<size_t>(end - from)));
    return found != nullptr ? found : end;
}

// Finds again the tracked places that next has passed.
void trackBytes(FileReader* reader)
{
    for (size_t i = 0; i < TRACKED_COUNT; ++i) {
        if (reader->tracked[i] < reader->next) {
            reader->tracked[i] = findByte(reader->next, reader->end, TRACKED_BYTES[i]);
        }
    }
    reader->nearest = *std::min_element(std::begin(reader->tracked), std::end(reader->tracked));
}

// Finds the tracked places in the chunk from next on.
void trackChunk(FileReader* reader)
{
    for (size_t i = 0; i < TRACKED_COUNT; ++i) {
        reader->tracked[i] = findByte(reader->next, reader->end, TRACKED_BYTES[i]);
    }
    reader->nearest = *std::min_element(std::begin(reader->tracked), std::end(reader->tracked));
}

// Reads the next chunk; the tracked places are left for trackChunk. False at the end of the
// file and after a failed read.
bool fillChunk(FileReader* reader)
{
    size_t count = 0;
    if (readFileChunk(reader->file, reader->chunk, INI_READ_CHUNK_SIZE, &count) != FILE_OK) {
        reader->failed = true;
        count = 0;
    }
    reader->passed += count;
    if (reader->passed > reader->fileLimit) {
        // an endless source (a pipe, a device) stops here rather than when memory runs out
        reader->failed = true;
        count = 0;
    }
    reader->next = reader->chunk;
    reader->end = reader->chunk + count;
    *reader->end = '\0';
    if (count == 0) {
        reader->atEnd = true;
    }
    return count > 0;
}

// A line of the file, line feed included.
struct Line {
    char* text;       // its first byte, in chunk or in the working buffer after the section name
    char* textEnd;    // the end of its text: its first NUL, else its line feed, else its end
    char* firstStop;  // the first byte of the text that the value walk acts on, or textEnd
    char* end;        // the byte after the line
};

// The first byte in [text, end) that the value walk acts on, or end.
char* findValueWalkStop(char* text, char* end)
{
    for (size_t i = 0; i < TRACKED_COUNT; ++i) {
        if (i != TRACKED_NUL) {
            end = findByte(text, end, TRACKED_BYTES[i]);
        }
    }
    return end;
}

enum LineRead { LINE_READ, LINE_END_OF_FILE, LINE_NO_MEMORY, LINE_TOO_LONG, LINE_UNREADABLE };

// Copies a line that runs on past the chunk to offset start of the buffer, followed by a NUL;
// the rest of the chunk holds no line feed. Only the bytes before the line's first NUL are
// kept, since a NUL ends the text of its line.
LineRead collectLine(FileReader* reader, WorkingBuffer* buffer, size_t start, Line* line)
{
    uint64_t length = 0;  // the bytes of the line read so far, its line feed not counted
    size_t kept = 0;      // the bytes of them copied to the buffer
    bool cut = false;     // a NUL has ended the text: the bytes after it are not kept
    const char* lineFeed = nullptr;
    for (;;) {
        size_t take = lineFeed != nullptr ? static_cast<size_t>(lineFeed - reader->next) + 1
                                          : static_cast<size_t>(reader->end - reader->next);
        length += lineFeed != nullptr ? take - 1 : take;
        if (length > INI_LINE_LIMIT) {
            return LINE_TOO_LONG;
        }
        if (!cut) {
            auto* nul = static_cast<const char*>(std::memchr(reader->next, '\0', take));
            size_t keep = nul != nullptr ? static_cast<size_t>(nul - reader->next) : take;
            if (!reserveWorkingBuffer(buffer, start + kept + keep + 1)) {
                return LINE_NO_MEMORY;
            }
            std::memcpy(buffer->bytes + start + kept, reader->next, keep);
            kept += keep;
            cut = nul != nullptr;
        }
        reader->next += take;
        if (cut && lineFeed == nullptr) {
            // a hole of a sparse file reads as NULs, so it holds no line feed: passed unread
            uint64_t hole = skipHole(reader->file);
            length += hole;
            reader->passed += hole;
            if (length > INI_LINE_LIMIT || reader->passed > reader->fileLimit) {
                return LINE_TOO_LONG;
            }
        }
        if (lineFeed != nullptr || !fillChunk(reader)) {
            break;
        }
        lineFeed = static_cast<const char*>(
            std::memchr(reader->next, '\n', static_cast<size_t>(reader->end - reader->next)));
    }
    if (reader->failed) {
        return LINE_UNREADABLE;  // a line cut off by a failed read or by the file limit
    }
    trackChunk(reader);
    line->text = buffer->bytes + start;
    line->end = line->text + kept;
    *line->end = '\0';
    line->textEnd = line->end;
    if (!cut && lineFeed != nullptr) {
        line->textEnd = line->end - 1;
    }
    line->firstStop = findValueWalkStop(line->text, line->textEnd);
    return LINE_READ;
}

LineRead readLine(FileReader* reader, WorkingBuffer* buffer, size_t start, Line* line)
{
    if (reader->next == reader->end) {
        if (reader->atEnd || !fillChunk(reader)) {
            return LINE_END_OF_FILE;
        }
        trackChunk(reader);
    }
    auto* lineFeed = static_cast<char*>(
        std::memchr(reader->next, '\n', static_cast<size_t>(reader->end - reader->next)));
    if (lineFeed == nullptr) {
        return collectLine(reader, buffer, start, line);
    }
    line->text = reader->next;
    line->textEnd =
        reader->tracked[TRACKED_NUL] < lineFeed ? reader->tracked[TRACKED_NUL] : lineFeed;
    // the NUL is tracked too, but a NUL in the line ends the text
    line->firstStop = reader->nearest < line->textEnd ? reader->nearest : line->textEnd;
    line->end = lineFeed + 1;
    reader->next = line->end;
    if (reader->nearest < reader->next) {
        trackBytes(reader);
    }
    return LINE_READ;
}

// Reads the first chunk and passes a UTF-8 byte-order mark; tells the encoding of a file that
// its first bytes show to be no UTF-8.
ForeignEncoding startReading(FileReader* reader)
{
    static const unsigned char BYTE_ORDER_MARK[3] = {0xEF, 0xBB, 0xBF};
    if (fillChunk(reader) && reader->end - reader->next >= 3 &&
        std::memcmp(reader->chunk, BYTE_ORDER_MARK, 3) == 0) {
        reader->next += 3;
    }
    trackChunk(reader);
    return foreignEncodingOf(reader->next, static_cast<size_t>(reader->end - reader->next));
}

// Tells the observer of a line as read, lending it the byte after the line as its terminator.
void observeLine(IniLineObserver observer, int64_t lineNumber, IniLineKind kind, const Line* line,
                 void* userData)
{
    char lent = *line->end;
    *line->end = '\0';
    observer(lineNumber, kind, line->text, userData);
    *line->end = lent;
}

}  // namespace

IniParseResult parseIniFile(const char* path, IniEntryHandler handler, void* userData)
{
    return parseIniFileObserved(path, handler, nullptr, userData);
}

IniParseResult parseIniFileObserved(const char* path, IniEntryHandler handler,
                                    IniLineObserver observer, void* userData)
{
    return parseIniFileWithin(path, INI_FILE_LIMIT, handler, observer, userData);
}

IniParseResult parseIniFileWithin(const char* path, uint64_t fileLimit, IniEntryHandler handler,
                                  IniLineObserver observer, void* userData)
{
    OpenedFile file;
    FileOutcome opened = openParameterFile(path, &file);
    if (opened != FILE_OK) {
        return opened == FILE_OUT_OF_MEMORY ? INI_PARSE_NO_MEMORY : INI_PARSE_UNREADABLE;
    }
    WorkingBuffer buffer;
    initWorkingBuffer(&buffer);
    FileReader reader;
    reader.file = &file;
    reader.passed = 0;
    reader.fileLimit = fileLimit;
    reader.atEnd = false;
    reader.failed = false;
    ForeignEncoding foreign = startReading(&reader);

    IniEntryText entry{};
    size_t sectionSize = 1;  // the section name and its terminator at the start of the buffer
    IniParseResult result = INI_PARSE_DONE;
    if (foreign != ENCODING_NONE_FOUND) {
        // read as bytes, its lines would give keys with NULs in them, or none
        closeParameterFile(&file);
        return foreign == ENCODING_UTF16 ? INI_PARSE_SAVED_AS_UTF16 : INI_PARSE_SAVED_AS_UTF32;
    }
    // 64 bits: entries are told apart by their header's line, which must never repeat
    for (int64_t lineNumber = 1;; ++lineNumber) {
        Line line;
        LineRead read = readLine(&reader, &buffer, sectionSize, &line);
        if (read == LINE_NO_MEMORY) {
            result = INI_PARSE_NO_MEMORY;
            break;
        }
        if (read == LINE_TOO_LONG || read == LINE_UNREADABLE ||
            (read == LINE_END_OF_FILE && reader.failed)) {
            result = INI_PARSE_UNREADABLE;
            break;
        }
        if (read == LINE_END_OF_FILE) {
            break;
        }
        char* end = line.textEnd;
        char* first = skipBlanks(line.text, end);
        if (first == end || *first == ';' || *first == '#') {
            if (observer != nullptr) {
                observeLine(observer, lineNumber, INI_LINE_SKIPPED, &line, userData);
            }
            continue;
        }
        // the header test comes before the separator test: [a=b] names the section a=b
        char* closing = nullptr;
        if (*first == '[') {
            closing = static_cast<char*>(
                std::memchr(first + 1, ']', static_cast<size_t>(end - first) - 1));
        }
        char* separator = nullptr;
        if (closing == nullptr) {
            size_t rest = static_cast<size_t>(end - first);
            separator = static_cast<char*>(std::memchr(first, '=', rest));
            if (separator == nullptr) {
                separator = static_cast<char*>(std::memchr(first, ':', rest));
            }
        }
        if (observer != nullptr) {
            IniLineKind kind = closing != nullptr     ? INI_LINE_HEADER
                               : separator != nullptr ? INI_LINE_ENTRY
                                                      : INI_LINE_IGNORED;
            observeLine(observer, lineNumber, kind, &line, userData);
        }
        if (closing != nullptr) {
            size_t nameLength = static_cast<size_t>(closing - (first + 1));
            // a line copied into the buffer already made room for its name, so the line stays
            if (!reserveWorkingBuffer(&buffer, nameLength + 1)) {
                result = INI_PARSE_NO_MEMORY;
                break;
            }
            std::memmove(buffer.bytes, first + 1, nameLength);
            buffer.bytes[nameLength] = '\0';
            sectionSize = nameLength + 1;
            entry.headerLine = lineNumber;
            continue;
        }
        if (separator == nullptr) {
            continue;
        }
        char* keyEnd = trimBlanksBefore(first, separator);
        CopyMode mode = COPY_PLAIN;
        size_t valueLength = 0;
        char* valueStart = skipBlanks(separator + 1, end);
        // no byte before the line's first stop needs the walk; a stop in the key tells nothing
        char* walkFrom = line.firstStop > valueStart ? line.firstStop : valueStart;
        char* value = cleanValue(valueStart, walkFrom, end, &mode, &valueLength);
        // the terminators go into the line only now that it has been read
        *keyEnd = '\0';
        if (mode == COPY_UNQUOTE) {
            // unquoting only shortens a value, and its opening quote makes room
            valueLength = copyValue(valueStart, value, valueLength, valueLength + 1, mode);
            value = valueStart;
        } else {
            value[valueLength] = '\0';
        }
        entry.section = buffer.bytes;
        entry.sectionLength = sectionSize - 1;
        entry.key = first;
        entry.keyLength = static_cast<size_t>(keyEnd - first);
        entry.value = value;
        entry.valueLength = valueLength;
        entry.quoted = mode == COPY_UNQUOTE;
        if (handler(&entry, userData) == 0) {
            break;
        }
    }
    releaseWorkingBuffer(&buffer);
    closeParameterFile(&file);
    return result;
}
