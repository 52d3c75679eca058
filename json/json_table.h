// The numbers of a table in a standard JSON document: an array of rows (each an array of
// numbers of one length, the first the abscissa, as a Modelica table matrix), or an object of
// columns (each member an array of numbers of one length, the first member the abscissa; the
// members' names name the columns), gathered for createTable.
#pragma once

#include "json_document.h"
#include "table.h"

// Gathers the table that value is into *gathered, converting the numbers' texts; the names are
// the document's. OUTCOME_TABLE_REFUSED with the reason naming the row or column (from 1) that
// is not of the table's shape; OUTCOME_NO_MEMORY. On failure nothing is left allocated; on
// success the caller releases *gathered (releaseGatheredTable).
ReadOutcome gatherStandardTable(const StandardValue* value, GatheredTable* gathered,
                                TableReason* reason);
