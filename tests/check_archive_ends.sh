#!/usr/bin/env bash
# Checks that in a reader's static library only the object of the process's utility functions
# refers to a function that ends the process (exit, _exit, abort and the like): the plain
# create functions' path, where the process has no utility function, is the one documented end;
# the objects a table-only model links refer to none.
#   check_archive_ends.sh LIBRARY.a
# The nm to use can be set in NM.
set -euo pipefail

[ $# -eq 1 ] || { sed -n '2,6p' "$0" >&2; exit 2; }
archive=$1
[ -f "$archive" ] || { echo "FAIL: no library at $archive" >&2; exit 1; }
# "ARCHIVE:MEMBER: U NAME" lines, a member's undefined names
ending=$("${NM:-nm}" -A --undefined-only "$archive" |
    awk '{ name = $NF; count = split($1, parts, ":"); member = parts[count - 1]
           if (name ~ /^_*(exit|_exit|_Exit|quick_exit|abort|terminate)$/) print member, name }')
status=0
while read -r member name; do
    [ -n "$member" ] || continue
    case $member in
    *linked_utilities.o) ;;
    *) echo "FAIL: $archive: $member refers to $name" >&2; status=1 ;;
    esac
done <<<"$ending"
if [ $status -eq 0 ]; then
    echo "$archive: only the process's utility functions refer to an end:" \
         "$(awk '{ print $1 ": " $2 }' <<<"$ending" | tr '\n' ' ')"
fi
exit $status
