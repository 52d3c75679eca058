// Gathering a table's numbers from a standard JSON document, row by row or column by column.
#include "json_table.h"

#include "c_numeric.h"

namespace {

int64_t countFrom1(uint32_t index)
{
    // Widened before the addition, so the largest index, 4294967295, gives 4294967296 where a
    // 32-bit sum would wrap to 0.
    return int64_t{index} + 1;
}

// The number that element is, or false for any other kind.
bool numberOf(const StandardValue& element, double* number)
{
    // For another kind nothing is written through number, so the caller's slot stays as it was.
    if (element.kind != STANDARD_NUMBER) {
        return false;
    }
    *number = readJsonNumber(element.text, element.length);
    return true;
}

// Checks the shape of all rows before allocating, then fills the table in a second pass that tests
// only each element's kind.
ReadOutcome gatherRows(const StandardValue& rows, GatheredTable* gathered, TableReason* reason)
{
    if (rows.length == 0) {
        return refuseTable(reason, REASON_NO_ROWS);
    }
    const StandardValue& first = rows.elements[0];
    // The kind comes before the length: this row's length is the column count that every other row
    // is held to.
    if (first.kind != STANDARD_ARRAY) {
        return refuseTable(reason, REASON_NOT_NUMBERS, 1);
    }
    if (first.length < 2) {
        return refuseTable(reason, REASON_FEW_COLUMNS);
    }
    // Row 0 passes through again, harmlessly. After this loop each row has first.length elements,
    // which the filling loop relies on when it indexes them.
    for (uint32_t row = 0; row < rows.length; ++row) {
        const StandardValue& element = rows.elements[row];
        if (element.kind != STANDARD_ARRAY) {
            return refuseTable(reason, REASON_NOT_NUMBERS, countFrom1(row));
        }
        if (element.length != first.length) {
            return refuseTable(reason, REASON_ROW_LENGTH, countFrom1(row), element.length,
                               first.length);
        }
    }
    auto rowCount = static_cast<int32_t>(rows.length);
    auto columnCount = static_cast<int32_t>(first.length);
    if (!allocateGatheredTable(gathered, rowCount, columnCount, false)) {
        return failedWith(OUTCOME_NO_MEMORY);
    }
    for (uint32_t row = 0; row < rows.length; ++row) {
        const StandardValue* elements = rows.elements[row].elements;
        for (uint32_t column = 0; column < first.length; ++column) {
            // Values lie column after column although they are read by row: with 3 rows, row 1 of
            // column 1 goes to 1 * 3 + 1 = 4. The product is taken in size_t, not in the 32 bits
            // of the operands.
            double* number = &gathered->values[size_t{column} * rows.length + row];
            if (!numberOf(elements[column], number)) {
                // The refusal below reads only the document's element, so the table can go first.
                releaseGatheredTable(gathered);
                return refuseTable(
                    reason,
                    elements[column].kind == STANDARD_STRING ? REASON_ROW_TEXT : REASON_NOT_NUMBERS,
                    countFrom1(row), countFrom1(column));
            }
        }
    }
    return OUTCOME_DONE;
}

// Each member is a column, in document order. Names are not compared here, so two members with the
// same name would give two columns.
ReadOutcome gatherColumns(const StandardValue& columns, GatheredTable* gathered,
                          TableReason* reason)
{
    if (columns.length < 2) {
        return refuseTable(reason, REASON_FEW_COLUMNS);
    }
    const StandardMember* members = columns.members;
    // Every member must be known to be an array before the lengths below are read and compared.
    for (uint32_t column = 0; column < columns.length; ++column) {
        if (members[column].value.kind != STANDARD_ARRAY) {
            return refuseTableNamed(reason, REASON_COLUMN_NOT_NUMBERS, members[column].name);
        }
    }
    uint32_t rows = members[0].value.length;
    if (rows == 0) {
        return refuseTable(reason, REASON_NO_ROWS);
    }
    // The first column sets the row count, so a mismatch is blamed on a later one: lengths 2, 3, 3
    // name the second column, with 3 against 2.
    for (uint32_t column = 1; column < columns.length; ++column) {
        if (members[column].value.length != rows) {
            return refuseTableNamed(reason, REASON_COLUMN_LENGTH, members[column].name,
                                    members[column].value.length, rows);
        }
    }
    auto rowCount = static_cast<int32_t>(rows);
    auto columnCount = static_cast<int32_t>(columns.length);
    if (!allocateGatheredTable(gathered, rowCount, columnCount, true)) {
        return failedWith(OUTCOME_NO_MEMORY);
    }
    for (uint32_t column = 0; column < columns.length; ++column) {
        gathered->names[column] = members[column].name;
        const StandardValue* elements = members[column].value.elements;
        for (uint32_t row = 0; row < rows; ++row) {
            // The same layout as in gatherRows, here filled in storage order: with 3 rows, column
            // 1 starts at index 3.
            if (!numberOf(elements[row], &gathered->values[size_t{column} * rows + row])) {
                releaseGatheredTable(gathered);
                return refuseTableNamed(reason,
                                        elements[row].kind == STANDARD_STRING
                                            ? REASON_COLUMN_TEXT
                                            : REASON_COLUMN_NOT_NUMBERS,
                                        members[column].name);
            }
        }
    }
    return OUTCOME_DONE;
}

}  // namespace

ReadOutcome gatherStandardTable(const StandardValue* value, GatheredTable* gathered,
                                TableReason* reason)
{
    // An array is taken as rows and an object as named columns. The other kinds are listed instead
    // of a default, so that a compiler can warn when a new kind is not handled.
    switch (value->kind) {
    case STANDARD_ARRAY: return gatherRows(*value, gathered, reason);
    case STANDARD_OBJECT: return gatherColumns(*value, gathered, reason);
    case STANDARD_STRING:
    case STANDARD_NUMBER:
    case STANDARD_TRUE:
    case STANDARD_FALSE:
    case STANDARD_NULL: break;
    }
    return refuseTable(reason, REASON_NOT_TABLE);
}
