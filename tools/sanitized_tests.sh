#!/bin/sh
# Runs the sanitized build's tests under the sanitizers' options the caller
# exported (./test.sh's). Any failure fails the stage, a leak included: no
# test is given a second run without the leak scan.
#   sh tools/sanitized_tests.sh BUILD_FOLDER JOBS
set -e
if [ $# -ne 2 ]; then
    echo "usage: sh tools/sanitized_tests.sh BUILD_FOLDER JOBS" >&2
    exit 2
fi
# Mesa rasterises on the calling thread when asked for no threads of its own:
# the leak scan at each program's exit has fewer threads to stop.
LP_NUM_THREADS=0 ctest --test-dir "$1" --output-on-failure -j "$2"
