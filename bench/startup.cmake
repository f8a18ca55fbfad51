# The start-up bench (bench/startup_bench.py) preloads this into the program to learn its pauses.
add_library(vc_pause_counter SHARED ${CMAKE_CURRENT_LIST_DIR}/pause_counter.c)
target_link_libraries(vc_pause_counter PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(vc_pause_counter PROPERTIES C_VISIBILITY_PRESET default)
if(COMMAND vc_bench_short)
  vc_bench_short(startup JACK TIMEOUT 240 COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/startup_bench.py
    ${CMAKE_BINARY_DIR} --short)
endif()
