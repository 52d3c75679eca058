// The readers' reports and strings through the Modelica utility functions of the tool.
#include "host_report.h"

#include "modelica_utilities.h"

#include <cstring>

void reportOutcome(const ReadOutcome& outcome, const char* fileName)
{
    MessageForm form = messageFormOf(outcome.kind);
    switch (form.arguments) {
    case ARGUMENTS_NONE:
        break;
    case ARGUMENTS_FILE:
        ModelicaFormatError(form.format, fileName);
    case ARGUMENTS_SUBJECT_FILE:
        ModelicaFormatError(form.format, outcome.subject, fileName);
    case ARGUMENTS_CODE_LINE:
        ModelicaFormatError(form.format, outcome.code, outcome.line);
    case ARGUMENTS_FILE_LINE_COLUMN_SUBJECT:
        ModelicaFormatError(form.format, fileName, outcome.line, outcome.column, outcome.subject);
    }
    ModelicaError(form.format);
}

void reportOutOfMemory() { reportOutcome(failedWith(OUTCOME_NO_MEMORY), nullptr); }

double realOrReport(const char* value, NumericLocale locale, const char* fileName)
{
    double number = 0.0;
    if (!readDouble(value, locale, &number)) {
        reportOutcome(failedWith(OUTCOME_NOT_DOUBLE, value), fileName);
    }
    return number;
}

int integerOrReport(const char* value, NumericLocale locale, const char* fileName)
{
    int32_t number = 0;
    if (!readInt32(value, locale, &number)) {
        reportOutcome(failedWith(OUTCOME_NOT_INT, value), fileName);
    }
    return number;
}

const char* copyToHostString(const char* value)
{
    size_t length = std::strlen(value);
    char* copy = ModelicaAllocateString(length);
    std::memcpy(copy, value, length + 1);
    return copy;
}
