# A decoded VirtualDJ message to the text handed to the synthesizer (recording engine).
vc_bench(dispatch_bench ${CMAKE_CURRENT_LIST_DIR}/dispatch_bench.cpp DEPS vc_link_dispatch COUNTERS median_us p99_us)
