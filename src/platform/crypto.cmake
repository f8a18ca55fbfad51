# Hashes, ciphers and signatures through OpenSSL's libcrypto, required: no stand-in may pretend to check.
vc_library(vc_platform_crypto SOURCES crypto_openssl.cpp PKG libcrypto)
