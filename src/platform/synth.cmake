# The speech synthesizer (see synth.h): the platform's own when it has one (synth_mac.mm: the
# system's synthesizer, speaking by itself), else espeak-ng, synthesizing into memory and played
# through vc_platform_sound, when it is found, else none (synth_none.cpp: no voices).
# VOCENTRA_SYNTH=espeak takes espeak-ng on every platform (tests, and users who prefer it).
set(VOCENTRA_SYNTH "" CACHE STRING "The speech synthesizer: empty for the platform's own, or espeak")
vc_library(vc_platform_synth SOURCES synth.cpp DEPS vc_platform vc_platform_sound)
vc_platform_files(synth_files synth)
pkg_check_modules(PC_espeak IMPORTED_TARGET espeak-ng)
if(synth_files AND NOT VOCENTRA_SYNTH STREQUAL "espeak")
  target_sources(vc_platform_synth PRIVATE ${synth_files})
  set_property(GLOBAL PROPERTY VC_SYNTH_ENGINE system)
  if(APPLE)
    target_link_libraries(vc_platform_synth PRIVATE "-framework AppKit")
  endif()
elseif(PC_espeak_FOUND)
  target_sources(vc_platform_synth PRIVATE synth_espeak.cpp)
  set_property(GLOBAL PROPERTY VC_SYNTH_ENGINE espeak)
  target_link_libraries(vc_platform_synth PUBLIC PkgConfig::PC_espeak)
elseif(VOCENTRA_SYNTH STREQUAL "espeak")
  message(FATAL_ERROR "VOCENTRA_SYNTH=espeak, but espeak-ng was not found")
else()
  message(STATUS "espeak-ng not found: no synthesizer, no voices")
  target_sources(vc_platform_synth PRIVATE synth_none.cpp)
endif()
