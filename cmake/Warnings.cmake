function(drovanta_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor
                                             -Wno-unused-parameter)
    if(DROVANTA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
