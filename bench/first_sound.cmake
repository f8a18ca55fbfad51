# The output-port latency run (bench/first_sound.py): its own JACK client, which stamps each
# message's frame and finds the first sound after it, and the bare voice beside the program.
pkg_check_modules(BENCH_JACK IMPORTED_TARGET jack)
pkg_check_modules(BENCH_RTAUDIO IMPORTED_TARGET rtaudio)
pkg_check_modules(BENCH_VOICE_RTMIDI IMPORTED_TARGET rtmidi)
if(BENCH_JACK_FOUND AND BENCH_RTAUDIO_FOUND AND BENCH_VOICE_RTMIDI_FOUND)
  add_executable(first_sound ${CMAKE_CURRENT_LIST_DIR}/first_sound.cpp)
  target_link_libraries(first_sound PRIVATE PkgConfig::BENCH_JACK Threads::Threads)
  add_executable(bare_voice ${CMAKE_CURRENT_LIST_DIR}/bare_voice.cpp)
  target_link_libraries(bare_voice PRIVATE PkgConfig::BENCH_RTAUDIO PkgConfig::BENCH_VOICE_RTMIDI Threads::Threads)
  vc_bench_short(first_sound JACK TIMEOUT 240 COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/first_sound.py
    ${CMAKE_BINARY_DIR} --short)
endif()
