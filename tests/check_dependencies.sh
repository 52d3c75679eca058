#!/usr/bin/env bash
# Checks what a shared library needs from the process that loads it: exactly the libraries
# after --needs as NEEDED, and every name it leaves undefined either one after --imports (the
# loading program provides it) or a versioned name of the C library (NAME@GLIBC_...). A name of
# the C++ runtime (@GLIBCXX_, @CXXABI_), of the compiler's runtime (@GCC_) or of anything else
# fails the check.
#   check_dependencies.sh LIBRARY --needs LIBRARY... --imports NAME...
# The readelf to use can be set in READELF.
set -euo pipefail

if [ $# -lt 3 ] || [ "$2" != "--needs" ]; then
    sed -n '2,8p' "$0" >&2
    exit 2
fi
library=$1
shift 2
needs=()
imports=()
list=needs
for word in "$@"; do
    if [ "$word" = "--imports" ]; then
        list=imports
    elif [ $list = needs ]; then
        needs+=("$word")
    else
        imports+=("$word")
    fi
done
readelf=${READELF:-readelf}

# The C startup files linked into every shared library refer weakly to these optional hooks
# (transactional memory, profiling); they stay unbound when no library of the process has them.
STARTUP_HOOKS=(_ITM_deregisterTMCloneTable _ITM_registerTMCloneTable __gmon_start__)

[ -f "$library" ] || { echo "FAIL: no library at $library" >&2; exit 1; }
needed=$("$readelf" -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p' | sort)
# "BINDING NAME[@VERSION]" per undefined name of the dynamic symbol table
undefined=$("$readelf" -W --dyn-syms "$library" |
    awk '$7 == "UND" && NF >= 8 { print $5, $8 }' | sort -u -k2)

status=0
expected=$(printf '%s\n' "${needs[@]}" | sort)
if [ "$needed" != "$expected" ]; then
    echo "FAIL: $library needs other libraries than expected" >&2
    diff <(echo "$expected") <(echo "$needed") |
        sed -n 's/^< \(..*\)/  missing:    \1/p; s/^> \(..*\)/  unexpected: \1/p' >&2 || true
    status=1
fi

listed() {  # NAME LIST...: whether NAME is one of LIST
    # a loop, not a pipe into grep -q: under pipefail, grep leaving at the first match could
    # make the writer's broken pipe fail the test
    local name=$1 item
    shift
    for item in "$@"; do
        [ "$item" = "$name" ] && return 0
    done
    return 1
}
while read -r binding symbol; do
    [ -n "$symbol" ] || continue
    name=${symbol%%@*}
    version=""
    [ "$name" = "$symbol" ] || version=${symbol#*@}
    case $version in
    GLIBC_*) continue ;;
    GLIBCXX_* | CXXABI_*) from="from the C++ runtime" ;;
    GCC_*) from="from the compiler's runtime" ;;
    "")
        if listed "$name" ${imports[@]+"${imports[@]}"}; then
            continue
        fi
        if [ "$binding" = WEAK ] && listed "$name" "${STARTUP_HOOKS[@]}"; then
            continue
        fi
        from="which neither the C library nor the loading program provides" ;;
    *) from="from a library other than the C library" ;;
    esac
    echo "FAIL: $library needs $symbol, $from" >&2
    status=1
done <<<"$undefined"

if [ $status -eq 0 ]; then
    echo "$library needs $(echo $needed) and leaves $(grep -c . <<<"$undefined") names" \
         "to it and the loading program, as expected"
fi
exit $status
