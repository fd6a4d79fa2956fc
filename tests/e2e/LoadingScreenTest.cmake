# Runs the driver through the load and the menu's fade in from black, saving the last
# loading-screen frame and the menu frame as BMP files, then checks their
# pixels loosely: the loading screen shows its caption and figure on black,
# and the menu frame shows the sky at its top (in the renderer's test view,
# whose camera always has sky above its ground).
file(REMOVE ${LOAD_SHOT} ${MENU_SHOT})
execute_process(COMMAND ${DRIVER} --test-view --frames 15 --shot-loading ${LOAD_SHOT} --shot 15:${MENU_SHOT} --state
                RESULT_VARIABLE result OUTPUT_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "driver failed (${result}):\n${output}")
endif()
if(NOT output MATCHES "frame 15 state 1")
    message(FATAL_ERROR "unexpected states:\n${output}")
endif()

# The pixels of row y (from the top) between x0 and x1 as hex "bbggrr"
# triples (32-bit BMP rows are stored bottom-up, bytes B, G, R, A).
function(bmp_row file y x0 x1 out)
    file(READ ${file} header LIMIT 26 HEX)
    string(SUBSTRING ${header} 20 2 off0)
    string(SUBSTRING ${header} 22 2 off1)
    math(EXPR offset "0x${off1}${off0}")
    string(SUBSTRING ${header} 36 2 w0)
    string(SUBSTRING ${header} 38 2 w1)
    math(EXPR width "0x${w1}${w0}")
    string(SUBSTRING ${header} 44 2 h0)
    string(SUBSTRING ${header} 46 2 h1)
    math(EXPR height "0x${h1}${h0}")
    math(EXPR start "${offset} + ((${height} - 1 - ${y}) * ${width} + ${x0}) * 4")
    math(EXPR bytes "(${x1} - ${x0}) * 4")
    file(READ ${file} row OFFSET ${start} LIMIT ${bytes} HEX)
    string(REGEX REPLACE "(......).." "\\1 " row "${row}")
    set(${out} "${row}" PARENT_SCOPE)
endfunction()

function(expect_colour file what y x0 x1)
    bmp_row(${file} ${y} ${x0} ${x1} row)
    if(NOT row MATCHES "[1-9a-f]")
        message(FATAL_ERROR "${what}: row ${y} from ${x0} to ${x1} is black")
    endif()
endfunction()

# 1024 x 768: the 256 x 64 caption from (128, 64); the figure from about
# (678, 448); the corner stays black.
expect_colour(${LOAD_SHOT} "loading caption" 96 128 384)
expect_colour(${LOAD_SHOT} "loading figure" 480 678 806)
bmp_row(${LOAD_SHOT} 5 0 8 corner)
if(NOT corner MATCHES "^(000000 )+$")
    message(FATAL_ERROR "loading screen corner is not black: ${corner}")
endif()

# The top of the frame's middle is sky: bluish and lit (the hills round the
# valley rise into the frame's corners).
bmp_row(${MENU_SHOT} 5 512 513 menuCorner)
string(SUBSTRING ${menuCorner} 0 2 cornerBlue)
string(SUBSTRING ${menuCorner} 4 2 cornerRed)
math(EXPR cornerBlue "0x${cornerBlue}")
math(EXPR cornerRed "0x${cornerRed}")
if(NOT cornerBlue GREATER cornerRed OR cornerBlue LESS 100)
    message(FATAL_ERROR "menu frame top is not sky: ${menuCorner}")
endif()
