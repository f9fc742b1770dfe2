# Files packed into mus.dat: each score NAME.score becomes the module NAME.xm,
# each effect NAME.sfx the sample NAME.xwav, written by xmwriter.
file(GLOB mus_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/mus/*.score ${CMAKE_CURRENT_SOURCE_DIR}/mus/*.sfx)
set(mus_FILES "")
foreach(source ${mus_SOURCES})
  get_filename_component(stem ${source} NAME_WE)
  get_filename_component(kind ${source} LAST_EXT)
  if(kind STREQUAL ".sfx")
    set(name ${stem}.xwav)
  else()
    set(name ${stem}.xm)
  endif()
  set(staged ${CMAKE_BINARY_DIR}/stage/mus/${name})
  add_custom_command(OUTPUT ${staged}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/stage/mus
    COMMAND xmwriter ${source} ${staged}
    DEPENDS xmwriter ${source}
    COMMENT "Writing ${name}"
    VERBATIM)
  list(APPEND mus_FILES ${staged})
endforeach()
list(SORT mus_FILES)
