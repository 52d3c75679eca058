// The message of a failed outcome, for every reader of it: the libraries hand it to the
// tool's utility functions, kvread prints it.
#pragma once

#include "read_outcome.h"

// Calls sink(format, arguments...) with the message of outcome: its printf-style format and
// what fills its conversions, or sink(format) alone where the format is the whole text.
// fileName is what the message names the file by. Returns what sink returns.
template <typename Sink>
decltype(auto) sendOutcomeMessage(const ReadOutcome& outcome, const char* fileName, Sink&& sink)
{
    MessageForm form = outcome.arrayPath != nullptr ? elementValueFormOf(outcome.kind)
                                                    : messageFormOf(outcome.kind);
    switch (form.arguments) {
    case ARGUMENTS_NONE: break;
    case ARGUMENTS_FILE: return sink(form.format, fileName);
    case ARGUMENTS_SUBJECT_FILE: return sink(form.format, outcome.subject, fileName);
    case ARGUMENTS_CODE_LINE: return sink(form.format, outcome.code, outcome.line);
    case ARGUMENTS_FILE_LINE_COLUMN_SUBJECT:
        return sink(form.format, fileName, outcome.line, outcome.column, outcome.subject);
    case ARGUMENTS_PATH_FILE:
        return sink(form.format, outcome.subject, elementSuffixOf(outcome).text, fileName);
    case ARGUMENTS_PATH_FILE_COUNTS:
        return sink(form.format, outcome.subject, elementSuffixOf(outcome).text, fileName,
                    outcome.count, outcome.expected);
    case ARGUMENTS_VALUE_PATH_FILE:
        return sink(form.format, outcome.subject, outcome.arrayPath, elementSuffixOf(outcome).text,
                    fileName);
    case ARGUMENTS_PATH_FILE_REASON:
        return sink(form.format, outcome.subject, fileName, outcome.reason);
    }
    return sink(form.format);
}
