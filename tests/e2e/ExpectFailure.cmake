# Runs PROGRAM and checks it fails (non-zero exit) with MESSAGE on stderr.
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE result ERROR_VARIABLE errors)
if(result EQUAL 0)
    message(FATAL_ERROR "expected a failure, got exit status 0")
endif()
string(FIND "${errors}" "${MESSAGE}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "stderr lacks '${MESSAGE}':\n${errors}")
endif()
