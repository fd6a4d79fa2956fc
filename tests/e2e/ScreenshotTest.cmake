# Runs the driver with a press and a shot and checks the PNG was written with
# the configured size.
file(REMOVE ${SHOT})
execute_process(COMMAND ${DRIVER} --frames 10 --press 3:10 --shot 5:${SHOT} --state
                RESULT_VARIABLE result OUTPUT_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "driver failed (${result}):\n${output}")
endif()
if(NOT output MATCHES "frame 10 state 1")
    message(FATAL_ERROR "unexpected states:\n${output}")
endif()
if(NOT EXISTS ${SHOT})
    message(FATAL_ERROR "no screenshot written")
endif()
file(READ ${SHOT} header LIMIT 24 HEX)
# PNG signature, then the IHDR width and height (the driver's own 1024 x 768).
if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452000004000000030[0-9a-f]$")
    message(FATAL_ERROR "not a 1024x768 PNG: ${header}")
endif()
