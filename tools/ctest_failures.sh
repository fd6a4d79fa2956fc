#!/bin/sh
# Prints, for each test of the last ctest run in BUILD_FOLDER that did not
# pass, its name and the last lines it printed. ctest shows a failed test's
# output when the test ends, somewhere in the middle of a long run; this
# repeats it at the end, where a log's tail is read.
#   sh tools/ctest_failures.sh BUILD_FOLDER [LINES]
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: sh tools/ctest_failures.sh BUILD_FOLDER [LINES]" >&2
    exit 2
fi
log="$1/Testing/Temporary/LastTest.log"
lines=${2:-40}
if [ ! -f "$log" ]; then
    echo "no test log in $1 ($log)" >&2
    exit 1
fi
# Each test's block: "N/M Test: NAME", its output between "Output:" and
# "<end of output>", then "Test Passed." or "Test Failed." (or nothing, when
# ctest killed it).
awk -v keep="$lines" '
    function flush() {
        if (name != "" && !passed) {
            printf "==== %s (%s%s)\n", name, verdict == "" ? "no verdict" : verdict, took
            first = count > keep ? count - keep + 1 : 1
            if (first > 1) {
                printf "[... %d earlier lines ...]\n", first - 1
            }
            for (i = first; i <= count; ++i) {
                print out[i]
            }
        }
        name = ""
        count = 0
        passed = 0
        verdict = ""
        inOutput = 0
        took = ""
    }
    /^[0-9]+\/[0-9]+ Test: / { flush(); name = $3; next }
    name == "" { next }
    /^Output:$/ { inOutput = 1; getline; next }
    /^<end of output>$/ { inOutput = 0; next }
    inOutput { out[++count] = $0; next }
    /^Test time = / { sub(/^Test time = */, ""); took = " after " $0; next }
    /^Test Passed\.$/ { passed = 1; next }
    /^Test (Failed|Not Run)/ || /^Test .*(Timeout|Exception|SEGFAULT|Killed)/ {
        verdict = $0
        next
    }
    END { flush() }
' "$log"
