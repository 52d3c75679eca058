// How a reader's core ends a load or a lookup: what happened and what its message names. The
// cores return outcomes and never call the host; each library's exports turn a failed outcome
// into its message through host_report.h, and kvread prints the same texts.
#pragma once

#include <cstdint>

enum OutcomeKind {
    OUTCOME_OK,
    OUTCOME_CANNOT_READ,       // the file cannot be opened or read
    OUTCOME_CANNOT_PARSE,      // a JSON text that never opens an object or array
    OUTCOME_NO_MEMORY,         // an allocation failed; what the call allocated is released
    OUTCOME_PARSER_ERROR,      // the JSON scanner rejected the text: code and line
    OUTCOME_NO_ELEMENT,        // a JSON path that names no value: subject is the path
    OUTCOME_NO_EMPTY_SECTION,  // an INI file without lines before its first header
    OUTCOME_NO_SECTION,        // an INI section that is not there: subject is its name
    OUTCOME_NO_KEY,            // an INI key that is not in its section: subject is the key
    OUTCOME_NOT_DOUBLE,        // a value that is not wholly a real number: subject is its text
    OUTCOME_NOT_INT,           // a value that is not wholly an integer: subject is its text
    OUTCOME_NOT_JSON,          // a text that is no standard JSON document: line, column, and
                               // the reason as subject
    OUTCOME_NUL_IN_STRING,     // a JSON string holding U+0000, which a C string would cut:
                               // subject is the path
    OUTCOME_NOT_BOOLEAN,       // a value that is none of the boolean words: subject is its text
    OUTCOME_NOT_ARRAY,         // a value there that is no array: subject is the path
    OUTCOME_ARRAY_LENGTH,      // an array or list of count elements where expected were asked
                               // for: subject is the path or key
    OUTCOME_NO_STORAGE,        // a null pointer where an export is to write values: subject
                               // is the path or key
    OUTCOME_TABLE_REFUSED,     // a table that cannot be made, or a lookup it refuses: subject
                               // is the path or section, reason why (table_reason.h)
    OUTCOME_SAVED_AS_UTF16,    // a dialect JSON or INI file that starts as UTF-16 text does
    OUTCOME_SAVED_AS_UTF32,    // the same for UTF-32
    OUTCOME_TOO_DEEP,          // a standard JSON text with more objects and arrays open at
                               // once than STANDARD_DOCUMENT_MAX_DEPTH
};

struct ReadOutcome {
    OutcomeKind kind;           // OUTCOME_OK when the call did what was asked
    const char* subject;        // the path, section, key or value text the message names, or none
    int32_t code;               // OUTCOME_PARSER_ERROR: the scanner's error code
    int32_t line;               // OUTCOME_PARSER_ERROR: the scanner's line count, the first line 0
    int32_t sourceLine;         // OUTCOME_PARSER_ERROR: the line, from 0, of the character at which
                                // the text was rejected (line counts the line feed that ends it)
    int32_t column = 0;         // OUTCOME_NOT_JSON: the column, from 1; line is then from 1 as well
    int32_t element = -1;       // 0 or more: the message names this element of the array at subject
                                // (a row of a table, say), not subject itself
    int32_t innerElement = -1;  // 0 or more as well: and this element of that element (a
                                // number in a row)
    int32_t count = 0;          // OUTCOME_ARRAY_LENGTH: the elements there
    int32_t expected = 0;       // OUTCOME_ARRAY_LENGTH: the elements asked for
    const char* reason = nullptr;     // OUTCOME_TABLE_REFUSED: the text after the colon, in
                                      // storage of the caller's (a TableReason)
    const char* arrayPath = nullptr;  // a value of an array or table that does not convert:
                                      // the path or key of that array; subject is the value's
                                      // text, element (and innerElement) its place
    bool keyPath = false;  // the path is an INI key, whose elements are named in brackets even
                           // where it starts with "/", as a JSON Pointer does
};

constexpr ReadOutcome OUTCOME_DONE = {OUTCOME_OK, nullptr, 0, 0, 0};

constexpr ReadOutcome failedWith(OutcomeKind kind, const char* subject = nullptr)
{
    return {kind, subject, 0, 0, 0};
}

