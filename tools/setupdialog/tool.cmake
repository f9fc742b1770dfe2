# mirvo2-setupdialog: the setup dialog alone, for looking at it and driving it.
add_executable(mirvo2-setupdialog ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(mirvo2-setupdialog PRIVATE mirvo2warnings)
target_link_libraries(mirvo2-setupdialog PRIVATE mirvo2platform)
