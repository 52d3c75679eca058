// Helpers that the JSON and INI reports share.
#include "file_report.h"

#include <algorithm>
#include <cstdio>

namespace {

template <typename... Arguments>
std::string formatted(const char* format, Arguments... arguments)
{
    int length = std::snprintf(nullptr, 0, format, arguments...);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, arguments...);
    return text;
}

}  // namespace

std::string messageOf(const ReadOutcome& outcome, const char* file)
{
    MessageForm form = messageFormOf(outcome.kind);
    switch (form.arguments) {
    case ARGUMENTS_NONE:
        break;
    case ARGUMENTS_FILE:
        return formatted(form.format, file);
    case ARGUMENTS_SUBJECT_FILE:
        return formatted(form.format, outcome.subject, file);
    case ARGUMENTS_CODE_LINE:
        return formatted(form.format, outcome.code, outcome.line);
    case ARGUMENTS_FILE_LINE_COLUMN_SUBJECT:
        return formatted(form.format, file, outcome.line, outcome.column, outcome.subject);
    case ARGUMENTS_PATH_FILE:
        return formatted(form.format, outcome.subject, elementSuffixOf(outcome).text, file);
    case ARGUMENTS_PATH_FILE_COUNTS:
        return formatted(form.format, outcome.subject, elementSuffixOf(outcome).text, file,
                         outcome.count, outcome.expected);
    }
    return form.format;
}

void sortWarnings(std::vector<FileWarning>* warnings)
{
    std::stable_sort(warnings->begin(), warnings->end(),
                     [](const FileWarning& left, const FileWarning& right) {
                         return left.line < right.line;
                     });
}
