// Number conversion with the "C" numeric conventions, whatever locale the process has set. The
// conversions read the "C" forms themselves, correctly rounded, without a locale object and
// without allocating.
#pragma once

#include <cstdint>

// Converts the whole of text as strtod does in the "C" locale, in decimal forms only and
// correctly rounded, every bit as strtod; false when the conversion stops before the end. An
// empty text converts to 0.0; out-of-range values give the conversion's overflow result; inf,
// nan and hexadecimal forms are not numbers.
bool readDouble(const char* text, double* number);

// Converts the whole of text as a base-10 strtol; false when the conversion stops before the
// end. Values beyond the 32-bit range saturate at its limits.
bool readInt32(const char* text, int32_t* number);

// readDouble and readInt32 for the text from text to end, which needs no terminator there: the
// text goes on after end, and the byte at end is one that no number takes in (a NUL, a blank,
// a comma, a quote). For the elements of a list, converted where they lie.
bool readDoubleUpTo(const char* text, const char* end, double* number);
bool readInt32UpTo(const char* text, const char* end, int32_t* number);

// The value of the length bytes at text, a JSON number (-?(0|[1-9][0-9]*)(\.[0-9]+)?
// ([eE][+-]?[0-9]+)?) that its parser has checked. The TEXT_READ_PADDING bytes after the text
// must be readable, as they are in a file's block and in a handle's storage: they may be read,
// but count for nothing. As readDouble converts the same text, bit for bit.
double readJsonNumber(const char* text, uint32_t length);
