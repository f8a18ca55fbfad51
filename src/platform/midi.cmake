# MIDI input: RtMidi for the real transports, the fake always.
add_library(vc_platform_midi STATIC midi_rtmidi.cpp midi_fake.cpp)
target_include_directories(vc_platform_midi PUBLIC ${PROJECT_SOURCE_DIR}/src)
pkg_check_modules(PC_rtmidi REQUIRED IMPORTED_TARGET rtmidi)
target_link_libraries(vc_platform_midi PUBLIC vc_platform vc_base Threads::Threads PRIVATE PkgConfig::PC_rtmidi)