// The outcome of kind for element `element` of the array at path.
constexpr ReadOutcome failedAtElement(OutcomeKind kind, const char* path, int32_t element)
{
    ReadOutcome outcome = failedWith(kind, path);
    outcome.element = element;
    return outcome;
}

// The outcome of kind for the value text of element `element` (and of its element
// innerElement, when 0 or more) of the array at arrayPath, which does not convert.
constexpr ReadOutcome failedAtValue(OutcomeKind kind, const char* text, const char* arrayPath,
                                    int32_t element, int32_t innerElement)
{
    ReadOutcome outcome = failedAtElement(kind, text, element);
    outcome.innerElement = innerElement;
    outcome.arrayPath = arrayPath;
    return outcome;
}

// OUTCOME_ARRAY_LENGTH for the array at path, or for its element `element` when that is 0 or
// more.
constexpr ReadOutcome failedOnLength(const char* path, int32_t element, int32_t count,
                                     int32_t expected)
{
    ReadOutcome outcome = failedAtElement(OUTCOME_ARRAY_LENGTH, path, element);
    outcome.count = count;
    outcome.expected = expected;
    return outcome;
}

// What follows the subject where a message names one of its elements: "[n]" or "[n][m]", or
// "/n" and "/n/m" after a JSON Pointer, which names its tokens so; else nothing. Large enough
// for any two int32_t.

struct ElementSuffix {
    char text[32];
};

// Appends index to suffix at *length, as a JSON Pointer token or in brackets.
constexpr void appendElementIndex(ElementSuffix* suffix, int* length, int32_t index, bool pointer)
{
    char digits[12] = {};
    int digitCount = 0;
    for (int32_t rest = index; digitCount == 0 || rest > 0; rest /= 10) {
        digits[digitCount++] = static_cast<char>('0' + rest % 10);
    }
    suffix->text[(*length)++] = pointer ? '/' : '[';
    while (digitCount > 0) {
        suffix->text[(*length)++] = digits[--digitCount];
    }
    if (!pointer) {
        suffix->text[(*length)++] = ']';
    }
}

constexpr ElementSuffix elementSuffixOf(const ReadOutcome& outcome)
{
    ElementSuffix suffix = {};
    const char* path = outcome.arrayPath != nullptr ? outcome.arrayPath : outcome.subject;
    bool pointer = !outcome.keyPath && path != nullptr && path[0] == '/';
    int length = 0;
    if (outcome.element >= 0) {
        appendElementIndex(&suffix, &length, outcome.element, pointer);
        if (outcome.innerElement >= 0) {
            appendElementIndex(&suffix, &length, outcome.innerElement, pointer);
        }
    }
    return suffix;
}

// What a message is made of besides its format: the file's name is the one the host gave to
// create for a failed create, and the handle's copy of it for a getter.
enum MessageArguments {
    ARGUMENTS_NONE,                      // the format is the whole text
    ARGUMENTS_FILE,                      // the file's name
    ARGUMENTS_SUBJECT_FILE,              // the outcome's subject, then the file's name
    ARGUMENTS_CODE_LINE,                 // the outcome's code and line
    ARGUMENTS_FILE_LINE_COLUMN_SUBJECT,  // the file's name, the line, the column, the subject
    ARGUMENTS_PATH_FILE,                 // the subject and its element suffix, then the file's name
    ARGUMENTS_PATH_FILE_COUNTS,          // as ARGUMENTS_PATH_FILE, then the count and the expected
    ARGUMENTS_PATH_FILE_REASON,          // the subject, the file's name, the reason
    ARGUMENTS_VALUE_PATH_FILE,           // the subject (a value's text), the array's path and the
                                         // element suffix, then the file's name
};

struct MessageForm {
    const char* format;          // printf-style, ending in a line feed
    MessageArguments arguments;  // what fills its conversions, in order
};

