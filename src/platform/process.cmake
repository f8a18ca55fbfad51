vc_library(vc_platform_process SOURCES process_posix.cpp DEPS vc_platform)
