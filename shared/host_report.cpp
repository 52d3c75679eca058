// The readers' reports and strings through the Modelica utility functions of a model or of
// the process.
#include "host_report.h"

#include "KV_JsonReader.h"  // KV_ModelicaUtilities, which both public headers define alike

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int NO_UTILITY_STATUS = 1;  // the exit status when a utility function is missing

// The functions a call goes through: the handle's, or else those of the process.
ModelicaFunctions chosen(const ModelicaFunctions& host)
{
    return host.error != nullptr ? host : loadTimeModelicaFunctions();
}

// Formats the report through formatError; where there is none, or it returns, which a report
// must not, the text goes to standard error and the process ends.
template <typename... Arguments>
[[noreturn]] void reportFormatted(const ModelicaFunctions& host, const char* format,
                                  Arguments... arguments)
{
    ModelicaFunctions functions = chosen(host);
    if (functions.formatError != nullptr) {
        functions.formatError(format, arguments...);
    }
    std::fprintf(stderr, format, arguments...);
    std::exit(NO_UTILITY_STATUS);
}

}  // namespace

ModelicaFunctions modelicaFunctionsOf(const KV_ModelicaUtilities* utilities)
{
    // the first form of the table ends with allocateString
    constexpr size_t FIRST_FORM_SIZE =
        offsetof(KV_ModelicaUtilities, allocateString) + sizeof(utilities->allocateString);
    if (utilities == nullptr || utilities->size < FIRST_FORM_SIZE ||
        utilities->error == nullptr || utilities->formatError == nullptr ||
        utilities->allocateString == nullptr) {
        return ModelicaFunctions{};
    }
    return {utilities->error, utilities->formatError, utilities->allocateString};
}

void reportOutcome(const ModelicaFunctions& host, const ReadOutcome& outcome,
                   const char* fileName)
{
    MessageForm form = messageFormOf(outcome.kind);
    switch (form.arguments) {
    case ARGUMENTS_NONE:
        break;
    case ARGUMENTS_FILE:
        reportFormatted(host, form.format, fileName);
    case ARGUMENTS_SUBJECT_FILE:
        reportFormatted(host, form.format, outcome.subject, fileName);
    case ARGUMENTS_CODE_LINE:
        reportFormatted(host, form.format, outcome.code, outcome.line);
    case ARGUMENTS_FILE_LINE_COLUMN_SUBJECT:
        reportFormatted(host, form.format, fileName, outcome.line, outcome.column,
                        outcome.subject);
    case ARGUMENTS_PATH_FILE:
        reportFormatted(host, form.format, outcome.subject, elementSuffixOf(outcome).text,
                        fileName);
    case ARGUMENTS_PATH_FILE_COUNTS:
        reportFormatted(host, form.format, outcome.subject, elementSuffixOf(outcome).text,
                        fileName, outcome.count, outcome.expected);
    case ARGUMENTS_PATH_FILE_REASON:
        reportFormatted(host, form.format, outcome.subject, fileName, outcome.reason);
    }
    ModelicaFunctions functions = chosen(host);
    if (functions.error != nullptr) {
        functions.error(form.format);
    }
    std::fputs(form.format, stderr);
    std::exit(NO_UTILITY_STATUS);
}

void reportOutOfMemory(const ModelicaFunctions& host)
{
    reportOutcome(host, failedWith(OUTCOME_NO_MEMORY), nullptr);
}

double realOrReport(const ModelicaFunctions& host, const char* value, NumericLocale locale,
                    const char* fileName)
{
    double number = 0.0;
    if (!readDouble(value, locale, &number)) {
        reportOutcome(host, failedWith(OUTCOME_NOT_DOUBLE, value), fileName);
    }
    return number;
}

int integerOrReport(const ModelicaFunctions& host, const char* value, NumericLocale locale,
                    const char* fileName)
{
    int32_t number = 0;
    if (!readInt32(value, locale, &number)) {
        reportOutcome(host, failedWith(OUTCOME_NOT_INT, value), fileName);
    }
    return number;
}

char* allocateHostString(const ModelicaFunctions& host, size_t length)
{
    char* (*allocateString)(size_t) = chosen(host).allocateString;
    if (allocateString == nullptr) {
        std::fputs("ModelicaAllocateString is missing: a string value cannot be returned\n",
                   stderr);
        std::exit(NO_UTILITY_STATUS);
    }
    return allocateString(length);
}

const char* copyToHostString(const ModelicaFunctions& host, const char* value)
{
    size_t length = std::strlen(value);
    char* copy = allocateHostString(host, length);
    std::memcpy(copy, value, length + 1);
    return copy;
}
