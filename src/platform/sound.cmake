# Sound output (see sound.h): one mixer; the default device through RtAudio when it is found (with
# ALSA's error hook on Linux), else no device (sound_none.cpp), and the mixer's null backend plays.
vc_library(vc_platform_sound SOURCES sound.cpp DEPS vc_platform vc_base)
pkg_check_modules(PC_rtaudio IMPORTED_TARGET rtaudio)
if(PC_rtaudio_FOUND)
  target_sources(vc_platform_sound PRIVATE sound_rtaudio.cpp)
  target_link_libraries(vc_platform_sound PUBLIC PkgConfig::PC_rtaudio)
  if(PC_rtaudio_VERSION VERSION_GREATER_EQUAL 6)
    # RtAudio 6 returns its errors where 5 threw them.
    target_compile_definitions(vc_platform_sound PRIVATE VC_RTAUDIO6=1)
  endif()
  pkg_check_modules(PC_jack IMPORTED_TARGET jack)
  if(PC_jack_FOUND)
    # Whether JACK plays audio is asked through libjack itself: the answer comes before the
    # asking client has closed.
    target_link_libraries(vc_platform_sound PUBLIC PkgConfig::PC_jack)
    target_compile_definitions(vc_platform_sound PRIVATE VC_SOUND_JACK_LIB=1)
  endif()
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # The ALSA library's own messages are kept off the terminal while the devices are probed.
    pkg_check_modules(PC_alsa REQUIRED IMPORTED_TARGET alsa)
    target_link_libraries(vc_platform_sound PUBLIC PkgConfig::PC_alsa)
    target_compile_definitions(vc_platform_sound PRIVATE VC_SOUND_ALSA_LIB=1)
  endif()
else()
  message(STATUS "RtAudio not found: no sound device, the null backend plays")
  target_sources(vc_platform_sound PRIVATE sound_none.cpp)
endif()
