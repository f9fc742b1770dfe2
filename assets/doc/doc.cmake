# Files packed into doc.dat: every file of this folder but the list file.
file(GLOB doc_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/*)
list(FILTER doc_FILES EXCLUDE REGEX "\\.cmake$")
list(SORT doc_FILES)
