#!/usr/bin/env bash
# Builds and runs KVReader on a fresh clone, installing what is missing first.
#   ./run.sh demo   reads values from the shipped examples with the command-line tool
#   ./run.sh test   builds and runs the whole test suite, plain and under the sanitizers
#   ./run.sh fuzz   runs every fuzz target for a bounded time (FUZZ_SECONDS, default 60 in all)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake make g++ python3 googletest libgtest-dev libgmock-dev locales binutils clang
          libclang-rt-14-dev
          # benchmark-only: the peers the benchmarks compare with, and the benchmark library
          rapidjson-dev nlohmann-json3-dev libsimdjson-dev libbenchmark-dev)

install_prerequisites() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
    done
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        $sudo apt-get update -q
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
    fi
    # the locale tests need a locale whose decimal separator is a comma
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
    fi
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

run_tests() {
    local dir=$1
    shift
    configure_and_build "$dir" -DKV_BUILD_TESTS=ON -DKV_WARNINGS_AS_ERRORS=ON "$@"
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)"
}

case "${1:-}" in
demo)
    install_prerequisites
    configure_and_build build
    set -x
    build/cli/kvread examples/params.ini speed pump --real
    build/cli/kvread examples/params.json controller.limits.max --real
    build/cli/kvread examples/params.json pump.name
    ;;
test)
    install_prerequisites
    run_tests build -DKV_BUILD_BENCH=ON  # the benchmarks' smoke run keeps them building
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        run_tests build-sanitize -DKV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    ;;
fuzz)
    install_prerequisites
    CC=clang CXX=clang++ configure_and_build build-fuzz -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF
    fuzz/run_fuzzers.sh build-fuzz "${FUZZ_SECONDS:-60}"
    ;;
*)
    sed -n '2,6p' "$0"
    exit 2
    ;;
esac
