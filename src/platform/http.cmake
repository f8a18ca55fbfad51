vc_library(vc_platform_http SOURCES http_curl.cpp DEPS vc_platform PKG libcurl)
