# Runs PROGRAM (with ARGS, a ;-list) in FOLDER, emptied first, and checks that
# it stops at once, exit status non-zero, with one line on stderr: it cannot
# find ./data/, the folder it was started from, and how to start it.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(REAL_PATH "${FOLDER}" here)
execute_process(COMMAND ${PROGRAM} ${ARGS}
                WORKING_DIRECTORY "${FOLDER}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors
                TIMEOUT 30)
if(result EQUAL 0)
    message(FATAL_ERROR "expected a failure, got exit status 0:\n${errors}")
endif()
string(CONCAT expected "drovanta: cannot find ./data/ in ${here} (No such file or directory); "
                       "start the game from the repository root, or with ./run.sh\n")
if(NOT errors STREQUAL expected)
    message(FATAL_ERROR "result ${result}; expected on stderr:\n${expected}got:\n${errors}")
endif()
