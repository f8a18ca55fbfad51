#pragma once
// One self-signed certificate for 127.0.0.1 a test program, made on first use: the server context
// for LocalServer's HTTPS, and the file the client trusts.
#include <openssl/ssl.h>

#include <cstdlib>
#include <string>

#include "temp_dir.h"

namespace vc::test {

class LocalTls {
 public:
  static LocalTls& Get() {
    static LocalTls tls;
    return tls;
  }
  SSL_CTX* ctx() const { return ctx_; }  // nullptr when the certificate could not be made
  std::string ca_file() const { return dir_ / "cert.pem"; }

 private:
  LocalTls() {
    const std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        dir_ / "key.pem" + " -out " + dir_ / "cert.pem" + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(ctx_, (dir_ / "cert.pem").c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(ctx_, (dir_ / "key.pem").c_str(), SSL_FILETYPE_PEM);
  }
  TempDir dir_;
  SSL_CTX* ctx_ = nullptr;
};

}  // namespace vc::test
