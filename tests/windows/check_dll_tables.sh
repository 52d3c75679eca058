#!/usr/bin/env bash
# Checks the export and import tables of a Windows DLL, as objdump -p prints them: it exports
# exactly the names after --exports, imports exactly the names after --imports from the DLL
# named first there, imports from no other DLL than those after --system, and imports no name
# of the C++ runtime or of the compiler's runtime from any DLL.
#   check_dll_tables.sh DLL --exports NAME... --imports DLL NAME... --system DLL...
# The objdump to use can be set in OBJDUMP.
set -euo pipefail

if [ $# -lt 3 ] || [ "$2" != "--exports" ]; then
    sed -n '2,7p' "$0" >&2
    exit 2
fi
dll=$1
shift 2
exports=()
imports=()
system=()
list=exports
for word in "$@"; do
    case $word in
    --imports) list=imports ;;
    --system) list=system ;;
    *) eval "$list+=(\"\$word\")" ;;
    esac
done
[ ${#imports[@]} -ge 1 ] || { echo "usage: --imports needs a DLL name" >&2; exit 2; }
host=${imports[0]}
imports=("${imports[@]:1}")
objdump=${OBJDUMP:-objdump}
source "$(dirname "$0")/runtime_names.sh"

[ -f "$dll" ] || { echo "FAIL: no DLL at $dll" >&2; exit 1; }
tables=$("$objdump" -p "$dll")

# "[   0] NAME" lines of the name pointer table
exported=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
                on && /^\t\[/ { print $NF; next }
                on { on = 0 }' <<<"$tables" | sort -u)
# "DLL" per imported DLL, then "DLL NAME" per name imported from it; the next heading ends them
imported=$(awk '/^The Import Tables/ { on = 1; next }
                on && /^[A-Z]/ { on = 0 }
                on && /^\tDLL Name: / { dll = $3; print dll; next }
                on && dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[^ ]+$/ { print dll, $NF }' \
    <<<"$tables")

lowercase() { tr '[:upper:]' '[:lower:]'; }
status=0
report() { echo "FAIL: $dll $*" >&2; status=1; }

expected=$(printf '%s\n' "${exports[@]}" | sort -u)
if [ "$exported" != "$expected" ]; then
    report "exports other names than expected"
    diff <(echo "$expected") <(echo "$exported") |
        sed -n 's/^< \(..*\)/  missing:    \1/p; s/^> \(..*\)/  unexpected: \1/p' >&2 || true
fi

from_host=$(awk -v host="$host" 'NF == 2 && tolower($1) == tolower(host) { print $2 }' \
    <<<"$imported" | sort -u)
expected=$(printf '%s\n' "${imports[@]}" | sort -u)
if [ "$from_host" != "$expected" ]; then
    report "imports other names from $host than expected"
    diff <(echo "$expected") <(echo "$from_host") |
        sed -n 's/^< \(..*\)/  missing:    \1/p; s/^> \(..*\)/  unexpected: \1/p' >&2 || true
fi

allowed=$(printf '%s\n' "$host" "${system[@]}" | lowercase | sort -u)
while read -r name; do
    if ! grep -qxF "$(lowercase <<<"$name")" <<<"$allowed"; then
        report "imports from $name, which a modeller's computer does not have"
    fi
done < <(awk 'NF == 1' <<<"$imported" | sort -u)

runtime=$(awk 'NF == 2 { print $2 }' <<<"$imported" | runtime_names | sort -u)
if [ -n "$runtime" ]; then
    report "imports names of the C++ or the compiler's runtime:" $runtime
fi

if [ $status -eq 0 ]; then
    echo "$dll exports ${#exports[@]} names and imports ${#imports[@]} from $host as expected"
    echo "imported DLLs: $(awk 'NF == 1' <<<"$imported" | sort -u | tr '\n' ' ')"
fi
exit $status
