# Stand-in for the configure check: the targets Google Benchmark's own package defines.
foreach(t benchmark benchmark_main)
  if(NOT TARGET benchmark::${t})
    add_library(benchmark::${t} INTERFACE IMPORTED)
  endif()
endforeach()
set(benchmark_FOUND TRUE)
