vc_library(vc_platform_crypto SOURCES crypto_openssl.cpp PKG libcrypto)
