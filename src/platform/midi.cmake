# MIDI input: RtMidi for the real transports, the fake always.
add_library(vc_platform_midi STATIC midi_rtmidi.cpp midi_fake.cpp)
target_include_directories(vc_platform_midi PUBLIC ${PROJECT_SOURCE_DIR}/src)
pkg_check_modules(PC_rtmidi REQUIRED IMPORTED_TARGET rtmidi)
target_link_libraries(vc_platform_midi PUBLIC vc_platform vc_base Threads::Threads PRIVATE PkgConfig::PC_rtmidi)
if(NOT APPLE)
  # The ALSA library's own messages are kept off the terminal.
  pkg_check_modules(PC_alsa_midi REQUIRED IMPORTED_TARGET alsa)
  target_link_libraries(vc_platform_midi PRIVATE PkgConfig::PC_alsa_midi)
  target_compile_definitions(vc_platform_midi PRIVATE VC_MIDI_ALSA_LIB=1)
endif()
