# The end-to-end latency run (bench/e2e_latency.py): the bare JACK receiver it measures against.
pkg_check_modules(E2E_RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
add_executable(e2e_receiver ${CMAKE_CURRENT_LIST_DIR}/e2e_receiver.cpp)
target_link_libraries(e2e_receiver PRIVATE PkgConfig::E2E_RTMIDI Threads::Threads)
