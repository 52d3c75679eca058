#!/usr/bin/env bash
# Builds and runs KVReader on a fresh clone, installing what is missing first.
#   ./run.sh demo    reads values from the shipped examples with the command-line tool
#   ./run.sh test    builds and runs the whole test suite: on Linux plain, under the
#                    address and undefined-behaviour sanitizers, under ThreadSanitizer and
#                    with the plain search forms, then cross-compiled for Windows under wine
#   ./run.sh linux   the Linux half of test alone
#   ./run.sh windows the Windows half of test alone: the DLLs, static libraries and tests
#                    cross-compiled with mingw-w64, the tests run under wine
#   ./run.sh fuzz    runs every fuzz target for a bounded time (FUZZ_SECONDS, default 60 in all)
set -euo pipefail
cd "$(dirname "$0")"

# what the main job needs: the libraries and kvread
MAIN_PACKAGES=(cmake make g++ libfast-float-dev)  # fast_float: headers only, built in

# what the tests need besides
TEST_PACKAGES=(python3 googletest libgtest-dev libgmock-dev locales binutils clang clang-format pkg-config
               libclang-rt-14-dev
               # benchmark-only: the peers the benchmarks compare with, and the benchmark library
               rapidjson-dev nlohmann-json3-dev libsimdjson-dev libbenchmark-dev)

# the cross compiler and wine, without the desktop parts that wine recommends
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# install_missing [APT-OPTION...] -- PACKAGE...
install_missing() {
    local options=()
    while [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    shift
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        $sudo apt-get update -q
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q ${options[@]+"${options[@]}"} \
            "${missing[@]}"
    fi
}

install_prerequisites() {
    install_missing -- "${MAIN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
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

# The Windows build in build-windows, its tests run under wine with a wine configuration of
# their own in build-windows/wine-prefix, made before any test program starts.
run_windows_tests() {
    local dir=build-windows
    export PATH="$PATH:/usr/lib/wine"  # where Debian's wine64 keeps wine64 and wineserver
    export WINEPREFIX="$PWD/$dir/wine-prefix" WINEDEBUG=-all
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$dir"
        windows/run_under_wine.sh wineboot --init
        wineserver -w
    fi
    local status=0
    cmake -S . -B "$dir" --toolchain cmake/toolchain-mingw64.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WARNINGS_AS_ERRORS=ON -DKV_BUILD_TESTS=ON \
        -DKV_GTEST_SOURCE_DIR=/usr/src/googletest >/dev/null
    cmake --build "$dir" -j "$(nproc)" &&
        ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)" || status=$?
    wineserver -w  # leave no wine process behind
    return $status
}

case "${1:-}" in
demo)
    install_missing -- "${MAIN_PACKAGES[@]}"
    configure_and_build build -DKV_BUILD_TESTS=OFF  # the main job needs no tests
    set -x
    build/cli/kvread examples/params.ini speed pump --real
    build/cli/kvread examples/params.json controller.limits.max --real
    build/cli/kvread examples/params.json pump.name
    ;;
test | linux | windows)
    install_prerequisites
    if [ "$1" != windows ]; then
        run_tests build -DKV_BUILD_BENCH=ON  # the benchmarks' smoke run keeps them building
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            run_tests build-sanitize -DKV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
        # ThreadSanitizer cannot share a build with AddressSanitizer
        TSAN_OPTIONS=halt_on_error=1 run_tests build-thread -DKV_SANITIZE_THREAD=ON \
            -DCMAKE_BUILD_TYPE=Debug
        # the plain forms of the block searches must give what the fast ones give
        run_tests build-plain -DKV_PLAIN_SEARCH=ON
    fi
    if [ "$1" != linux ]; then
        install_missing --no-install-recommends -- "${WINDOWS_PACKAGES[@]}"
        run_windows_tests
    fi
    ;;
fuzz)
    install_prerequisites
    CC=clang CXX=clang++ configure_and_build build-fuzz -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF
    fuzz/run_fuzzers.sh build-fuzz "${FUZZ_SECONDS:-60}"
    ;;
*)
    sed -n '2,10p' "$0"
    exit 2
    ;;
esac
