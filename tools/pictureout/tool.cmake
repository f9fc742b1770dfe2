# pictureout: the one JPEG writer and the one BMP writer of the tools that
# make the disk's pictures.
add_library(mirvo2pictureout STATIC ${CMAKE_CURRENT_LIST_DIR}/jpegout.cpp ${CMAKE_CURRENT_LIST_DIR}/bmpout.cpp)
target_include_directories(mirvo2pictureout PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(mirvo2pictureout PRIVATE mirvo2warnings)
target_link_libraries(mirvo2pictureout PUBLIC JPEG::JPEG)
