// A model's table of utility functions, taken whole or refused: never completed from the
// process's functions, so that no report of a model's handle leaves the model.
#include "modelica_functions.h"

#include "KV_UtilityTable.h"

#include <cstddef>
#include <cstring>

namespace {

// Whether a table of size bytes holds the member that ends at end.
constexpr bool covers(size_t size, size_t end)
{
    return size >= end;
}

#define KV_MEMBER_END(member)                 \
    (offsetof(KV_ModelicaUtilities, member) + \
     sizeof(static_cast<KV_ModelicaUtilities*>(nullptr)->member))

// The member of the table, or null where its size does not cover it.
#define KV_MEMBER_OF(table, member) \
    (covers((table)->size, KV_MEMBER_END(member)) ? (table)->member : nullptr)

// Appends name to the list of missing members in text.
void appendMissing(char* text, size_t room, const char* name)
{
    size_t used = std::strlen(text);
    const char* separator = used == 0 ? "" : ", ";
    if (used + std::strlen(separator) + std::strlen(name) < room) {
        std::strcat(text, separator);
        std::strcat(text, name);
    }
}

}  // namespace

bool takeUtilityTable(const KV_ModelicaUtilities* utilities, ModelicaFunctions* functions)
{
    if (utilities == nullptr || !covers(utilities->size, sizeof utilities->size)) {
        return false;
    }
    ModelicaFunctions given{};
    given.error = KV_MEMBER_OF(utilities, error);
    given.formatError = KV_MEMBER_OF(utilities, formatError);
    given.allocateString = KV_MEMBER_OF(utilities, allocateString);
    given.context = KV_MEMBER_OF(utilities, context);
    given.errorWithContext = KV_MEMBER_OF(utilities, errorWithContext);
    given.formatErrorWithContext = KV_MEMBER_OF(utilities, formatErrorWithContext);
    given.allocateStringWithContext = KV_MEMBER_OF(utilities, allocateStringWithContext);
    bool withContext = given.errorWithContext != nullptr ||
                       given.formatErrorWithContext != nullptr ||
                       given.allocateStringWithContext != nullptr;
    char missing[128] = "";
    if (withContext) {
        if (given.errorWithContext == nullptr) {
            appendMissing(missing, sizeof missing, "errorWithContext");
        }
        if (given.formatErrorWithContext == nullptr) {
            appendMissing(missing, sizeof missing, "formatErrorWithContext");
        }
        if (given.allocateStringWithContext == nullptr) {
            appendMissing(missing, sizeof missing, "allocateStringWithContext");
        }
    } else {
        if (given.error == nullptr) {
            appendMissing(missing, sizeof missing, "error");
        }
        if (given.formatError == nullptr) {
            appendMissing(missing, sizeof missing, "formatError");
        }
        if (given.allocateString == nullptr) {
            appendMissing(missing, sizeof missing, "allocateString");
        }
    }
    if (missing[0] == '\0') {
        if (withContext) {
            // one kind alone, so that no call mixes them
            given.error = nullptr;
            given.formatError = nullptr;
            given.allocateString = nullptr;
        }
        *functions = given;
        return true;
    }
    char message[256] = "The table of Modelica utility functions (KV_ModelicaUtilities) lacks ";
    std::strcat(message, missing);
    std::strcat(message, "\n");
    if (given.errorWithContext != nullptr) {
        given.errorWithContext(given.context, message);
    } else if (given.error != nullptr) {
        given.error(message);
    }
    return false;
}
