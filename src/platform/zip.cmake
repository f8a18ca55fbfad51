# Zip archives through libarchive, required (the sampler's bank packs).
vc_library(vc_platform_zip SOURCES zip_libarchive.cpp DEPS vc_platform PKG libarchive)
