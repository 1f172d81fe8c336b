# tbx_floors(PREFIX name FLOORS_FILE file [HEADERS_PREFIX name] [SOURCE_DIR dir] [INCLUDE_AS name]
#            [APART folders...] [PUBLIC libs...] [PRIVATE libs...]): a library built in floors.
#
# The floor file lists the floors from the top down, one line a floor: the folders of the floor,
# separated by spaces ("#" begins a comment). The folders of one floor stand beside each other and
# see none of each other, unless they are joined by "+" ("link+msglink+cards"): one room, whose
# folders see each other. tools/include-floors reads the same file.
#
# Every folder (below SOURCE_DIR, by default the calling folder) gets an include tree of its own in
# the build folder, floors/<folder>/<folder> linking to the source folder (or
# floors/<folder>/<INCLUDE_AS>/<folder>, for a library whose sources include "<INCLUDE_AS>/..."),
# and the interface library <HEADERS_PREFIX>_<folder>_headers that puts it on the include path.
# Every folder but those APART (the top floors that targets of their own build) is the object
# library <PREFIX>_<folder> of its sources (nested folders included), which sees its own room's
# headers and those of the floors below, links PUBLIC libs and PRIVATE libs, and nothing else; an
# include that runs up a floor, or across to another room of its floor, does not build.
#
# Sets <PREFIX>_floor_folders (the object libraries' folders, from the bottom floor up) and
# <PREFIX>_floor_headers (their header libraries) in the caller's scope.
function(tbx_floors)
    cmake_parse_arguments(ARG "" "PREFIX;HEADERS_PREFIX;FLOORS_FILE;SOURCE_DIR;INCLUDE_AS"
                          "APART;PUBLIC;PRIVATE" ${ARGN})
    if(NOT ARG_HEADERS_PREFIX)
        set(ARG_HEADERS_PREFIX ${ARG_PREFIX})
    endif()
    if(NOT ARG_SOURCE_DIR)
        set(ARG_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(STRINGS ${ARG_FLOORS_FILE} floors REGEX "^[^#]")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_FLOORS_FILE})
    list(REVERSE floors)

    set(below "")
    set(built_folders "")
    set(built_headers "")
    foreach(floor IN LISTS floors)
        string(REGEX REPLACE "#.*" "" floor "${floor}")
        string(STRIP "${floor}" floor)
        string(REGEX REPLACE " +" ";" rooms "${floor}")
        set(floor_headers "")
        foreach(room IN LISTS rooms)
            string(REPLACE "+" ";" folders "${room}")
            set(room_headers "")
            foreach(folder IN LISTS folders)
                tbx_floor_include_tree(${folder})
                list(APPEND room_headers ${ARG_HEADERS_PREFIX}_${folder}_headers)
            endforeach()
            foreach(folder IN LISTS folders)
                if(NOT folder IN_LIST ARG_APART)
                    tbx_floor_objects(${folder})
                    list(APPEND built_folders ${folder})
                    list(APPEND built_headers ${ARG_HEADERS_PREFIX}_${folder}_headers)
                endif()
            endforeach()
            list(APPEND floor_headers ${room_headers})
        endforeach()
        list(APPEND below ${floor_headers})
    endforeach()
    set(${ARG_PREFIX}_floor_folders ${built_folders} PARENT_SCOPE)
    set(${ARG_PREFIX}_floor_headers ${built_headers} PARENT_SCOPE)
endfunction()

# The include tree of one folder and its interface library (tbx_floors' arguments in scope).
function(tbx_floor_include_tree folder)
    set(tree ${CMAKE_CURRENT_BINARY_DIR}/floors/${folder})
    set(link ${tree}/${folder})
    if(ARG_INCLUDE_AS)
        set(link ${tree}/${ARG_INCLUDE_AS}/${folder})
    endif()
    get_filename_component(link_parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_parent})
    if(NOT EXISTS ${link})
        file(CREATE_LINK ${ARG_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
    add_library(${ARG_HEADERS_PREFIX}_${folder}_headers INTERFACE)
    target_include_directories(${ARG_HEADERS_PREFIX}_${folder}_headers INTERFACE ${tree})
endfunction()

# The object library of one folder: it sees its room's headers (room_headers) and the floors'
# below (below).
function(tbx_floor_objects folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_SOURCE_DIR}/${folder}/*.cpp)
    add_library(${ARG_PREFIX}_${folder} OBJECT ${sources})
    target_link_libraries(${ARG_PREFIX}_${folder} PUBLIC ${room_headers} ${below} ${ARG_PUBLIC}
                                                  PRIVATE ${ARG_PRIVATE})
endfunction()

# tbx_add_floors_test(NAME test TREE dir FLOORS_FILE file): the CTest check that the includes of the
# tree hold to its floors (tools/include-floors: no circle leaving a room, no include that runs up
# or across a floor, no folder on no floor).
function(tbx_add_floors_test)
    cmake_parse_arguments(ARG "" "NAME;TREE;FLOORS_FILE" "" ${ARGN})
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    add_test(NAME ${ARG_NAME}
             COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/include-floors ${ARG_TREE}
                     --floors ${ARG_FLOORS_FILE} --check --quiet)
endfunction()
