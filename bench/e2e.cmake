# The end-to-end latency run (bench/e2e_latency.py) uses this bare receiver as the transport's floor.
pkg_check_modules(BENCH_RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
add_executable(midi_receiver ${CMAKE_CURRENT_SOURCE_DIR}/midi_receiver.cpp)
target_link_libraries(midi_receiver PRIVATE PkgConfig::BENCH_RTMIDI Threads::Threads)
vc_bench_short(e2e_latency JACK TIMEOUT 240 COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/e2e_latency.py
  ${CMAKE_BINARY_DIR} --short)
