// Reading a parameter file by its UTF-8 name, on every platform: opened in binary mode without
// waiting for a writer, then read chunk by chunk or whole. Pipes, devices and files that tell
// no size are read to their end, so they read like any other file.
#pragma once

#include "read_outcome.h"
#include "read_padding.h"

#include <cstddef>
#include <cstdint>

// What opening or reading a file came to.
enum FileOutcome {
    FILE_OK,             // opened, or read to its end
    FILE_CANNOT_READ,    // missing, not permitted, a directory, a read error, or too large
    FILE_OUT_OF_MEMORY,  // the system or the allocation seam had no memory for it
};

// A file opened for reading by openParameterFile.
struct OpenedFile {
    int descriptor;  // owned until closeParameterFile
    bool atEnd;      // the file has delivered its last byte
};

// Opens the file named by the UTF-8 path. It never waits: a named pipe without a writer opens
// at once, and a pipe or device with nothing to deliver at the moment is at its end. On
// Windows the name is converted to UTF-16, on the stack for names of usual length, so that
// opening allocates nothing for them.
FileOutcome openParameterFile(const char* path, OpenedFile* file);

// Reads up to size bytes of the file into bytes, fewer only at its end; count is set to the
// bytes read, 0 at the end. FILE_CANNOT_READ on a read error, with count bytes read before it.
FileOutcome readFileChunk(OpenedFile* file, char* bytes, size_t size, size_t* count);

// Moves the reading of a regular file past a hole at the place it has reached, if there is one:
// the bytes of a hole read as NULs, and a sparse file may hold gigabytes of them. Returns the
// bytes passed over; 0 where there is no hole, or the system does not tell holes apart.
uint64_t skipHole(OpenedFile* file);

void closeParameterFile(OpenedFile* file);

// Reads the file named by the UTF-8 path into a block from allocateMemory, given to text with a
// NUL after the bytes held, and TEXT_READ_PADDING more NULs after it, and their count in
// length; the caller releases it. A NUL among the bytes ends the text for every reader of it,
// so the reading stops at the first NUL that comes after the size the file claims: an endless
// device of NULs reads as the empty text. A regular file that claims a size is read up to that
// size, as it stood when the file was opened, with no further read to learn that it ends
// there. A regular file of more than limit bytes is refused without reading, any other file
// once it delivers more than limit bytes before a NUL; both are FILE_CANNOT_READ, as is a
// directory. On any outcome but FILE_OK, text and length are unchanged and nothing is left
// allocated.
FileOutcome readWholeParameterFile(const char* path, size_t limit, char** text, size_t* length);

// A failed reading as a reader's core tells it: OUTCOME_NO_MEMORY or OUTCOME_CANNOT_READ.
inline ReadOutcome outcomeOfFailedReading(FileOutcome read)
{
    return failedWith(read == FILE_OUT_OF_MEMORY ? OUTCOME_NO_MEMORY : OUTCOME_CANNOT_READ);
}
