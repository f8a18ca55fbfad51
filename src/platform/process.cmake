# Starting programs and listing the running ones: POSIX (Linux and macOS).
vc_library(vc_platform_process SOURCES process_posix.cpp DEPS vc_platform)
