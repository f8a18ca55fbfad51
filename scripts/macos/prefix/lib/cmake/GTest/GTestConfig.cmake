# Stand-in for the configure check: the targets GoogleTest's own package defines.
foreach(t gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${t})
    add_library(GTest::${t} INTERFACE IMPORTED)
  endif()
endforeach()
set(GTest_FOUND TRUE)
