vc_bench(editors_bench ${CMAKE_CURRENT_LIST_DIR}/editors_bench.cpp DEPS vc_app)
