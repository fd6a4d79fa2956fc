#!/bin/sh
# Installs what is missing, builds the game twice, with both compilers (GCC
# normally, and clang with AddressSanitizer + UndefinedBehaviorSanitizer and
# the fuzz targets), runs every test in both and each fuzz target for a short
# while from its seeds.
#   ./test.sh           the full test run (what CI runs)
#   ./test.sh --bench   also build and run the benchmarks
#   ./test.sh --fuzz    run each fuzz target for 60 s instead of 20,
#                       stopping at the first fault with the path of its input
set -e
cd "$(dirname "$0")"

BENCH=0
FUZZ=0
for arg in "$@"; do
    case "$arg" in
        --bench) BENCH=1 ;;
        --fuzz) FUZZ=1 ;;
        *) echo "usage: ./test.sh [--bench] [--fuzz]" >&2; exit 2 ;;
    esac
done

sh tools/install_deps.sh

JOBS=$(nproc)
# Compiler caching across clones: the cache keys use paths relative to the
# tree, so a fresh clone reuses what another checkout on this machine built.
export CCACHE_BASEDIR="$(pwd)"
export CCACHE_NOHASHDIR=1
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
# Mesa's driver is unloaded at exit and reports a small leak; our own leaks
# are caught by the tests that do not touch GL.
# LeakSanitizer (clang 14) guesses where a library's thread-local block
# begins from the word before it whenever the block starts 16 bytes into a
# page; under AddressSanitizer such a block is a heap chunk, the guess reads
# its header as an address near 0, and the leak scan at exit dies there
# ("Tracer caught signal 11"), failing whichever program it was. Those
# blocks are heap memory the scan reaches anyway, through the thread's own
# table of them: with __tls_get_addr left alone no root is lost.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# A failed step's message comes after its command line, which for a library
# or a program runs to thousands of characters and buries it: at the end of
# a failed build the failed steps are repeated without their commands, each
# line cut short, with the disk's free space (a full disk fails the build in
# a step that has nothing to do with it).
build() {
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    # (set -e would end the braces at a failed build, before its status is
    # kept: the && || list keeps it either way. A status that could not be
    # written, on a full disk, counts as a failure, never as an old success;
    # and a log that could not be written does not end the run before the
    # summary and the disk's free space.)
    rm -f "$dir/build.rc"
    { cmake --build "$dir" -j "$JOBS" && echo 0 >"$dir/build.rc" || echo $? >"$dir/build.rc"; } \
        2>&1 | tee "$dir/build.log" || true
    rc=$(cat "$dir/build.rc" 2>/dev/null || true)
    if [ "$rc" != 0 ]; then
        echo "== the build in $dir failed (exit ${rc:-unknown}); its failed steps:"
        awk '/^FAILED: / { print substr($0, 1, 300); failed = 1; skip = 1; next }
             !failed || /^\[[0-9]+\/[0-9]+\] / { next }
             skip { skip = 0; next }
             { print substr($0, 1, 300) }' "$dir/build.log"
        df -h "$dir"
        exit "${rc:-1}"
    fi
}

# Warnings are errors here (and so in CI); a user's plain build only shows them.
# ./run.sh configures build/ with exactly these options, so neither script
# undoes the other's build.
echo "== normal build"
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDROVANTA_WERROR=ON
echo "== sanitized build (clang, with the fuzz targets)"
# A folder configured with another compiler cannot switch: start it afresh.
if [ -f build-asan/CMakeCache.txt ] &&
        ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build-asan/CMakeCache.txt; then
    rm -rf build-asan
fi
CC=clang CXX=clang++ build build-asan -DCMAKE_BUILD_TYPE=Debug -DDROVANTA_SANITIZE=ON \
    -DDROVANTA_FUZZ=ON -DDROVANTA_WERROR=ON

# A failed stage ends the run, the failed tests' output repeated at its end.
echo "== tests (normal)"
ctest --test-dir build --output-on-failure -j "$JOBS" || {
    rc=$?
    sh tools/ctest_failures.sh build
    exit $rc
}
echo "== tests (address + undefined behaviour sanitizers)"
sh tools/sanitized_tests.sh build-asan "$JOBS" || {
    rc=$?
    sh tools/ctest_failures.sh build-asan
    exit $rc
}

if [ "$BENCH" = 1 ]; then
    echo "== benchmarks"
    for b in build/tests/bench/drovanta_bench*; do
        [ -x "$b" ] && "$b"
    done
    echo "== frame cost of play (menu, wave, boss at 8 and 4 rasteriser threads)"
    sh tools/driver/bench_table.sh build
fi

# Each fuzz target of the sanitized build runs from its seeds (those shipped
# and those the build writes from the loaders' data files) into its corpus;
# the first sanitizer report, crash or hang ends it, and libFuzzer writes the
# input into the artifacts folder, named here. The targets run side by side.
fuzz_all() {
    seconds=$1
    pids=""
    for f in build-asan/tests/fuzz/fuzz_*; do
        [ -x "$f" ] || continue
        name=$(basename "$f")
        corpus="build-asan/fuzz/corpus/$name"
        artifacts="build-asan/fuzz/artifacts/$name/"
        rm -rf "$artifacts"
        mkdir -p "$corpus" "$artifacts"
        seeds=""
        for dir in "tests/fuzz/seeds/$name" "build-asan/tests/fuzz/seeds/$name"; do
            [ -d "$dir" ] && seeds="$seeds $dir"
        done
        # The whole game is instrumented; the entropic schedule's bookkeeping
        # over that many counters took most of the time (a fifth of the runs).
        # shellcheck disable=SC2086
        "$f" -max_total_time="$seconds" -timeout=10 -entropic=0 -print_final_stats=1 \
            -artifact_prefix="$artifacts" "$corpus" $seeds >"build-asan/fuzz/$name.log" 2>&1 &
        pids="$pids $!:$name"
    done
    failed=0
    for entry in $pids; do
        name=${entry#*:}
        if wait "${entry%%:*}"; then
            runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-asan/fuzz/$name.log")
            echo "$name: ${runs:-?} inputs run, no fault"
        else
            failed=1
            tail -n 40 "build-asan/fuzz/$name.log" >&2
            input=$(ls -t "build-asan/fuzz/artifacts/$name/" | head -n 1)
            if [ -n "$input" ]; then
                echo "== $name failed; input: build-asan/fuzz/artifacts/$name/$input" >&2
            else
                echo "== $name failed (no input was written); log: build-asan/fuzz/$name.log" >&2
            fi
        fi
    done
    return $failed
}

if [ "$FUZZ" = 1 ]; then
    echo "== fuzz targets (60 s each)"
    fuzz_all 60
else
    echo "== fuzz targets (20 s each)"
    fuzz_all 20
fi
