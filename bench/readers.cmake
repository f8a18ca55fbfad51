# The readers of files users share over hostile inputs of growing size, and the custom pad page
# editor on the two pages that once froze it; exits 1 when a reader grows faster than its input.
vc_bench(readers_bench ${CMAKE_CURRENT_LIST_DIR}/readers_bench.cpp
  DEPS vc_pads vc_sampler vc_vdjfiles vc_language vc_ui_headless)
