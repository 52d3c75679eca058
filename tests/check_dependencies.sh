#!/usr/bin/env bash
# Checks that a shared library needs nothing but the C library: its only NEEDED entry is
# libc.so.6, and every name it leaves undefined is a versioned C library name or one of the
# Modelica utility functions that the loading tool provides (weak names may stay unbound).
#   check_dependencies.sh LIBRARY
# readelf and nm to use can be set in READELF and NM.
set -euo pipefail

library=${1:?usage: check_dependencies.sh LIBRARY}
readelf=${READELF:-readelf}
nm=${NM:-nm}
[ -f "$library" ] || { echo "FAIL: no library at $library" >&2; exit 1; }

status=0
needed=$("$readelf" -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ "$needed" != "libc.so.6" ]; then
    echo "FAIL: $library needs other libraries than libc.so.6:" $needed >&2
    status=1
fi
strangers=$("$nm" -D --undefined-only "$library" |
    awk '$1 == "U" { print $2 }' |
    grep -v -E '@GLIBC_[0-9.]+$|^(ModelicaError|ModelicaFormatError|ModelicaAllocateString)$' || true)
if [ -n "$strangers" ]; then
    echo "FAIL: $library leaves names undefined that the C library does not define:" >&2
    echo "$strangers" | sed 's/^/  /' >&2
    status=1
fi
if [ $status -eq 0 ]; then
    echo "$library needs only libc.so.6 and the three Modelica utility functions"
fi
exit $status
