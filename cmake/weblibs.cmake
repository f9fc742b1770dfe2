# The browser build's libraries: libopenmpt, FreeType and libjpeg-turbo built
# with emscripten from Debian's sources of the versions the desktop build links
# (scripts/weblibs.sh, cached by version outside the build folder too). They
# stand in for the desktop's packages under the same target names, so the core
# and the portable layer are declared once for both builds.
set(MIRVO_WEBLIBS ${CMAKE_BINARY_DIR}/weblibs)
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/weblibs.sh ${MIRVO_WEBLIBS} RESULT_VARIABLE weblibsstatus)
if(NOT weblibsstatus EQUAL 0)
  message(FATAL_ERROR "scripts/weblibs.sh could not provide the web build's libraries")
endif()

function(mirvo_weblibrary target library includedir)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${MIRVO_WEBLIBS}/${library}
    INTERFACE_INCLUDE_DIRECTORIES ${MIRVO_WEBLIBS}/${includedir})
endfunction()
mirvo_weblibrary(JPEG::JPEG jpeg/lib/libjpeg.a jpeg/include)
mirvo_weblibrary(Freetype::Freetype freetype/lib/libfreetype.a freetype/include/freetype2)
mirvo_weblibrary(PkgConfig::OPENMPT openmpt/lib/libopenmpt.a openmpt/include)

# The library throws and catches (archives that cannot be opened, libopenmpt's
# loads); emscripten leaves exceptions off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# GoogleTest from the sources Debian installs in /usr/src, compiled with the rest (with
# exceptions, as the tests throw and catch).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
