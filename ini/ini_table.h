// The numbers of a table in an INI section: its keys in file order, each a list of numbers of
// one length (the list rules of the array getters), the first key the abscissa and the keys
// naming the columns, gathered for createTable.
#pragma once

#include "ini_reader.h"
#include "table.h"

// Gathers the table that section of the loaded store holds into *gathered, converting its
// numbers; the names are the store's keys. A key given twice is two columns.
// OUTCOME_TABLE_REFUSED with the reason naming the key that is not of the table's shape;
// OUTCOME_NO_MEMORY. On failure nothing is left allocated; on success the caller releases
// *gathered (releaseGatheredTable). Safe beside lookups in other threads.
ReadOutcome gatherIniTable(IniStore* store, IniSection* section, GatheredTable* gathered,
                           TableReason* reason);
