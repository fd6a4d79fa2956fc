# Builds the data generator with OTHER_CXX/OTHER_CC as a Debug build in
# WORK/build (only the generator's target), runs it and GENERATOR (the
# build's own) into two fresh folders, and fails naming every file whose
# bytes differ or that only one of them wrote.
if(NOT OTHER_CXX OR NOT OTHER_CC)
    message("skipped: the other compiler is not installed")
    return()
endif()

set(build ${WORK}/build)
if(NOT EXISTS ${build}/CMakeCache.txt)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G Ninja
                -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${OTHER_CXX}
                -DCMAKE_C_COMPILER=${OTHER_CC}
        RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT result EQUAL 0)
        file(REMOVE ${build}/CMakeCache.txt)
        message(FATAL_ERROR "configuring the ${OTHER_CXX} build failed:\n${log}")
    endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target drovanta_datagen -j 2
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the generator with ${OTHER_CXX} failed:\n${log}")
endif()

set(ours ${WORK}/out_this_build)
set(theirs ${WORK}/out_other_compiler)
foreach(pair "${GENERATOR};${ours}" "${build}/tools/datagen/drovanta_datagen;${theirs}")
    list(GET pair 0 program)
    list(GET pair 1 out)
    file(REMOVE_RECURSE ${out})
    execute_process(COMMAND ${program} --out ${out} RESULT_VARIABLE result
                    OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${program} failed:\n${log}")
    endif()
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${ours} ${ours}/*)
file(GLOB_RECURSE other_files LIST_DIRECTORIES false RELATIVE ${theirs} ${theirs}/*)
list(LENGTH files count)
if(count LESS 50)
    message(FATAL_ERROR "the generator wrote only ${count} files")
endif()
set(faults "")
foreach(f ${files})
    if(NOT EXISTS ${theirs}/${f})
        string(APPEND faults "  ${f}: not written by the ${OTHER_CXX} build\n")
        continue()
    endif()
    file(SHA256 ${ours}/${f} a)
    file(SHA256 ${theirs}/${f} b)
    if(NOT a STREQUAL b)
        string(APPEND faults "  ${f}: other bytes\n")
    endif()
endforeach()
foreach(f ${other_files})
    if(NOT EXISTS ${ours}/${f})
        string(APPEND faults "  ${f}: written only by the ${OTHER_CXX} build\n")
    endif()
endforeach()
if(faults)
    message(FATAL_ERROR "the generator's output depends on the compiler "
                        "(the ${THIS_COMPILER} build against ${OTHER_CXX} Debug):\n${faults}")
endif()
message("${count} files, the same bytes from both builds")
