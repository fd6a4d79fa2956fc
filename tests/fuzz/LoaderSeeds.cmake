# Writes the loader target's seeds: every shipped file its loader reads, behind
# the byte that picks that loader ('A' + the loader's place in LoaderFuzz.cpp).
#   cmake -DSOURCE_DIR=<repository> -DOUT=<folder> -P LoaderSeeds.cmake
include(${CMAKE_CURRENT_LIST_DIR}/LoaderSeedFiles.cmake)

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
foreach(entry ${LOADER_FILES})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 index)
    list(GET parts 1 pattern)
    math(EXPR code "65 + ${index}")
    string(ASCII ${code} pick)
    file(GLOB files "${SOURCE_DIR}/${pattern}")
    foreach(path ${files})
        get_filename_component(name ${path} NAME)
        file(READ ${path} text)
        file(WRITE ${OUT}/${index}_${name} "${pick}${text}")
    endforeach()
endforeach()
