#!/usr/bin/env bash
# Checks that no object of a Windows static library carries an -export linker directive (in its
# .drectve section), which would make every DLL that links the library export the reader's
# names, whatever the DLL itself marks for export.
#   check_export_directives.sh LIBRARY.a
# The objdump to use can be set in OBJDUMP.
set -euo pipefail

[ $# -eq 1 ] || { sed -n '2,6p' "$0" >&2; exit 2; }
archive=$1
[ -f "$archive" ] || { echo "FAIL: no library at $archive" >&2; exit 1; }
# the sections' contents in hex and text; a directive's text may break across two lines
directives=$("${OBJDUMP:-objdump}" -s -j .drectve "$archive" 2>/dev/null |
    awk '/^ [0-9a-f]+ / { printf "%s", substr($0, 44) } /^In archive|file format/ { print "" }' ||
    true)
if grep -qi -- "-export:" <<<"$directives"; then
    echo "FAIL: $archive carries -export directives:" >&2
    grep -io -- "-export:[^ ]*" <<<"$directives" | sort -u | head -20 >&2
    exit 1
fi
echo "$archive carries no -export directive"
