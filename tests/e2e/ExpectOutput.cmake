# Runs the driver with ARGS (a ;-list) and checks its standard output equals
# EXPECTED (lines joined with |) and that it exits 0.
execute_process(COMMAND ${DRIVER} ${ARGS} RESULT_VARIABLE result OUTPUT_VARIABLE output)
string(REPLACE "|" "\n" expected "${EXPECTED}\n")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "driver failed (${result}):\n${output}")
endif()
if(NOT output STREQUAL expected)
    message(FATAL_ERROR "expected:\n${expected}got:\n${output}")
endif()
