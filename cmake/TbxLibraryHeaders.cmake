# The standard library headers that most of the code's sources include are precompiled once per
# build and reused by every library of ours, as the test programs reuse theirs: a unit of the
# libraries spends about half its compile time parsing headers, most of them these, and the clang
# builds compile the libraries a quarter faster so. Only system headers, so the compiler cache
# serves the header and the units compiled with it to a fresh clone (tools/compiler-launch says
# why).
set(TBX_LIBRARY_PRECOMPILED_HEADERS
    algorithm array atomic cctype charconv cmath cstddef cstdint cstdio cstdlib cstring filesystem
    functional iterator limits map memory mutex optional set span sstream string string_view
    utility vector)
# GCC's holds those of them that do not reach libstdc++'s bits/char_traits.h, and its library
# units compile a tenth faster so (the whole list would make it a quarter). That header turns off,
# with diagnostic pragmas around its own code, the -Warray-bounds, -Wstringop-overflow and
# -Wstringop-overread reports that the optimiser makes of it when it inlines the string code
# (false ones: the string's own buffer); GCC 12 keeps no diagnostic pragma in a precompiled
# header, so through one those reports reach every unit that joins strings with operator+, and
# the warnings as errors stop the build. The headers left out are parsed by each unit as before.
set(TBX_GCC_LIBRARY_PRECOMPILED_HEADERS
    algorithm array cctype charconv cmath cstddef cstdint cstdio cstdlib cstring functional limits
    map optional set span utility vector)

# tbx_standard_header_entries(OUT HEADER...): the entries of target_precompile_headers for the
# standard headers named (<header>, for C++ sources only).
function(tbx_standard_header_entries out)
    set(entries "")
    foreach(header IN LISTS ARGN)
        list(APPEND entries "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
    endforeach()
    set(${out} ${entries} PARENT_SCOPE)
endfunction()

# tbx_add_library_header_holder(NAME OPTIONS...): an object library that holds the precompiled
# headers for the libraries compiled with tbx_options and the options given.
function(tbx_add_library_header_holder name)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(GENERATE OUTPUT ${source} CONTENT "// Holds the precompiled standard headers.\n")
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE tbx_options)
    target_compile_options(${name} PRIVATE ${ARGN})
    set(list TBX_LIBRARY_PRECOMPILED_HEADERS)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(list TBX_GCC_LIBRARY_PRECOMPILED_HEADERS)
    endif()
    tbx_standard_header_entries(headers ${${list}})
    target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# The targets of a directory and of every directory below it.
function(tbx_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        tbx_targets_below(${subdir} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every library and program of ours (it links tbx_options, not the test code's options, and
# compiles C++ sources of its own) without precompiled headers or a symbol visibility of its own
# reuses the holder's, in every build: the fuzz targets and the libraries they read through,
# compiled with options of their own (property TBX_FUZZED_CODE), the fuzzed holder's. A program
# (a tool, an emulator, a fuzz target) compiles position-independent code as a library's, as the
# Qt programs do anyway (Qt asks it), so that it takes the libraries' headers. Called once, after
# every target is defined.
function(tbx_apply_library_headers)
    tbx_add_library_header_holder(tbx_library_headers)
    if(TBX_FUZZ)
        tbx_add_library_header_holder(tbx_fuzzed_library_headers ${TBX_FUZZED_CODE_OPTIONS})
    endif()
    tbx_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^((STATIC|SHARED|MODULE|OBJECT)_LIBRARY|EXECUTABLE)$"
           OR target MATCHES "^tbx_(fuzzed_)?library_headers$")
            continue()
        endif()
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        get_target_property(libs ${target} LINK_LIBRARIES)
        get_target_property(sources ${target} SOURCES)
        get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
        if(own OR reused OR NOT "tbx_options" IN_LIST libs OR "tbx_test_code_options" IN_LIST libs
           OR NOT sources MATCHES "\\.cpp(;|$)" OR visibility)
            continue()
        endif()
        get_target_property(fuzzed ${target} TBX_FUZZED_CODE)
        if(fuzzed)
            target_precompile_headers(${target} REUSE_FROM tbx_fuzzed_library_headers)
        else()
            target_precompile_headers(${target} REUSE_FROM tbx_library_headers)
        endif()
        if(type STREQUAL "EXECUTABLE")
            target_compile_options(${target} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIC})
        endif()
        # A precompiled header the compiler cannot use is an error, not a silent slow build.
        target_compile_options(${target} PRIVATE -Winvalid-pch)
    endforeach()
endfunction()
