#pragma once
// One synchronous HTTP GET into memory (libcurl).
#include <cstdint>
#include <string>

namespace vc::platform::http {

struct Options {
  bool https_only = true;  // refuse any address (and redirect) that is not https://
  std::string ca_file;     // extra trusted certificate authority (PEM); "" for the system's own
  long connect_timeout_ms = 5000;
  long total_timeout_ms = 20000;
  int64_t max_body_bytes = 4 * 1024 * 1024;
};

struct Response {
  bool ok = false;  // a reply arrived whole (any status code)
  long status = 0;  // HTTP status code, 0 without a reply
  std::string body;
  std::string error;  // why not ok: refused, time-out, too large, certificate...
};

Response Get(const std::string& url, const Options& options = {});

}  // namespace vc::platform::http
