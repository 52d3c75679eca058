// Gathering a table's numbers from an INI section, one key's list per column.
#include "ini_table.h"

#include "allocation.h"

#include <cstdlib>

namespace {

int compareFileOrder(const void* left, const void* right)
{
    int32_t a = (*static_cast<IniEntry* const*>(left))->fileOrder;
    int32_t b = (*static_cast<IniEntry* const*>(right))->fileOrder;
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Converts entry's list, of gathered->rowCount elements, into column `column` of gathered.
bool convertColumn(const IniEntry* entry, GatheredTable* gathered, int32_t column)
{
    double* numbers =
        gathered->values + static_cast<size_t>(column) * static_cast<size_t>(gathered->rowCount);
    IniListWalk walk = startIniList(iniEntryValue(entry), entry->quoted);
    IniListElement element{};
    // an element is converted where it lies: the byte after it is a separator, a quote or the
    // value's end, which no number takes in
    for (int32_t row = 0; row < gathered->rowCount && nextIniListElement(&walk, &element); ++row) {
        if (!readDoubleUpTo(element.text, element.text + element.length, &numbers[row])) {
            return false;
        }
    }
    return true;
}

}  // namespace

ReadOutcome gatherIniTable(IniStore* store, IniSection* section, GatheredTable* gathered,
                           TableReason* reason)
{
    int32_t columnCount = section->entryCount;
    if (columnCount < 2) {
        return refuseTable(reason, REASON_FEW_COLUMNS);
    }
    // sorted by key once, the stretch stays where it is, whatever other threads look up
    auto* stretchStart = static_cast<IniEntry*>(store->entries->items) + section->firstEntry;
    RecordArray stretch{columnCount, columnCount, stretchStart, sizeof(IniEntry), nullptr};
    sortRecordArray(&stretch, &section->entriesSortedBy, compareByKey);
    auto** columns = static_cast<IniEntry**>(
        allocateMemory(static_cast<size_t>(columnCount) * sizeof(IniEntry*)));
    if (columns == nullptr) {
        return failedWith(OUTCOME_NO_MEMORY);
    }
    for (int32_t i = 0; i < columnCount; ++i) {
        columns[i] = stretchStart + i;
    }
    std::qsort(columns, static_cast<size_t>(columnCount), sizeof(IniEntry*), compareFileOrder);

    ReadOutcome outcome = OUTCOME_DONE;
    int32_t rowCount = iniListSizeOf(columns[0]);
    for (int32_t i = 1; i < columnCount && outcome.kind == OUTCOME_OK; ++i) {
        int32_t length = iniListSizeOf(columns[i]);
        if (length != rowCount) {
            outcome =
                refuseTableNamed(reason, REASON_COLUMN_LENGTH, columns[i]->key, length, rowCount);
        }
    }
    if (outcome.kind == OUTCOME_OK && rowCount == 0) {
        outcome = refuseTable(reason, REASON_NO_ROWS);
    }
    if (outcome.kind == OUTCOME_OK &&
        !allocateGatheredTable(gathered, rowCount, columnCount, true)) {
        outcome = failedWith(OUTCOME_NO_MEMORY);
    }
    for (int32_t i = 0; i < columnCount && outcome.kind == OUTCOME_OK; ++i) {
        gathered->names[i] = columns[i]->key;
        if (!convertColumn(columns[i], gathered, i)) {
            releaseGatheredTable(gathered);
            outcome = refuseTableNamed(reason, REASON_COLUMN_TEXT, columns[i]->key);
        }
    }
    releaseMemory(columns);
    return outcome;
}
