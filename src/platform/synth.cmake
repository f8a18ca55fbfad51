# The speech synthesizer (see synth.h). espeak-ng on Linux, synthesized into memory and played
# through vc_platform_sound.
vc_library(vc_platform_synth SOURCES ${CMAKE_CURRENT_LIST_DIR}/synth.cpp ${CMAKE_CURRENT_LIST_DIR}/synth_none.cpp
  DEPS vc_platform)
