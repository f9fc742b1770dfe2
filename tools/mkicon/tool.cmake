# mkicon: the desktop icons, cut from the disk's own front cover.
add_executable(mkicon ${CMAKE_CURRENT_LIST_DIR}/mkicon.cpp)
target_compile_options(mkicon PRIVATE ${MIRVO_WARNINGS})
target_link_libraries(mkicon PRIVATE mirvo2platform)