// The one place where the messages' texts stand, with elementValueFormOf below for the values
// of arrays and tables.
constexpr MessageForm messageFormOf(OutcomeKind kind)
{
    switch (kind) {
    case OUTCOME_OK: break;
    case OUTCOME_CANNOT_READ: return {"Error: Cannot read \"%s\"\n", ARGUMENTS_FILE};
    case OUTCOME_CANNOT_PARSE: return {"Cannot parse file \"%s\"\n", ARGUMENTS_FILE};
    case OUTCOME_NO_MEMORY: return {"Memory allocation error\n", ARGUMENTS_NONE};
    case OUTCOME_PARSER_ERROR: return {"Parser error: %d in line %d\n", ARGUMENTS_CODE_LINE};
    case OUTCOME_NO_ELEMENT:
        return {"Error when reading element \"%s%s\" from file \"%s\"\n", ARGUMENTS_PATH_FILE};
    case OUTCOME_NO_EMPTY_SECTION:
        return {"Error when reading empty section from file \"%s\"\n", ARGUMENTS_FILE};
    case OUTCOME_NO_SECTION:
        return {"Error when reading section \"%s\" from file \"%s\"\n", ARGUMENTS_SUBJECT_FILE};
    case OUTCOME_NO_KEY:
        return {"Error when reading key \"%s\" from file \"%s\"\n", ARGUMENTS_SUBJECT_FILE};
    case OUTCOME_NOT_DOUBLE:
        return {"Error when reading double value \"%s\" from file \"%s\"\n",
                ARGUMENTS_SUBJECT_FILE};
    case OUTCOME_NOT_INT:
        return {"Error when reading int value \"%s\" from file \"%s\"\n", ARGUMENTS_SUBJECT_FILE};
    case OUTCOME_NOT_JSON:
        return {"Error: \"%s\" is not valid JSON: line %d, column %d: %s\n",
                ARGUMENTS_FILE_LINE_COLUMN_SUBJECT};
    case OUTCOME_NUL_IN_STRING:
        return {
            "Error when reading element \"%s%s\" from file \"%s\": the string holds a NUL "
            "character (\\u0000)\n",
            ARGUMENTS_PATH_FILE};
    case OUTCOME_NOT_BOOLEAN:
        return {"Error when reading boolean value \"%s\" from file \"%s\"\n",
                ARGUMENTS_SUBJECT_FILE};
    case OUTCOME_NOT_ARRAY:
        return {"Error when reading array \"%s%s\" from file \"%s\"\n", ARGUMENTS_PATH_FILE};
    case OUTCOME_ARRAY_LENGTH:
        return {
            "Error when reading array \"%s%s\" from file \"%s\": %d elements, %d "
            "expected\n",
            ARGUMENTS_PATH_FILE_COUNTS};
    case OUTCOME_NO_STORAGE:
        return {
            "Error when reading array \"%s%s\" from file \"%s\": no storage for the "
            "values (a null pointer)\n",
            ARGUMENTS_PATH_FILE};
    case OUTCOME_TABLE_REFUSED:
        return {"Error when reading table \"%s\" from file \"%s\": %s\n",
                ARGUMENTS_PATH_FILE_REASON};
    case OUTCOME_SAVED_AS_UTF16:
        return {"Error: \"%s\" is saved as UTF-16; save it as UTF-8\n", ARGUMENTS_FILE};
    case OUTCOME_SAVED_AS_UTF32:
        return {"Error: \"%s\" is saved as UTF-32; save it as UTF-8\n", ARGUMENTS_FILE};
    case OUTCOME_TOO_DEEP:
        // the number is STANDARD_DOCUMENT_MAX_DEPTH, which the JSON core's tests hold to it
        return {"Error: \"%s\" is nested more than 1000 levels deep\n", ARGUMENTS_FILE};
    }
    return {"", ARGUMENTS_NONE};
}

// The message of a value of an array or table that does not convert (an outcome with an
// arrayPath): it names the element, where the message of a single value names only its text.
constexpr MessageForm elementValueFormOf(OutcomeKind kind)
{
    switch (kind) {
    case OUTCOME_NOT_DOUBLE:
        return {"Error when reading double value \"%s\" at \"%s%s\" from file \"%s\"\n",
                ARGUMENTS_VALUE_PATH_FILE};
    case OUTCOME_NOT_INT:
        return {"Error when reading int value \"%s\" at \"%s%s\" from file \"%s\"\n",
                ARGUMENTS_VALUE_PATH_FILE};
    case OUTCOME_NOT_BOOLEAN:
        return {"Error when reading boolean value \"%s\" at \"%s%s\" from file \"%s\"\n",
                ARGUMENTS_VALUE_PATH_FILE};
    default: return messageFormOf(kind);
    }
}
