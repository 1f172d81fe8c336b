# tbx_write_unity_unit(FILE TEXT): writes a unity unit's text, only when it changed, so that a
# new configure run leaves an unchanged unit (and what was compiled of it) alone. Shared by the
# main build and the fuzz project.
function(tbx_write_unity_unit file text)
    set(old "")
    if(EXISTS ${file})
        file(READ ${file} old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE ${file} "${text}")
    endif()
endfunction()
