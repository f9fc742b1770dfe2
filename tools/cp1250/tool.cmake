# Converts the disk's UTF-8 texts to Windows-1250 (assets/doc/doc.cmake uses it).
add_executable(cp1250 ${CMAKE_CURRENT_LIST_DIR}/cp1250.cpp)
target_compile_options(cp1250 PRIVATE ${MIRVO_WARNINGS})
target_link_libraries(cp1250 PRIVATE mirvo2core)
