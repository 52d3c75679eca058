#!/usr/bin/env bash
# Checks the unwind table (.pdata) of a Windows program or DLL: every function has an entry of
# its own. A table whose entries collapse onto one start address (as a partial link of PE
# objects leaves them) lets a report's jump back crash in the unwinder.
#   check_unwind_table.sh BINARY...
# The objdump to use can be set in OBJDUMP.
set -euo pipefail

[ $# -ge 1 ] || { sed -n '2,6p' "$0" >&2; exit 2; }
objdump=${OBJDUMP:-objdump}
status=0
for binary in "$@"; do
    [ -f "$binary" ] || { echo "FAIL: no file at $binary" >&2; status=1; continue; }
    table=$("$objdump" -x "$binary" | sed -n '/^The Function Table/,/^$/p')
    entries=$(grep -c '^ [0-9a-f]*:' <<<"$table" || true)
    shared=$(grep -c 'same begin address' <<<"$table" || true)
    if [ "$entries" -eq 0 ] || [ "$shared" -ne 0 ]; then
        echo "FAIL: $binary: $entries unwind entries, $shared of them share a start" >&2
        status=1
    else
        echo "$binary: $entries unwind entries, each of its own"
    fi
done
exit $status
