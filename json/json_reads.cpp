// The typed reads of a loaded JSON file in either form, on the dialect's tree and the standard
// document's lookups.
#include "json_reads.h"

#include "json_reader.h"

#include <cstring>

namespace {

// The conversions of a value text, as the scalar reads and the array elements share them:
// whether text is wholly a value of the kind. Objects of their own types, so that every read
// that takes one has the conversion called directly, not through a pointer.
constexpr auto realOf = [](const char* text, double* value) { return readDouble(text, value); };

constexpr auto integerOf = [](const char* text, int* value) {
    int32_t number = 0;
    bool converts = readInt32(text, &number);
    *value = number;
    return converts;
};

// A number element as a real: its text and length are those of a checked JSON number, which
// always converts.
bool realOfNumber(const StandardValue& element, double* value)
{
    *value = readJsonNumber(element.text, element.length);
    return true;
}

// A number element through the conversion of its text, as any other element.
template <typename Convert>
auto numberThrough(Convert convert)
{
    return [convert](const StandardValue& element, auto* value) {
        return convert(element.text, value);
    };
}

// The array at path; on a dialect store, whose tree keeps no array elements, the array
// failure for path.
ReadOutcome findArray(const JsonStore* store, const char* path, const StandardValue** array)
{
    if (store->form != JSON_FORM_STANDARD) {
        return failedWith(OUTCOME_NOT_ARRAY, path);
    }
    return findStandardArray(&store->document, path, array);
}

// The failure for an array of length elements, at path or at its element row when that is 0
// or more, where expected were asked for; OUTCOME_DONE when they agree.
ReadOutcome checkLength(const char* path, int32_t row, uint32_t length, int expected)
{
    if (expected < 0 || length != static_cast<uint32_t>(expected)) {
        return failedOnLength(path, row, static_cast<int32_t>(length), expected);
    }
    return OUTCOME_DONE;
}

// The failure of element index (and within it innerIndex, when 0 or more) of the array at
// path, whose text standardTextOf did not give.
ReadOutcome elementFailure(OutcomeKind kind, const char* path, uint32_t index, int32_t innerIndex)
{
    ReadOutcome outcome = failedAtElement(kind, path, static_cast<int32_t>(index));
    outcome.innerElement = innerIndex;
    return outcome;
}

// The value of one element of an array: a number by convertNumber(element, &value), which
// takes its text and length, any other element's text by convert(text, &value); each tells
// whether it converts. The failure naming the element otherwise, at index (and innerIndex
// within it, when 0 or more).
template <typename Value, typename Convert, typename ConvertNumber>
ReadOutcome convertElement(const StandardValue& element, Value* value, OutcomeKind notConverted,
                           Convert convert, ConvertNumber convertNumber, const char* path,
                           uint32_t index, int32_t innerIndex)
{
    if (element.kind == STANDARD_NUMBER && convertNumber(element, value)) {
        return OUTCOME_DONE;
    }
    const char* text = nullptr;
    OutcomeKind kind = standardTextOf(&element, &text);
    if (kind != OUTCOME_OK) {
        return elementFailure(kind, path, index, innerIndex);
    }
    if (element.kind == STANDARD_NUMBER || !convert(text, value)) {
        return failedAtValue(notConverted, text, path, static_cast<int32_t>(index), innerIndex);
    }
    return OUTCOME_DONE;
}

// Fills the n values with the elements of the array at path, each converted as
// convertElement does; notConverted names the text of one that does not convert.
template <typename Value, typename Convert, typename ConvertNumber>
ReadOutcome fillFromArray(const JsonStore* store, const char* path, Value* values, int n,
                          OutcomeKind notConverted, Convert convert, ConvertNumber convertNumber)
{
    const StandardValue* array = nullptr;
    ReadOutcome outcome = findArray(store, path, &array);
    if (outcome.kind == OUTCOME_OK) {
        outcome = checkLength(path, -1, array->length, n);
    }
    if (outcome.kind != OUTCOME_OK) {
        return outcome;
    }
    for (uint32_t index = 0; index < array->length; ++index) {
        Value value{};
        outcome = convertElement(array->elements[index], &value, notConverted, convert,
                                 convertNumber, path, index, -1);
        if (outcome.kind != OUTCOME_OK) {
            return outcome;
        }
        values[index] = value;
    }
    return OUTCOME_DONE;
}

// Fills rows times columns values, row after row, with the numbers of the table at path.
template <typename Value, typename Convert, typename ConvertNumber>
ReadOutcome fillFromTable(const JsonStore* store, const char* path, Value* values, int rows,
                          int columns, OutcomeKind notConverted, Convert convert,
                          ConvertNumber convertNumber)
{
    const StandardValue* table = nullptr;
    ReadOutcome outcome = findArray(store, path, &table);
    if (outcome.kind == OUTCOME_OK) {
        outcome = checkLength(path, -1, table->length, rows);
    }
    if (outcome.kind == OUTCOME_OK) {
        outcome = checkStandardRows(table, path, columns);
    }
    if (outcome.kind != OUTCOME_OK) {
        return outcome;
    }
    Value* into = values;
    for (uint32_t row = 0; row < table->length; ++row) {
        const StandardValue& elements = table->elements[row];
        for (uint32_t column = 0; column < elements.length; ++column) {
            Value value{};
            outcome = convertElement(elements.elements[column], &value, notConverted, convert,
                                     convertNumber, path, row, static_cast<int32_t>(column));
            if (outcome.kind != OUTCOME_OK) {
                return outcome;
            }
            *into++ = value;
        }
    }
    return OUTCOME_DONE;
}

// The value text at path converted by convert(text, value), which tells whether it converts;
// notConverted names the text where it does not.
template <typename Value, typename Convert>
ReadOutcome readConverted(const JsonStore* store, const char* path, Value* value,
                          OutcomeKind notConverted, Convert convert)
{
    const char* text = nullptr;
    ReadOutcome outcome = readJsonText(store, path, &text);
    if (outcome.kind == OUTCOME_OK && !convert(text, value)) {
        outcome = failedWith(notConverted, text);
    }
    return outcome;
}

}  // namespace

