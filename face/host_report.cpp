// The readers' reports and strings through the Modelica utility functions of a model or of
// the process.
#include "host_report.h"

#include "KV_UtilityTable.h"
#include "outcome_message.h"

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
    sendOutcomeMessage(outcome, fileName, [&host](const char* format, auto... arguments) {
        ModelicaFunctions functions = chosen(host);
        if constexpr (sizeof...(arguments) == 0) {
            if (functions.error != nullptr) {
                functions.error(format);
            }
            std::fputs(format, stderr);
        } else {
            if (functions.formatError != nullptr) {
                functions.formatError(format, arguments...);
            }
            std::fprintf(stderr, format, arguments...);
        }
        // a report that returns, which a report must not, ends the process too
        std::exit(NO_UTILITY_STATUS);
    });
    std::abort();  // not reached: the message's sink does not return
}

void reportOutOfMemory(const ModelicaFunctions& host)
{
    reportOutcome(host, failedWith(OUTCOME_NO_MEMORY), nullptr);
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

TextAllocator hostTextAllocator(const ModelicaFunctions* host)
{
    return {[](void* context, size_t length) {
                return allocateHostString(*static_cast<const ModelicaFunctions*>(context), length);
            },
            const_cast<ModelicaFunctions*>(host)};
}

TextAllocator messageTextAllocator(MessageTextRoom* room)
{
    return {[](void* context, size_t length) {
                auto* texts = static_cast<MessageTextRoom*>(context);
                return length < sizeof texts->room ? texts->room
                                                   : allocateHostString(*texts->host, length);
            },
            room};
}
