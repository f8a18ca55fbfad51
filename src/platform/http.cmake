# HTTPS requests through libcurl, required (the update check and the downloads need it).
vc_library(vc_platform_http SOURCES http_curl.cpp DEPS vc_platform PKG libcurl)
