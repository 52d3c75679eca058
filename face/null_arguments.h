// What the exports make of a null pointer argument other than the handle: a null text (path,
// key, section, file name) is the empty text; a null place for results where some are to be
// written is reported (OUTCOME_NO_STORAGE), so that no export writes through null.
#pragma once

#include "read_outcome.h"

#include <cstddef>

inline const char* textOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// OUTCOME_NO_STORAGE for the array at path when count values are to go to values, which is
// null; else OUTCOME_DONE.
inline ReadOutcome checkStorage(const void* values, long long count, const char* path)
{
    return values == nullptr && count > 0 ? failedWith(OUTCOME_NO_STORAGE, path) : OUTCOME_DONE;
}
