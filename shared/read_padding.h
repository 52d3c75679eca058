// The bytes that every block of text a reader keeps has readable after its end: after a file's
// text and its NUL, and after the last piece of a storage block. A conversion may then read a
// short text a vector at a time without asking where its block ends.
#pragma once

#include <cstddef>

constexpr size_t TEXT_READ_PADDING = 64;
