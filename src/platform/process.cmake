# Starting programs and listing the running ones: the POSIX start serves Linux and macOS; the list
# and the raising of an application are each platform's own (AppKit's applications on macOS).
vc_platform_files(process_files process)
vc_library(vc_platform_process SOURCES ${process_files} DEPS vc_platform)
if(APPLE)
  target_link_libraries(vc_platform_process PRIVATE "-framework AppKit")
endif()
