#!/usr/bin/env bash
# Checks a reader's static library: of its global definitions exactly the names after --defines
# go without the library's own prefix, it leaves each name after --leaves to the final link,
# and it needs no name of the C++ runtime or of the compiler's runtime, so that a C compiler
# and any MinGW toolchain can link it into a model.
#   check_static_library.sh LIBRARY.a PREFIX --defines NAME... --leaves NAME...
# The nm to use can be set in NM; with READELF set (ELF archives), every COMDAT group's
# signature must carry the prefix as well, so that no group merges with another library's.
set -euo pipefail

if [ $# -lt 4 ] || [ "$3" != "--defines" ]; then
    sed -n '2,7p' "$0" >&2
    exit 2
fi
archive=$1
prefix=$2
shift 3
defines=()
leaves=()
list=defines
for word in "$@"; do
    if [ "$word" = "--leaves" ]; then
        list=leaves
    elif [ $list = defines ]; then
        defines+=("$word")
    else
        leaves+=("$word")
    fi
done
nm=${NM:-nm}
source "$(dirname "$0")/runtime_names.sh"

[ -f "$archive" ] || { echo "FAIL: no library at $archive" >&2; exit 1; }
# "NAME TYPE ..." lines of the posix format; member headers have one field
symbols() { "$nm" --extern-only --format=posix "$@" "$archive" | awk 'NF >= 2 { print $1 }' |
    sort -u; }
defined=$(symbols --defined-only | grep -v "^$prefix" || true)
undefined=$(symbols --undefined-only)

status=0
expected=$(printf '%s\n' "${defines[@]}" | sort -u)
if [ "$defined" != "$expected" ]; then
    echo "FAIL: $archive defines other global names without the prefix $prefix" >&2
    diff <(echo "$expected") <(echo "$defined") |
        sed -n 's/^< \(..*\)/  missing:    \1/p; s/^> \(..*\)/  unexpected: \1/p' >&2 || true
    status=1
fi
for name in "${leaves[@]}"; do
    if ! grep -qxF "$name" <<<"$undefined"; then
        echo "FAIL: $archive does not leave $name to the final link" >&2
        status=1
    fi
done
runtime=$(runtime_names <<<"$undefined")
if [ -n "$runtime" ]; then
    echo "FAIL: $archive needs names of the C++ or the compiler's runtime:" $runtime >&2
    status=1
fi
if [ -n "${READELF:-}" ]; then
    folder=$(mktemp -d)
    (cd "$folder" && ar x "$(realpath "$archive")")
    unprefixed=$("$READELF" -g --wide "$folder"/*.o |
        sed -n "s/^COMDAT group section .*\\[\\(.*\\)\\] contains.*/\\1/p" | grep -v "^$prefix" | sort -u || true)
    rm -rf "$folder"
    if [ -n "$unprefixed" ]; then
        echo "FAIL: $archive holds COMDAT groups whose signature lacks the prefix:" $unprefixed >&2
        status=1
    fi
fi
if [ $status -eq 0 ]; then
    echo "$archive defines ${#defines[@]} names without its prefix and leaves" \
         "${#leaves[@]} to the final link"
fi
exit $status
