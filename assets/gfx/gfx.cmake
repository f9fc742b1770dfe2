# Files packed into gfx.dat: every file of this folder but the list file.
file(GLOB gfx_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gfx/*)
list(FILTER gfx_FILES EXCLUDE REGEX "\\.cmake$")
list(SORT gfx_FILES)
