# The documents are written in UTF-8 here and packed in Windows-1250, the code
# page the program reads. A character the code page cannot hold fails the
# build, naming its file and line.
file(GLOB doc_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/*.txt)
list(SORT doc_SOURCES)
set(doc_FILES "")
foreach(source ${doc_SOURCES})
  get_filename_component(name ${source} NAME)
  set(staged ${CMAKE_BINARY_DIR}/stage/doc/${name})
  add_custom_command(OUTPUT ${staged}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/stage/doc
    COMMAND cp1250 ${source} ${staged}
    DEPENDS cp1250 ${source}
    COMMENT "Converting ${name} to Windows-1250"
    VERBATIM)
  list(APPEND doc_FILES ${staged})
endforeach()
