# The speech synthesizer (see synth.h): espeak-ng on Linux, synthesized into memory and played
# through vc_platform_sound. A macOS backend sits beside synth_espeak.cpp.
vc_library(vc_platform_synth SOURCES synth.cpp synth_espeak.cpp DEPS vc_platform vc_platform_sound PKG espeak-ng)
