# The fonts every test program and the UI gallery draw with: the DejaVu faces the project installs
# (tools/debian-packages.d/ui.txt) and no other, whatever else the machine has. Other packages
# (an X server's, a document tool's) bring faces and fontconfig rules that match the families the
# windows name (Arial, Courier New, the default sans-serif) to faces of other sizes, and the
# windows' layouts would then depend on the machine.
#
# The build copies the faces into build/fonts/faces and writes build/fonts/fonts.conf, a font
# configuration of their own (platform/ui/tests/qt/fonts/fonts.conf.in). tbx_project_fonts, linked
# into every test program (tbx_add_test) and the gallery, points fontconfig at it before anything
# else runs; the programs a test starts inherit it. build/fonts/other-faces-first holds a
# configuration that offers other faces first, for the tests that show that none of it reaches
# the windows.
set(TBX_FONT_FILES DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf
    DejaVuSerif.ttf DejaVuSerif-Bold.ttf)
set(TBX_FONTS_SOURCE ${PROJECT_SOURCE_DIR}/platform/ui/tests/qt/fonts)
set(TBX_FONTS_DIR ${CMAKE_BINARY_DIR}/fonts)
set(TBX_OTHER_FACES_DIR ${TBX_FONTS_DIR}/other-faces-first)

find_path(TBX_DEJAVU_DIR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
if(TBX_DEJAVU_DIR)
    foreach(file IN LISTS TBX_FONT_FILES)
        configure_file(${TBX_DEJAVU_DIR}/${file} ${TBX_FONTS_DIR}/faces/${file} COPYONLY)
    endforeach()
    set(TBX_FONT_FACES ${TBX_FONTS_DIR}/faces)
    set(TBX_FONT_CACHE ${TBX_FONTS_DIR}/cache)
    configure_file(${TBX_FONTS_SOURCE}/fonts.conf.in ${TBX_FONTS_DIR}/fonts.conf @ONLY)
    configure_file(${TBX_FONTS_SOURCE}/other-faces-first.conf.in
                   ${TBX_OTHER_FACES_DIR}/fontconfig/fonts.conf @ONLY)
    configure_file(${TBX_FONTS_SOURCE}/other-faces-machine.conf.in ${TBX_OTHER_FACES_DIR}/machine.conf
                   @ONLY)
else()
    message(WARNING "The DejaVu fonts (fonts-dejavu-core) are not installed: the tests lay out "
                    "text with the machine's own fonts")
endif()

# The environment of a program run under a configuration that offers other faces first: the
# machine's own configuration with them put first, and the user's configuration too.
set(TBX_OTHER_FACES_ENVIRONMENT FONTCONFIG_FILE=${TBX_OTHER_FACES_DIR}/machine.conf
    XDG_CONFIG_HOME=${TBX_OTHER_FACES_DIR})

# The configuration's path relative to the folders of the programs that link tbx_project_fonts
# (the test programs' build/tests and the gallery's build/bin), so the object is the same in every
# checkout and the compiler cache serves it to a fresh clone.
file(RELATIVE_PATH TBX_FONTS_FROM_PROGRAM ${CMAKE_BINARY_DIR}/tests ${TBX_FONTS_DIR}/fonts.conf)
add_library(tbx_project_fonts OBJECT ${TBX_FONTS_SOURCE}/project_fonts.cpp)
target_link_libraries(tbx_project_fonts PRIVATE tbx_options)
target_compile_definitions(tbx_project_fonts PRIVATE
                           TBX_FONTS_FROM_PROGRAM="${TBX_FONTS_FROM_PROGRAM}")
