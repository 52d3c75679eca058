#!/usr/bin/env bash
# Checks what a model object (an ELF shared object or a Windows DLL) shows the process that
# loads it: it exports exactly the names after --exports, and refers to no name that matches a
# pattern after --lacks (undefined names of an ELF object, imported names of a DLL). Prints
# both listings, for the record.
#   check_model_object.sh FILE --exports NAME... --lacks PATTERN...
# The nm (ELF) and objdump (DLL) to use can be set in NM and OBJDUMP.
set -euo pipefail

if [ $# -lt 3 ] || [ "$2" != "--exports" ]; then
    sed -n '2,7p' "$0" >&2
    exit 2
fi
file=$1
shift 2
exports=()
lacks=()
list=exports
for word in "$@"; do
    if [ "$word" = "--lacks" ]; then
        list=lacks
    elif [ $list = exports ]; then
        exports+=("$word")
    else
        lacks+=("$word")
    fi
done
[ -f "$file" ] || { echo "FAIL: no model object at $file" >&2; exit 1; }

if [ "$(head -c 2 "$file")" = "MZ" ]; then
    tables=$("${OBJDUMP:-objdump}" -p "$file")
    exported=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
                    on && /^\t\[/ { print $NF; next }
                    on { on = 0 }' <<<"$tables" | sort -u)
    referred=$(awk '/^The Import Tables/ { on = 1; next }
                    on && /^[A-Z]/ { on = 0 }
                    on && /^\tDLL Name: / { dll = $3; next }
                    on && dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[^ ]+$/ { print $NF }' \
        <<<"$tables" | sort -u)
else
    nm=${NM:-nm}
    exported=$("$nm" -D --defined-only "$file" | awk 'NF >= 3 { sub(/@.*/, "", $3); print $3 }' |
        sort -u)
    referred=$("$nm" -D --undefined-only "$file" | awk '{ sub(/@.*/, "", $NF); print $NF }' |
        sort -u)
fi
echo "exported: $(tr '\n' ' ' <<<"$exported")"
echo "referred to: $(tr '\n' ' ' <<<"$referred")"

status=0
expected=$(printf '%s\n' "${exports[@]}" | sort -u)
if [ "$exported" != "$expected" ]; then
    echo "FAIL: $file exports other names than its own" >&2
    diff <(echo "$expected") <(echo "$exported") |
        sed -n 's/^< \(..*\)/  missing:    \1/p; s/^> \(..*\)/  unexpected: \1/p' >&2 || true
    status=1
fi
while read -r name; do
    for pattern in ${lacks[@]+"${lacks[@]}"}; do
        # shellcheck disable=SC2053 # the pattern is a glob on purpose
        if [[ -n $name && $name == $pattern ]]; then
            echo "FAIL: $file refers to $name" >&2
            status=1
        fi
    done
done <<<"$referred"
exit $status
