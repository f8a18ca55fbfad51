# Regular expressions through PCRE2, required.
vc_library(vc_platform_regex SOURCES regex_pcre2.cpp PKG libpcre2-8)
