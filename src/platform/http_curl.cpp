/*
 * Fetches an address into memory with one blocking libcurl transfer. Get checks the scheme before
 * it touches libcurl, then sets up a handle of its own and runs it; meanwhile OnData appends each
 * piece to the response body through a Sink on Get's stack. The handle points at that sink and at
 * errbuf, so it is cleaned up before either goes out of scope. A failed transfer hands back an
 * error text and no partial body.
 */
#include <curl/curl.h>

#include <mutex>

#include "platform/fs.h"
#include "platform/http.h"

namespace vc::platform::http {
namespace {

// The agent the update service expects.
constexpr const char* kUserAgent = "Mozilla/5.0 Gecko/41.0 Firefox/41.0";

struct Sink {
  std::string* body;
  int64_t cap;
  bool too_large = false;
};

// The check comes before the append, so the body never grows past cap: with a cap of 10 and 8
// bytes held, a piece of 2 is taken and a piece of 3 is refused whole.
size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  if (static_cast<int64_t>(sink->body->size() + n) > sink->cap) {
    sink->too_large = true;
    return 0;  // makes libcurl stop the transfer
  }
  sink->body->append(data, n);
  return n;
}

// Threads that make their first request together wait here until the one initialisation has
// finished.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

Response Get(const std::string& url, const Options& options) {
  Response r;
  if (options.https_only ? !StartsWithNoCase(url, "https://")
                         : !StartsWithNoCase(url, "https://") && !StartsWithNoCase(url, "http://")) {
    r.error = "address not allowed: " + url;
    return r;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "libcurl could not start";
    return r;
  }
  const char* protocols = options.https_only ? "https" : "http,https";
  Sink sink{&r.body, options.max_body_bytes};
  char errbuf[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  // Without this a redirect could lead an https-only request to plain http.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_file.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, options.ca_file.c_str());
    // Keep the system's authorities trusted beside the extra one.
    if (fs::IsFolder("/etc/ssl/certs")) curl_easy_setopt(curl, CURLOPT_CAPATH, "/etc/ssl/certs");
  }
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.total_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM: safe from any thread
  // Can refuse a reply by its declared length; OnData also counts what really arrives.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  if (rc == CURLE_OK) {
    r.ok = true;
    r.status = status;
    return r;
  }
  // The transfer may have broken off after part of the body came. A refusal by OnData surfaces as
  // a general write error, so the sink's flag is what identifies it.
  r.body.clear();
  r.status = 0;
  if (sink.too_large || rc == CURLE_FILESIZE_EXCEEDED)
    r.error = "too large";
  else if (rc == CURLE_OPERATION_TIMEDOUT)
    r.error = "time-out";
  else
    r.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  return r;
}

}  // namespace vc::platform::http
