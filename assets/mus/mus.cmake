# Files packed into mus.dat: every file of this folder but the list file.
file(GLOB mus_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/mus/*)
list(FILTER mus_FILES EXCLUDE REGEX "\\.cmake$")
list(SORT mus_FILES)
