#!/usr/bin/env bash
# Checks the export and import tables of a Windows DLL, as objdump -p prints them: it exports
# exactly the names after --exports, imports from no DLL but those after --system (no DLL of a
# tool, ModelicaExternalC.dll included), and imports no name of the C++ runtime or of the
# compiler's runtime from any DLL.
#   check_dll_tables.sh DLL --exports NAME... --system DLL...
# The objdump to use can be set in OBJDUMP.
set -euo pipefail

if [ $# -lt 3 ] || [ "$2" != "--exports" ]; then
    sed -n '2,7p' "$0" >&2
    exit 2
fi
dll=$1
shift 2
exports=()
system=()
list=exports
for word in "$@"; do
    case $word in
    --system) list=system ;;
    *) eval "$list+=(\"\$word\")" ;;
    esac
done
[ ${#system[@]} -ge 1 ] || { echo "usage: --system needs a DLL name" >&2; exit 2; }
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

allowed=$(printf '%s\n' "${system[@]}" | lowercase | sort -u)
while read -r name; do
    if ! grep -qxF "$(lowercase <<<"$name")" <<<"$allowed"; then
        report "imports from $name, which is not a DLL of Windows itself"
    fi
done < <(awk 'NF == 1' <<<"$imported" | sort -u)

runtime=$(awk 'NF == 2 { print $2 }' <<<"$imported" | runtime_names | sort -u)
if [ -n "$runtime" ]; then
    report "imports names of the C++ or the compiler's runtime:" $runtime
fi

if [ $status -eq 0 ]; then
    echo "$dll exports ${#exports[@]} names and imports from system DLLs only"
    echo "imported DLLs: $(awk 'NF == 1' <<<"$imported" | sort -u | tr '\n' ' ')"
fi
exit $status
