# gfxgen: draws the pictures, icons, pointer and end-cover mesh of gfx.dat.
file(GLOB GFXGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(gfxgen ${GFXGEN_SOURCES})
target_link_libraries(gfxgen PRIVATE mirvo2warnings)
target_link_libraries(gfxgen PRIVATE mirvo2pictureout)
# The skin table of the program says where the controls stand.
target_include_directories(gfxgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
