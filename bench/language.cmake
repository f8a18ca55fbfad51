vc_bench(language_bench ${CMAKE_CURRENT_LIST_DIR}/language_bench.cpp DEPS vc_language)
