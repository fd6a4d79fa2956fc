# A build with nothing changed does nothing, even after the game has run: the
# game writes the player's settings (data/xml/config.xml) into ./data/, and
# no step of the build may take that file as an input, or every start of
# ./run.sh would redo it.
#
# Configures a scratch build of a copy of the tree (every file a link to the
# real one, so nothing here writes into the repository), builds the step that
# copies shipped data files (the loader fuzz seeds), writes the player's file
# as the game does and builds again: nothing may run. Then it changes one of
# the files the step copies and builds again: the step must run, so the first
# check was not vacuous. The fuzz configuration is used because it leaves the
# data generator out, so no compiler runs.
#   cmake -DSOURCE_DIR=<repository> -DWORK=<scratch folder> -P RebuildNothing.cmake
set(src ${WORK}/src)
set(build ${WORK}/build)
set(step "Writing the loader fuzz seeds")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${src})

file(GLOB entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry ${entries})
    if(entry STREQUAL "data" OR entry STREQUAL ".git" OR entry MATCHES "^build")
        continue()
    endif()
    file(CREATE_LINK ${SOURCE_DIR}/${entry} ${src}/${entry} SYMBOLIC)
endforeach()
# data/ as real folders holding links, so the game's own files can be written
# into the copy without touching the repository.
execute_process(COMMAND cp -rs ${SOURCE_DIR}/data ${src}/data RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not copy data/ as links into ${src}")
endif()
file(REMOVE ${src}/data/xml/config.xml)

function(build_step out)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target fuzz_loader_seeds
                    RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "building the scratch copy failed:\n${log}")
    endif()
    set(${out} "${log}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${build} -G Ninja -DDROVANTA_FUZZ=ON
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring the scratch copy failed:\n${log}")
endif()
build_step(first)
if(NOT first MATCHES "${step}")
    message(FATAL_ERROR "the first build did not write the seeds:\n${first}")
endif()

# What the game writes when it starts without the player's settings.
file(WRITE ${src}/data/xml/config.xml
     "<config>\n<screen width=\"1024\" height=\"768\" fullscreen=\"false\"/>\n"
     "<tutorial value=\"true\"/>\n<aaf value=\"0\"/>\n</config>\n")
build_step(again)
if(again MATCHES "${step}")
    message(FATAL_ERROR "the game's settings file made the build redo a step:\n${again}")
endif()

# A shipped file the seeds copy, changed: the step runs again.
file(REMOVE ${src}/data/xml/parametrosVaca.xml)
file(READ ${SOURCE_DIR}/data/xml/parametrosVaca.xml text)
file(WRITE ${src}/data/xml/parametrosVaca.xml "${text}\n")
build_step(changed)
if(NOT changed MATCHES "${step}")
    message(FATAL_ERROR "a changed shipped file did not rewrite the seeds:\n${changed}")
endif()
