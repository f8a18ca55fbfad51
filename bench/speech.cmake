# Speak to the first audio sample handed to the sound output, through the real synthesizer; and
# what the test hooks cost on the way.
vc_bench(speech_bench ${CMAKE_CURRENT_LIST_DIR}/speech_bench.cpp DEPS vc_speech COUNTERS median_us)
