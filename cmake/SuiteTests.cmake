# Read by ctest (a TEST_INCLUDE_FILES script, written by tests/CMakeLists.txt
# with the variables below set): lists the test binary's tests and adds each
# suite as one test, or each test of a suite named in SPLIT_SUITES as a test
# of its own. Disabled tests are left to the runs that ask for them.
#   EXE           the test binary
#   WORKDIR       the folder the tests run in
#   SPLIT_SUITES  suites run one test at a time (names without a prefix)
#   LONG_TESTS    NAME:SECONDS of the longest tests or suites, which start
#                 first, longest first; a name no test has fails the run
#   TEST_ENV      the tests' environment, a list of NAME=value
#   TEST_TIMEOUT  seconds a single test may take
#   SUITE_TIMEOUT seconds a whole suite may take
if(NOT EXISTS "${EXE}")
    add_test(drovanta_tests_NOT_BUILT "${EXE}")
    return()
endif()
execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    add_test(drovanta_tests_LIST_FAILED "${EXE}" --gtest_list_tests)
    return()
endif()
# A parameterised test's line ends in "# GetParam() = ...", which may hold
# anything (a list separator included): it goes before the lines are split.
string(REGEX REPLACE "[ ]+#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(long_names "")
set(long_seconds "")
foreach(entry IN LISTS LONG_TESTS)
    string(REGEX MATCH "^(.+):([0-9]+)$" matched "${entry}")
    list(APPEND long_names "${CMAKE_MATCH_1}")
    list(APPEND long_seconds "${CMAKE_MATCH_2}")
endforeach()
set(long_found "")

# The long tests, each its own, start before the suites of short ones, so
# none is left running alone at the end; those named in LONG_TESTS before
# them, by their seconds.
function(add_one name filter timeout cost)
    list(FIND long_names "${name}" at)
    if(NOT at EQUAL -1)
        list(GET long_seconds ${at} cost)
        set(long_found ${long_found} "${name}" PARENT_SCOPE)
    endif()
    add_test("${name}" "${EXE}" "--gtest_filter=${filter}")
    set_tests_properties("${name}" PROPERTIES
        WORKING_DIRECTORY "${WORKDIR}" ENVIRONMENT "${TEST_ENV}" TIMEOUT ${timeout} COST ${cost})
endfunction()

set(suite "")
set(split FALSE)
set(pending FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.$")
        if(pending)
            add_one("${suite}" "${suite}.*" ${SUITE_TIMEOUT} 0)
        endif()
        set(suite "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "^.*/" "" base "${suite}")
        list(FIND SPLIT_SUITES "${base}" at)
        set(split FALSE)
        if(NOT at EQUAL -1)
            set(split TRUE)
        endif()
        set(pending FALSE)
    elseif(line MATCHES "^  ([^ ]+)$")
        set(test "${CMAKE_MATCH_1}")
        if(suite MATCHES "^DISABLED_|/DISABLED_" OR test MATCHES "^DISABLED_")
            continue()
        endif()
        if(split)
            add_one("${suite}.${test}" "${suite}.${test}" ${TEST_TIMEOUT} 1)
        else()
            set(pending TRUE)
        endif()
    endif()
endforeach()
if(pending)
    add_one("${suite}" "${suite}.*" ${SUITE_TIMEOUT} 0)
endif()

# A renamed or removed test would quietly lose its place at the front.
foreach(name IN LISTS long_names)
    list(FIND long_found "${name}" at)
    if(at EQUAL -1)
        add_test("LONG_TESTS names no test: ${name}" sh -c
                 "echo 'LONG_TESTS in tests/CMakeLists.txt names ${name}, which no test is'; exit 1")
    endif()
endforeach()
