vc_library(vc_platform_zip SOURCES zip_libarchive.cpp DEPS vc_platform PKG libarchive)