ReadOutcome readJsonText(const JsonStore* store, const char* path, const char** text)
{
    return store->form == JSON_FORM_STANDARD ? findStandardText(&store->document, path, text)
                                             : findElementValue(store->root, path, text);
}

ReadOutcome readJsonReal(const JsonStore* store, const char* path, double* value)
{
    if (store->form != JSON_FORM_STANDARD) {
        return readConverted(store, path, value, OUTCOME_NOT_DOUBLE, realOf);
    }
    const StandardValue* found = nullptr;
    ReadOutcome outcome = findStandardValue(&store->document, path, &found);
    if (outcome.kind != OUTCOME_OK) {
        return outcome;
    }
    if (found->kind == STANDARD_NUMBER) {
        realOfNumber(*found, value);  // by its checked text and length
        return OUTCOME_DONE;
    }
    // any other value as readConverted reads it: by the text that readJsonText gives
    const char* text = nullptr;
    OutcomeKind kind = standardTextOf(found, &text);
    if (kind != OUTCOME_OK) {
        return failedWith(kind, path);
    }
    return realOf(text, value) ? OUTCOME_DONE : failedWith(OUTCOME_NOT_DOUBLE, text);
}

ReadOutcome readJsonInteger(const JsonStore* store, const char* path, int* value)
{
    return readConverted(store, path, value, OUTCOME_NOT_INT, integerOf);
}

ReadOutcome readJsonBoolean(const JsonStore* store, const char* path, int* value)
{
    return readConverted(store, path, value, OUTCOME_NOT_BOOLEAN, parseJsonBooleanWord);
}

ReadOutcome hasJsonElement(const JsonStore* store, const char* path, bool* found)
{
    if (store->form != JSON_FORM_STANDARD) {
        return hasDialectElement(store->root, path, found);
    }
    const StandardValue* value = nullptr;
    ReadOutcome outcome = findStandardValue(&store->document, path, &value);
    *found = outcome.kind == OUTCOME_OK;
    return outcome.kind == OUTCOME_NO_MEMORY ? outcome : OUTCOME_DONE;
}

ReadOutcome readJsonArraySize(const JsonStore* store, const char* path, int32_t* size)
{
    const StandardValue* array = nullptr;
    ReadOutcome outcome = findArray(store, path, &array);
    if (outcome.kind == OUTCOME_OK) {
        *size = static_cast<int32_t>(array->length);
    }
    return outcome;
}

ReadOutcome readJsonRealArray(const JsonStore* store, const char* path, double* values, int n)
{
    return fillFromArray(store, path, values, n, OUTCOME_NOT_DOUBLE, realOf, realOfNumber);
}

ReadOutcome readJsonIntegerArray(const JsonStore* store, const char* path, int* values, int n)
{
    return fillFromArray(store, path, values, n, OUTCOME_NOT_INT, integerOf,
                         numberThrough(integerOf));
}

ReadOutcome readJsonBooleanArray(const JsonStore* store, const char* path, int* values, int n)
{
    return fillFromArray(store, path, values, n, OUTCOME_NOT_BOOLEAN, parseJsonBooleanWord,
                         numberThrough(parseJsonBooleanWord));
}

ReadOutcome readJsonTextArray(const JsonStore* store, const char* path, const char** values, int n,
                              const TextAllocator& allocator)
{
    // every element is read, writing nothing, before the first copy is made, so that a failure
    // takes no string and leaves values as they were
    const StandardValue* array = nullptr;
    ReadOutcome outcome = findArray(store, path, &array);
    if (outcome.kind == OUTCOME_OK) {
        outcome = checkLength(path, -1, array->length, n);
    }
    for (uint32_t index = 0; outcome.kind == OUTCOME_OK && index < array->length; ++index) {
        const char* text = nullptr;
        OutcomeKind kind = standardTextOf(&array->elements[index], &text);
        if (kind != OUTCOME_OK) {
            outcome = elementFailure(kind, path, index, -1);
        }
    }
    for (uint32_t index = 0; outcome.kind == OUTCOME_OK && index < array->length; ++index) {
        const char* text = nullptr;
        standardTextOf(&array->elements[index], &text);
        size_t length = std::strlen(text);
        char* copy = allocator.allocate(allocator.context, length);
        std::memcpy(copy, text, length + 1);
        values[index] = copy;
    }
    return outcome;
}

ReadOutcome readJsonTableShape(const JsonStore* store, const char* path, int32_t* rows,
                               int32_t* columns)
{
    if (store->form != JSON_FORM_STANDARD) {
        return failedWith(OUTCOME_NOT_ARRAY, path);
    }
    return findStandardTableShape(&store->document, path, rows, columns);
}

ReadOutcome readJsonRealTable(const JsonStore* store, const char* path, double* values, int rows,
                              int columns)
{
    return fillFromTable(store, path, values, rows, columns, OUTCOME_NOT_DOUBLE, realOf,
                         realOfNumber);
}

ReadOutcome readJsonIntegerTable(const JsonStore* store, const char* path, int* values, int rows,
                                 int columns)
{
    return fillFromTable(store, path, values, rows, columns, OUTCOME_NOT_INT, integerOf,
                         numberThrough(integerOf));
}
