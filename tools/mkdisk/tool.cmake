# mirvo2-mkdisk: makes a disk from a disk source folder (a disk.txt and the
# files it names). The reader of disk.txt stands alone for the fuzz target.
add_library(mirvo2diskdescription STATIC ${CMAKE_CURRENT_LIST_DIR}/description.cpp ${CMAKE_CURRENT_LIST_DIR}/texts.cpp)
target_include_directories(mirvo2diskdescription PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(mirvo2diskdescription PRIVATE mirvo2warnings)
target_link_libraries(mirvo2diskdescription PUBLIC mirvo2core)
add_library(mirvo2disk STATIC ${CMAKE_CURRENT_LIST_DIR}/build.cpp ${CMAKE_CURRENT_LIST_DIR}/filebytes.cpp ${CMAKE_CURRENT_LIST_DIR}/output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp ${CMAKE_CURRENT_LIST_DIR}/storednames.cpp ${CMAKE_CURRENT_LIST_DIR}/webpage.cpp)
target_link_libraries(mirvo2disk PRIVATE mirvo2warnings)
target_link_libraries(mirvo2disk PUBLIC mirvo2diskdescription mirvo2platform mirvo2pictureout JPEG::JPEG)
add_executable(mirvo2-mkdisk ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(mirvo2-mkdisk PRIVATE mirvo2warnings)
target_compile_definitions(mirvo2-mkdisk PRIVATE MIRVO_DATA_FROM_BIN="${MIRVO_DATA_FROM_BIN}")
target_link_libraries(mirvo2-mkdisk PRIVATE mirvo2disk)
install(TARGETS mirvo2-mkdisk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
mirvo_install_manpage(${CMAKE_SOURCE_DIR}/assets/mirvo2-mkdisk.1 1)
