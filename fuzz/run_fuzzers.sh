#!/usr/bin/env bash
# Runs every libFuzzer target of a build for its share of a time budget, each on a scratch copy
# of its seed corpus with its dictionary, and fails on any crash, leak or sanitizer report.
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS     (crash inputs land in fuzz/artifacts/)
set -euo pipefail

# One line per target: binary name, seed corpus and dictionary (relative to fuzz/), and its
# weight in the budget: the slower a target reaches its full coverage, the more time it gets.
TARGETS=(
    "fuzz_ini_reader corpus/ini dictionaries/ini.dict 2"
    "fuzz_json_scanner corpus/json dictionaries/json.dict 1"
    "fuzz_json_reader corpus/json dictionaries/json.dict 3"
    "fuzz_standard_json corpus/standard_json dictionaries/standard_json.dict 2"
    "fuzz_standard_reader corpus/standard_reader dictionaries/standard_reader.dict 2"
)

RSS_LIMIT_MB=2048  # the sanitizers' own memory counts too
INPUT_TIMEOUT=10   # seconds one input may take before it counts as a hang
MAX_INPUT_LEN=65536  # room for lines across the INI reader's 32 KiB file chunks

if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
    sed -n '2,4p' "$0"
    exit 2
fi
build_dir=$(cd "$1" && pwd)
budget=$2
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
artifacts="$fuzz_dir/artifacts"
mkdir -p "$artifacts"

# corpora, logs and the targets' input files stay outside the repository; in memory where
# possible, since each input is written to a file and a disk makes that the slowest part
scratch_parent=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_parent=/dev/shm
scratch=$(mktemp -d "$scratch_parent/kvreader-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

total_weight=0
for entry in "${TARGETS[@]}"; do
    read -r _ _ _ weight <<<"$entry"
    total_weight=$((total_weight + weight))
done

failed=0
for entry in "${TARGETS[@]}"; do
    read -r name corpus dictionary weight <<<"$entry"
    share=$((budget * weight / total_weight))
    [ "$share" -ge 1 ] || share=1
    binary="$build_dir/fuzz/$name"
    if [ ! -x "$binary" ]; then
        echo "$name: FAILED, $binary is missing (configure with clang and -DKV_BUILD_FUZZ=ON)"
        failed=1
        continue
    fi
    work="$scratch/$name"
    mkdir -p "$work/corpus" "$work/tmp"
    cp -R "$fuzz_dir/$corpus/." "$work/corpus/"
    seeds=$(find "$work/corpus" -type f | wc -l)
    log="$work/fuzz.log"

    status=0
    TMPDIR="$work/tmp" \
    ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
        "$binary" "$work/corpus" \
        -dict="$fuzz_dir/$dictionary" \
        -max_total_time="$share" \
        -timeout="$INPUT_TIMEOUT" \
        -rss_limit_mb="$RSS_LIMIT_MB" \
        -max_len="$MAX_INPUT_LEN" \
        -artifact_prefix="$artifacts/$name-" \
        -print_final_stats=1 \
        >"$log" 2>&1 || status=$?

    # the last status line reads "#RUNS DONE cov: C ft: F corp: N/SIZE ..."
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
    runs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$done_line")
    coverage=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$done_line")
    features=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$done_line")
    units=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$done_line")
    if [ "$status" -eq 0 ] && [ -n "$done_line" ] &&
        ! grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
        echo "$name: ok, $runs runs in ${share}s, coverage $coverage edges, $features features," \
            "corpus $units units from $seeds seeds"
    else
        echo "$name: FAILED (exit $status), log follows; crash inputs in $artifacts"
        tail -n 60 "$log"
        failed=1
    fi
done
exit "$failed"
