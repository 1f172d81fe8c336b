# Common compile settings and helpers shared by every deliverable.

include(${CMAKE_CURRENT_LIST_DIR}/unity_unit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TbxLibraryHeaders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TbxFloors.cmake)

add_library(tbx_options INTERFACE)
include(${CMAKE_CURRENT_LIST_DIR}/TbxFonts.cmake)

target_compile_options(tbx_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion)
if(TBX_WARNINGS_AS_ERRORS)
    target_compile_options(tbx_options INTERFACE -Werror)
endif()
# The thread sanitizer's runtime is GCC's shared one (libtsan), whichever compiler instruments
# the code: clang 14 links its own into each program with an operator new that the program cannot
# replace, as the tests that refuse or forbid allocations do, and its shared form (-shared-libsan)
# crashes at start with Debian 12's C library. The runtime is named before the program's objects
# and libraries, as GCC's driver names it, so that it stands in front of the C and C++ libraries
# whose functions it intercepts. Its reports find the source lines of clang's unoptimised code
# (the test code) only in DWARF 4 line tables, so that build writes them so.
function(tbx_sanitizer_runtime_options target)
    if(NOT (TBX_SANITIZE STREQUAL "thread" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
        target_link_options(${target} INTERFACE ${TBX_SANITIZER_FLAGS})
        return()
    endif()
    find_library(TBX_THREAD_SANITIZER_RUNTIME NAMES libtsan.so.2 libtsan.so)
    if(NOT TBX_THREAD_SANITIZER_RUNTIME)
        message(FATAL_ERROR "GCC's thread-sanitizer runtime (libtsan.so.2, package libtsan2) "
                            "is missing")
    endif()
    target_link_options(${target} INTERFACE ${TBX_THREAD_SANITIZER_RUNTIME})
    target_compile_options(${target} INTERFACE -gdwarf-4)
endfunction()

if(TBX_SANITIZE STREQUAL "address")
    set(TBX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(TBX_SANITIZE STREQUAL "thread")
    set(TBX_SANITIZER_FLAGS -fsanitize=thread)
elseif(NOT TBX_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TBX_SANITIZE must be address, thread or empty")
endif()
if(TBX_SANITIZER_FLAGS)
    target_compile_options(tbx_options INTERFACE ${TBX_SANITIZER_FLAGS} -fno-omit-frame-pointer)
    tbx_sanitizer_runtime_options(tbx_options)
endif()

# The code the fuzz targets reach (fuzz/CMakeLists.txt) is compiled for them: optimised lightly,
# so that a target runs many inputs in its share of the fuzzing time, and instrumented for
# coverage, whose hooks do nothing in the test programs that link the same libraries.
set(TBX_FUZZED_CODE_OPTIONS -O1 -fsanitize=fuzzer-no-link)

# A library loaded with a component server stays loaded when the server unloads: clang's shared
# libraries are marked so (GCC's builds keep them loaded as well). Otherwise Qt and the other
# libraries that only a server needs would unload with it, and the leak checker would count their
# global state, no longer mapped, as leaked.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_link_options("$<$<AND:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>,$<NOT:$<BOOL:$<TARGET_PROPERTY:TBX_UNLOADABLE>>>>:LINKER:-z,nodelete>")
endif()

# The linker: lld where it is installed (it links the test programs several times faster than the
# system's default linker, and a warm build is mostly linking); the default one otherwise.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TBX_HAVE_LLD)
if(TBX_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# Test programs are compiled without optimisation: the code under test keeps its build's level,
# and the test code itself (assertion macros expanded many times over) builds several times
# faster.
set(TBX_TEST_CODE_OPTIONS -O0)
# The code of the test programs, compiled after the common options: in the address-sanitizer
# build it keeps the address sanitizer (its stack buffers handed to the code under test keep
# their guard zones) but leaves the undefined-behaviour checks to the code under test, which has
# them all; the checks in the test code alone cost over a quarter of that build's compile time.
add_library(tbx_test_code_options INTERFACE)
if(TBX_SANITIZE STREQUAL "address")
    target_compile_options(tbx_test_code_options INTERFACE -fno-sanitize=undefined)
endif()
# The test framework and the standard headers the libraries precompile (the test code is compiled
# unoptimised, so GCC's reports through a precompiled bits/char_traits.h, which
# cmake/TbxLibraryHeaders.cmake describes, do not arise in it).
tbx_standard_header_entries(TBX_TEST_PRECOMPILED_HEADERS gtest/gtest.h
                            ${TBX_LIBRARY_PRECOMPILED_HEADERS})

# The headers every C++ test source parses are precompiled once per build, by a program of their
# own, and reused by each test program that compiles with the same code-generation options:
# tbx_test_headers for plain test programs, tbx_qt_test_headers (position-independent, as Qt
# asks) for the Qt ones.
# tbx_add_test_header_program(NAME LIBS...)
function(tbx_add_test_header_program name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(GENERATE OUTPUT ${source} CONTENT "// Holds the test programs' precompiled headers.\n")
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE tbx_options tbx_test_code_options ${ARG_LIBS} GTest::gtest
                                          GTest::gmock GTest::gtest_main)
    target_compile_options(${name} PRIVATE ${TBX_TEST_CODE_OPTIONS})
    target_precompile_headers(${name} PRIVATE ${TBX_TEST_PRECOMPILED_HEADERS})
endfunction()

# Every test program lies in the build's folder tests/ (the paths of tbx_test_paths are relative
# to it).
set(TBX_TEST_PROGRAM_DIR ${CMAKE_BINARY_DIR}/tests)

# tbx_add_test(NAME SOURCES... LIBS... [HEADERS_FROM holder | OWN_PRECOMPILED_HEADERS |
# PRECOMPILED_HEADERS header...]): one GoogleTest executable per test folder, run by CTest. A
# program with headers of its own to precompile says OWN_PRECOMPILED_HEADERS and adds them after
# the test headers, or names them (as its sources include them, found on its include path) after
# PRECOMPILED_HEADERS: a large program whose sources share many headers of the code under test
# parses them once rather than once a unit.
function(tbx_add_test name)
    cmake_parse_arguments(ARG "OWN_PRECOMPILED_HEADERS" "HEADERS_FROM"
                          "SOURCES;LIBS;PRECOMPILED_HEADERS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tbx_compile_as_test_code(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TBX_TEST_PROGRAM_DIR})
    tbx_check_only_test_code(${name})
    # The sources of the fixtures it links count as its own in its share of shards.
    set(sources ${ARG_SOURCES})
    foreach(lib IN LISTS ARG_LIBS)
        if(TARGET ${lib})
            get_target_property(fixture_sources ${lib} TBX_TEST_FIXTURE_SOURCES)
            if(fixture_sources)
                list(APPEND sources ${fixture_sources})
            endif()
        endif()
    endforeach()
    tbx_add_test_shards(${name} ${sources})
endfunction()

# tbx_add_test_fixture(NAME SOURCES... LIBS... [HEADERS_FROM holder]): test code that several test
# programs share (a fixture, a driver of the program's windows), compiled once, as test code, into
# an object library that each of them links (its objects come along whole, so what they register
# as they start is registered in every program). Its LIBS are the programs' too. Name it
# ..._test_fixture: tools/changed-test-objects finds test code by its targets' names.
function(tbx_add_test_fixture name)
    cmake_parse_arguments(ARG "" "HEADERS_FROM" "SOURCES;LIBS" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES TBX_TEST_FIXTURE_SOURCES "${ARG_SOURCES}")
    # Compiled as the programs that link it are (position-independent code of an executable, not
    # of a library), so that it takes their precompiled headers.
    if(CMAKE_POSITION_INDEPENDENT_CODE)
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${name} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
    set(headers tbx_test_headers)
    if(ARG_HEADERS_FROM)
        set(headers ${ARG_HEADERS_FROM})
    endif()
    tbx_compile_as_test_code(${name} HEADERS_FROM ${headers})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    tbx_check_only_test_code(${name})
endfunction()

# The libraries, options and precompiled headers of test code, from the arguments of tbx_add_test
# (its sources are left to the caller).
function(tbx_compile_as_test_code name)
    cmake_parse_arguments(ARG "OWN_PRECOMPILED_HEADERS" "HEADERS_FROM"
                          "SOURCES;LIBS;PRECOMPILED_HEADERS" ${ARGN})
    # Every test program lays out text with the project's own fonts (cmake/TbxFonts.cmake).
    target_link_libraries(${name} PRIVATE tbx_options tbx_test_code_options tbx_project_fonts
                                          ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    # A precompiled header the compiler cannot use is an error, not a silent slow build.
    target_compile_options(${name} PRIVATE ${TBX_TEST_CODE_OPTIONS} -Winvalid-pch)
    if(ARG_PRECOMPILED_HEADERS)
        set(headers ${TBX_TEST_PRECOMPILED_HEADERS})
        foreach(header IN LISTS ARG_PRECOMPILED_HEADERS)
            list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
        endforeach()
        target_precompile_headers(${name} PRIVATE ${headers})
    elseif(ARG_OWN_PRECOMPILED_HEADERS)
        target_precompile_headers(${name} PRIVATE ${TBX_TEST_PRECOMPILED_HEADERS})
    elseif(ARG_HEADERS_FROM)
        target_precompile_headers(${name} REUSE_FROM ${ARG_HEADERS_FROM})
    else()
        target_precompile_headers(${name} REUSE_FROM tbx_test_headers)
    endif()
endfunction()

# A build made with TBX_CHECK_ONLY_TEST_CODE (./run test's optimised build: every test runs in the
# address-sanitizer build, which compiles the test code with the same options) compiles the
# sources of each test program for their diagnostics only, warnings as errors, and links no
# program; the programs tools/optimised-only-tests.txt names run there and are built in full. The
# others are left out of its default targets: the address-sanitizer build compiles every test
# source, with clang, warnings as errors, ./run test has GCC check those that differ from main
# (tools/changed-test-objects), and ./run build compiles them all with GCC.
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/optimised-only-tests.txt TBX_LINKED_TEST_LINES REGEX "^[a-z]")
set(TBX_LINKED_TEST_PROGRAMS "")
foreach(line IN LISTS TBX_LINKED_TEST_LINES)
    string(REGEX REPLACE "[ \t].*" "" program "${line}")
    list(APPEND TBX_LINKED_TEST_PROGRAMS ${program})
endforeach()
function(tbx_check_only_test_code name)
    if(NOT TBX_CHECK_ONLY_TEST_CODE OR name IN_LIST TBX_LINKED_TEST_PROGRAMS)
        return()
    endif()
    # A fixture (tbx_add_test_fixture) is compiled in full while a program built in full may link
    # it; like the programs, it is built only where asked for.
    get_target_property(type ${name} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY" AND TBX_LINKED_TEST_PROGRAMS)
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
        return()
    endif()
    set(launcher ${PROJECT_SOURCE_DIR}/tools/check-only-compile)
    if(CCACHE_PROGRAM)
        list(APPEND launcher ${TBX_CACHED_COMPILE})
    endif()
    set_target_properties(${name} PROPERTIES C_COMPILER_LAUNCHER "${launcher}"
                          CXX_COMPILER_LAUNCHER "${launcher}"
                          RULE_LAUNCH_LINK ${PROJECT_SOURCE_DIR}/tools/check-only-link
                          EXCLUDE_FROM_ALL TRUE)
endfunction()

# tbx_add_threaded_test(NAME FROM PROGRAM SOURCES...): in the thread-sanitizer build only, a
# program of those sources of test program PROGRAM that drive its threaded parts, compiled and
# linked as PROGRAM is (its libraries, options, include folders, the programs it needs built, its
# unity groups), so that build compiles them alone rather than the whole program; the other
# builds run them in PROGRAM itself.
function(tbx_add_threaded_test name)
    cmake_parse_arguments(ARG "" "FROM" "SOURCES" ${ARGN})
    if(NOT TBX_SANITIZE STREQUAL "thread")
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    get_target_property(libs ${ARG_FROM} LINK_LIBRARIES)
    target_link_libraries(${name} PRIVATE ${libs})
    get_target_property(options ${ARG_FROM} COMPILE_OPTIONS)
    target_compile_options(${name} PRIVATE ${options})
    get_target_property(dirs ${ARG_FROM} INCLUDE_DIRECTORIES)
    if(dirs)
        target_include_directories(${name} PRIVATE ${dirs})
    endif()
    # The test headers of the program's holder; a program's own larger set costs more to
    # precompile than the few sources here gain from it.
    get_target_property(header_holder ${ARG_FROM} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT header_holder)
        set(header_holder tbx_test_headers)
    endif()
    target_precompile_headers(${name} REUSE_FROM ${header_holder})
    get_target_property(needed ${ARG_FROM} MANUALLY_ADDED_DEPENDENCIES)
    if(needed)
        add_dependencies(${name} ${needed})
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TBX_TEST_PROGRAM_DIR})
    set_property(GLOBAL APPEND PROPERTY TBX_UNITY_BORROWERS_${ARG_FROM} ${name})
    tbx_add_test_shards(${name} ${ARG_SOURCES})
endfunction()

# A test program runs as shards, one CTest test each: a process runs its share of the program's
# tests (GoogleTest's own sharding), so CTest keeps the cores busy without starting a process per
# test, which under the sanitizers costs more than most tests take. One shard for every
# TBX_TEST_SOURCES_PER_SHARD sources; failures are printed alone.
set(TBX_TEST_SOURCES_PER_SHARD 4)
function(tbx_add_test_shards name)
    list(LENGTH ARGN sources)
    math(EXPR shards "(${sources} + ${TBX_TEST_SOURCES_PER_SHARD} - 1) / ${TBX_TEST_SOURCES_PER_SHARD}")
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        add_test(NAME ${name}/${index} COMMAND ${name} --gtest_brief=1)
        set_tests_properties(${name}/${index} PROPERTIES LABELS ${name} ENVIRONMENT
                             "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
endfunction()

# tbx_test_paths(TARGET NAME VALUE [NAME VALUE]...): paths a test program needs at run time (its
# data folder, the programs and modules it starts or loads) as macros of the generated header
# "test_paths.h". Each macro is a C string made at run time from the path relative to the folder
# of the running test program, so the header reads the same in every checkout and the compiler
# cache serves the sources that include it to a fresh clone in another folder as well. For a
# fixture (tbx_add_test_fixture), which has no folder of its own, the paths are relative to the
# test programs' folder.
function(tbx_test_paths target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
        set(program_dir ${TBX_TEST_PROGRAM_DIR})
    else()
        set(program_dir $<TARGET_FILE_DIR:${target}>)
    endif()
    string(CONCAT content "// Run-time paths of ${target}, written by the build.\n#pragma once\n"
                  "#include \"test_program_paths.h\"\n")
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs name value)
        string(APPEND content "#define ${name} TBX_PATH_BESIDE_TEST_PROGRAM(\""
               "$<PATH:RELATIVE_PATH,${value},${program_dir}>\")\n")
    endwhile()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
    file(GENERATE OUTPUT ${dir}/test_paths.h CONTENT "${content}")
    target_include_directories(${target} PRIVATE ${dir} ${PROJECT_SOURCE_DIR}/cmake/include)
endfunction()

# Unity build: the sources that cmake/unity_groups.txt puts in one group (written by
# tools/unity_groups.py, which keeps apart the files whose file-local names clash) compile as one
# translation unit; the headers they share are parsed, and the inline code they use instantiated
# and compiled, once a group instead of once a file. Sources the list does not name compile alone.
# Each group's unit is a file build/unity/TARGET_GROUP.cpp that includes its sources by paths
# relative to itself, so the unit is the same text in every checkout and the compiler cache serves
# it to a fresh clone in another folder. Called once, after every target is defined.
function(tbx_apply_unity_groups)
    set(map ${PROJECT_SOURCE_DIR}/cmake/unity_groups.txt)
    if(NOT TBX_UNITY_BUILD OR NOT EXISTS ${map})
        return()
    endif()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${map})
    file(STRINGS ${map} rows REGEX "^[^#]")
    set(unity_dir ${CMAKE_BINARY_DIR}/unity)
    set(units "")
    foreach(row IN LISTS rows)
        string(REPLACE " " ";" fields "${row}")
        list(GET fields 0 owner)
        list(GET fields 1 group)
        list(GET fields 2 source)
        # The row also groups the source in each program that borrows its owner's groups
        # (tbx_add_threaded_test) and compiles it.
        get_property(borrowers GLOBAL PROPERTY TBX_UNITY_BORROWERS_${owner})
        foreach(target IN ITEMS ${owner} ${borrowers})
            if(NOT TARGET ${target})
                continue()
            endif()
            # Only a source its target still compiles (a row may outlive a file's move or removal).
            if(NOT DEFINED own_sources_${target})
                get_target_property(sources ${target} SOURCES)
                get_target_property(source_dir ${target} SOURCE_DIR)
                set(own_sources_${target} "")
                foreach(entry IN LISTS sources)
                    cmake_path(ABSOLUTE_PATH entry BASE_DIRECTORY ${source_dir} NORMALIZE
                               OUTPUT_VARIABLE absolute)
                    list(APPEND own_sources_${target} ${absolute})
                endforeach()
            endif()
            if(NOT ${PROJECT_SOURCE_DIR}/${source} IN_LIST own_sources_${target})
                continue()
            endif()
            set(unit ${target}_${group})
            if(NOT DEFINED unit_target_${unit})
                set(unit_target_${unit} ${target})
                set(unit_text_${unit} "// Unity unit of ${target}, written by the build.\n")
                list(APPEND units ${unit})
            endif()
            file(RELATIVE_PATH relative ${unity_dir} ${PROJECT_SOURCE_DIR}/${source})
            string(APPEND unit_text_${unit} "#include \"${relative}\"\n")
            list(APPEND grouped_${target} ${PROJECT_SOURCE_DIR}/${source})
        endforeach()
    endforeach()
    # A grouped source leaves its target's own list (not as a property of the source file, which
    # every target of its folder shares: a test program that compiles it alone keeps it); its
    # header of the same name joins the list, where Qt's meta-object compiler still finds it.
    set(grouped_targets "")
    foreach(unit IN LISTS units)
        list(APPEND grouped_targets ${unit_target_${unit}})
    endforeach()
    list(REMOVE_DUPLICATES grouped_targets)
    foreach(target IN LISTS grouped_targets)
        get_target_property(sources ${target} SOURCES)
        set(kept "")
        foreach(entry absolute IN ZIP_LISTS sources own_sources_${target})
            if(NOT absolute IN_LIST grouped_${target})
                list(APPEND kept ${entry})
                continue()
            endif()
            string(REGEX REPLACE "\\.cpp$" ".h" header ${absolute})
            if(EXISTS ${header})
                list(APPEND kept ${header})
            endif()
        endforeach()
        set_property(TARGET ${target} PROPERTY SOURCES ${kept})
    endforeach()
    foreach(unit IN LISTS units)
        set(file ${unity_dir}/${unit}.cpp)
        tbx_write_unity_unit(${file} "${unit_text_${unit}}")
        target_sources(${unit_target_${unit}} PRIVATE ${file})
    endforeach()
    # GCC takes a source included into a unit for a header, and warns of a class of that source
    # whose members use its own unnamed namespace, which is sound in a source of its own.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        foreach(target IN LISTS grouped_targets)
            target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
        endforeach()
    endif()
endfunction()
