# The editors on a large settings.xml, which bench/make_settings.py writes when VC_BENCH_SETTINGS
# names none.
vc_bench(editors_bench ${CMAKE_CURRENT_LIST_DIR}/editors_bench.cpp DEPS vc_app)
target_compile_definitions(editors_bench PRIVATE VC_BENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
