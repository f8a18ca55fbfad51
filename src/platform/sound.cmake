# Sound output (see sound.h): one mixer, the default device through RtAudio, a null backend without one.
vc_library(vc_platform_sound SOURCES sound.cpp sound_rtaudio.cpp DEPS vc_platform vc_base PKG rtaudio alsa)
