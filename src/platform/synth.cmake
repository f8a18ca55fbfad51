# The speech synthesizer (see synth.h), synthesizing into memory and played through
# vc_platform_sound: a macOS backend (synth_mac.mm) when the file is there, else espeak-ng when it
# is found, else none (synth_none.cpp: no voices).
vc_library(vc_platform_synth SOURCES synth.cpp DEPS vc_platform vc_platform_sound)
pkg_check_modules(PC_espeak IMPORTED_TARGET espeak-ng)
if(APPLE AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/synth_mac.mm)
  enable_language(OBJCXX)
  target_sources(vc_platform_synth PRIVATE synth_mac.mm)
  target_link_libraries(vc_platform_synth PRIVATE "-framework AppKit")
elseif(PC_espeak_FOUND)
  target_sources(vc_platform_synth PRIVATE synth_espeak.cpp)
  target_link_libraries(vc_platform_synth PUBLIC PkgConfig::PC_espeak)
else()
  message(STATUS "espeak-ng not found: no synthesizer, no voices")
  target_sources(vc_platform_synth PRIVATE synth_none.cpp)
endif()
