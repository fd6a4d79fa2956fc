#!/bin/sh
# Installs what is missing, builds the game twice (normal, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test in both.
#   ./test.sh           the full test run (what CI runs)
#   ./test.sh --bench   also build and run the benchmarks
#   ./test.sh --fuzz    also build the fuzz targets with clang and run each 60 s,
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
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

build() {
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

# Warnings are errors here (and so in CI); a user's plain build only shows them.
# ./run.sh configures build/ with exactly these options, so neither script
# undoes the other's build.
echo "== normal build"
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDROVANTA_WERROR=ON
echo "== sanitized build"
build build-asan -DCMAKE_BUILD_TYPE=Debug -DDROVANTA_SANITIZE=ON -DDROVANTA_WERROR=ON

echo "== tests (normal)"
ctest --test-dir build --output-on-failure -j "$JOBS"
echo "== tests (address + undefined behaviour sanitizers)"
# LeakSanitizer stops every thread at exit to scan them; now and then its
# tracer crashed while Mesa's eight rasteriser threads were alive. Mesa
# rasterises on the calling thread when asked for none.
LP_NUM_THREADS=0 ctest --test-dir build-asan --output-on-failure -j "$JOBS"

if [ "$BENCH" = 1 ]; then
    echo "== benchmarks"
    for b in build/tests/bench/drovanta_bench*; do
        [ -x "$b" ] && "$b"
    done
    echo "== frame cost of play (menu, wave, boss at 8 and 2 rasteriser threads)"
    sh tools/driver/bench_table.sh build
fi

if [ "$FUZZ" = 1 ]; then
    echo "== fuzz targets (60 s each)"
    CC=clang CXX=clang++ build build-fuzz -DCMAKE_BUILD_TYPE=Debug -DDROVANTA_FUZZ=ON \
        -DDROVANTA_WERROR=OFF
    for f in build-fuzz/tests/fuzz/fuzz_*; do
        [ -x "$f" ] || continue
        name=$(basename "$f")
        corpus="build-fuzz/corpus/$name"
        artifacts="build-fuzz/artifacts/$name/"
        mkdir -p "$corpus" "$artifacts"
        # Shipped seeds, and those the build writes (the loaders' data files).
        seeds=""
        for dir in "tests/fuzz/seeds/$name" "build-fuzz/tests/fuzz/seeds/$name"; do
            [ -d "$dir" ] && seeds="$seeds $dir"
        done
        # The first sanitizer report, crash or hang ends the run; libFuzzer
        # writes its input into the artifacts folder, named here.
        before=$(ls "$artifacts" | wc -l)
        # The whole game is instrumented; the entropic schedule's bookkeeping
        # over that many counters took most of the time (a fifth of the runs).
        if ! "$f" -max_total_time=60 -timeout=10 -entropic=0 -print_final_stats=1 \
                -artifact_prefix="$artifacts" "$corpus" $seeds; then
            input=$(ls -t "$artifacts" | head -n 1)
            echo "== $name failed; input: $artifacts$input" >&2
            [ "$(ls "$artifacts" | wc -l)" -gt "$before" ] || echo "== (no new input was written)" >&2
            exit 1
        fi
    done
fi
