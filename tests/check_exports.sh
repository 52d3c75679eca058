#!/usr/bin/env bash
# Checks the dynamic symbol table of a shared library: it defines exactly the names given after
# --defines, and leaves each name given after --imports undefined and weak, for the loader to
# bind where the process has it: a strong reference would stop dlopen where it has not.
#   check_exports.sh LIBRARY --defines NAME... [--imports NAME...]
# The nm to use can be set in NM.
set -euo pipefail

if [ $# -lt 3 ] || [ "$2" != "--defines" ]; then
    sed -n '2,4p' "$0" >&2
    exit 2
fi
library=$1
shift 2
defines=()
imports=()
list=defines
for name in "$@"; do
    if [ "$name" = "--imports" ]; then
        list=imports
    elif [ $list = defines ]; then
        defines+=("$name")
    else
        imports+=("$name")
    fi
done
nm=${NM:-nm}

# names only, without a version suffix such as @@VERSION
symbols() { "$nm" -D "$@" "$library" | awk 'NF >= 2 { sub(/@.*/, "", $NF); print $NF }' | sort -u; }

[ -f "$library" ] || { echo "FAIL: no library at $library" >&2; exit 1; }
defined=$(symbols --defined-only)
# "w NAME" lines: weak and undefined
weak=$("$nm" -D --undefined-only "$library" | awk '$1 == "w" { sub(/@.*/, "", $2); print $2 }')
expected=$(printf '%s\n' "${defines[@]}" | sort -u)

status=0
if [ "$defined" != "$expected" ]; then
    echo "FAIL: $library defines other names than expected" >&2
    diff <(echo "$expected") <(echo "$defined") |
        sed -n 's/^< /  missing:    /p; s/^> /  unexpected: /p' >&2 || true
    status=1
fi
for name in ${imports[@]+"${imports[@]}"}; do
    if ! grep -qxF "$name" <<<"$weak"; then
        echo "FAIL: $library does not leave $name undefined and weak" >&2
        status=1
    fi
done
if [ $status -eq 0 ]; then
    echo "$library defines ${#defines[@]} names and imports ${#imports[@]} as expected"
fi
exit $status
