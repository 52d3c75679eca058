// Telling a file saved as UTF-16 or UTF-32 from the UTF-8 the readers take, by its first
// bytes, so that such a file is refused with a reason that says what it is.
#pragma once

#include <cstddef>

enum ForeignEncoding {
    ENCODING_NONE_FOUND,  // the bytes may be UTF-8
    ENCODING_UTF16,       // a UTF-16 byte-order mark, or a NUL every other byte
    ENCODING_UTF32,       // a UTF-32 byte-order mark, or three NULs beside a byte
};

// The encoding the first of the length bytes at text show, if they show one other than UTF-8.
// Looks at the first four bytes only: a UTF-8 text holds no NUL there, nor a byte 0xFE or 0xFF
// anywhere, so no text that the readers take is told to be foreign.
inline ForeignEncoding foreignEncodingOf(const char* text, size_t length)
{
    auto byte = [text](size_t at) { return static_cast<unsigned char>(text[at]); };
    if (length >= 4) {
        bool marked32 = (byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0) ||
                        (byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF);
        // an ASCII character as four bytes, least or most significant first
        bool unmarked32 = (byte(0) != 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == 0) ||
                          (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) != 0);
        if (marked32 || unmarked32) {
            return ENCODING_UTF32;
        }
    }
    if (length >= 2) {
        // the characters are taken as two, so that a short text with a NUL stays what it is
        bool marked16 =
            (byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF);
        // ASCII characters as two bytes each, least or most significant first
        bool unmarked16 = length >= 4 && (byte(0) != 0) != (byte(1) != 0) &&
                          (byte(0) != 0) == (byte(2) != 0) && (byte(1) != 0) == (byte(3) != 0);
        if (marked16 || unmarked16) {
            return ENCODING_UTF16;
        }
    }
    return ENCODING_NONE_FOUND;
}
