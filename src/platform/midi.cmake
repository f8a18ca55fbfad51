# MIDI input (see midi.h): the in-process fake always; RtMidi for the real transports (JACK, ALSA,
# CoreMIDI) when it is found, else the fake alone (midi_none.cpp).
add_library(vc_platform_midi STATIC midi.cpp midi_fake.cpp)
target_include_directories(vc_platform_midi PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vc_platform_midi PUBLIC vc_platform vc_base Threads::Threads)
pkg_check_modules(PC_rtmidi IMPORTED_TARGET rtmidi)
if(PC_rtmidi_FOUND)
  target_sources(vc_platform_midi PRIVATE midi_rtmidi.cpp)
  target_link_libraries(vc_platform_midi PRIVATE PkgConfig::PC_rtmidi)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # The ALSA library's own messages are kept off the terminal.
    pkg_check_modules(PC_alsa_midi REQUIRED IMPORTED_TARGET alsa)
    target_link_libraries(vc_platform_midi PRIVATE PkgConfig::PC_alsa_midi)
    target_compile_definitions(vc_platform_midi PRIVATE VC_MIDI_ALSA_LIB=1)
  endif()
else()
  message(STATUS "RtMidi not found: MIDI input has only its in-process fake")
  target_sources(vc_platform_midi PRIVATE midi_none.cpp)
endif()
