// The readers' reports and strings through the Modelica utility functions of a model or of
// the process. Nothing here calls exit: the functions are whole (a table) or bind those of
// the process (process_utilities.h), which alone may end it; an error function that returns
// against its contract meets a trap.
#include "host_report.h"

#include "outcome_message.h"

#include <cstddef>
#include <cstring>

namespace {

// The functions a call goes through: the handle's, with those of the process bound for a
// handle of the plain constructors.
ModelicaFunctions current(const ModelicaFunctions& host)
{
    ModelicaFunctions functions = host;
    if (functions.bindProcessFunctions != nullptr) {
        functions.bindProcessFunctions(&functions);
    }
    return functions;
}

}  // namespace

void reportOutcome(const ModelicaFunctions& host, const ReadOutcome& outcome, const char* fileName)
{
    sendOutcomeMessage(outcome, fileName, [&host](const char* format, auto... arguments) {
        ModelicaFunctions functions = current(host);
        if constexpr (sizeof...(arguments) == 0) {
            if (functions.errorWithContext != nullptr) {
                functions.errorWithContext(functions.context, format);
            } else {
                functions.error(format);
            }
        } else {
            if (functions.formatErrorWithContext != nullptr) {
                functions.formatErrorWithContext(functions.context, format, arguments...);
            } else {
                functions.formatError(format, arguments...);
            }
        }
    });
    // a report function that returns breaks its contract, and no call can go on after it;
    // the trap ends the process without a call into the C library
    __builtin_trap();
}

void reportOutOfMemory(const ModelicaFunctions& host)
{
    reportOutcome(host, failedWith(OUTCOME_NO_MEMORY), nullptr);
}

char* allocateHostString(const ModelicaFunctions& host, size_t length)
{
    ModelicaFunctions functions = current(host);
    if (functions.allocateStringWithContext != nullptr) {
        return functions.allocateStringWithContext(functions.context, length);
    }
    return functions.allocateString(length);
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
