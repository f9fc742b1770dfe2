# xmwriter: turns the scores of assets/mus into XM modules and the effect into a WAVE.
add_executable(xmwriter
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/score.cpp
  ${CMAKE_CURRENT_LIST_DIR}/synth.cpp ${CMAKE_CURRENT_LIST_DIR}/xm.cpp ${CMAKE_CURRENT_LIST_DIR}/wav.cpp)
target_link_libraries(xmwriter PRIVATE mirvo2warnings)
