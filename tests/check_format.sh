#!/usr/bin/env bash
# Checks that every C and C++ source of the tree is laid out as .clang-format says.
#   check_format.sh SOURCE_DIR
# The clang-format to use can be set in CLANG_FORMAT.
set -euo pipefail
cd "$1"
format=${CLANG_FORMAT:-clang-format}
mapfile -t sources < <(find include face json ini shared table cli tests fuzz bench \
    -path fuzz/corpus -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort)
status=0
for source in "${sources[@]}"; do
    if ! "$format" --dry-run --Werror "$source" 2>/dev/null; then
        echo "FAIL: $source is not laid out as .clang-format says (clang-format -i $source)" >&2
        status=1
    fi
done
[ $status -ne 0 ] || echo "${#sources[@]} sources laid out as .clang-format says"
exit $status
