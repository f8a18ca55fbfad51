/*
 * Drives the HTTP client's Get against a LocalServer on loopback whose handler picks a raw reply
 * by the request's first line, then checks the result's ok, status, body and error. A reply with
 * an error status still counts as ok, while a time-out, an oversized body, a refused connection or
 * an untrusted certificate does not. Plain HTTP cases must lift the https-only default first; the
 * TLS case uses a fixture that makes its own certificate and hands the server its context.
 */
#include "platform/http.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <cstdlib>

#include "../support/temp_dir.h"
#include "local_server.h"
#include "platform/fs.h"

namespace vc::platform::http {
namespace {

using test::LocalServer;

Options PlainHttp() {
  Options o;
  o.https_only = false;
  return o;
}

TEST(Http, ReturnsBodyAndStatusAndSendsFixedAgent) {
  LocalServer server([](const std::string& req) {
    if (req.starts_with("GET /start ")) return LocalServer::Reply(302, "moved", "Location: /final\r\n");
    if (req.starts_with("GET /final ")) return LocalServer::Reply(200, "final body");
    return LocalServer::Reply(404, "no such page");
  });

  auto r = Get(server.Url("/start"), PlainHttp());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "final body");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Index 1 is the request that followed the redirect, so the agent must be sent on the second hop
  // too.
  EXPECT_NE(requests[1].find("User-Agent: Mozilla/5.0 Gecko/41.0 Firefox/41.0\r\n"), std::string::npos);

  // An error status still is a reply, with its body.
  r = Get(server.Url("/missing"), PlainHttp());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "no such page");
}

TEST(Http, ServerThatNeverAnswersTimesOut) {
  // The empty reply makes LocalServer hold the connection open, so the client's own 300 ms limit
  // has to end the wait.
  LocalServer server([](const std::string&) { return std::string(); });
  Options o = PlainHttp();
  o.total_timeout_ms = 300;
  auto r = Get(server.Url("/"), o);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.error, "time-out");
}

TEST(Http, BodyOverTheCapIsRefused) {
  // The cap is inclusive: 4194304 bytes pass, and one more is refused with nothing of the body
  // handed back.
  const std::string at_cap(4 * 1024 * 1024, 'x');
  const std::string over = at_cap + "y";
  LocalServer server([&](const std::string& req) {
    if (req.starts_with("GET /at-cap ")) return LocalServer::Reply(200, at_cap);
    if (req.starts_with("GET /declared ")) return LocalServer::Reply(200, over);
    // No length announced: the cap must hold while the body streams in.
    return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + over;
  });
  auto r = Get(server.Url("/at-cap"), PlainHttp());
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body.size(), at_cap.size());
  for (const char* path : {"/declared", "/streamed"}) {
    r = Get(server.Url(path), PlainHttp());
    EXPECT_FALSE(r.ok) << path;
    EXPECT_EQ(r.error, "too large") << path;
    EXPECT_TRUE(r.body.empty()) << path;
  }
}

TEST(Http, RefusesAddressesOutsideItsSchemes) {
  LocalServer server([](const std::string&) { return LocalServer::Reply(200, "plain"); });
  EXPECT_FALSE(Get(server.Url("/")).ok);  // https only by default
  EXPECT_EQ(server.Requests().size(), 0u);
  EXPECT_FALSE(Get("file:///etc/hostname", PlainHttp()).ok);
  EXPECT_FALSE(Get("ftp://127.0.0.1/", PlainHttp()).ok);
}

TEST(Http, ConnectionRefusedIsNoReply) {
  int port;
  {
    // The system picks a free port, and the end of this block closes the listener, so the later
    // connection finds nobody listening there.
    LocalServer closed([](const std::string&) { return std::string(); });
    port = closed.port();
  }
  auto r = Get("http://127.0.0.1:" + std::to_string(port) + "/", PlainHttp());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = vc::test::MakeTempFolder("vc_https_");
    ASSERT_FALSE(dir_.empty());
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        dir_ + "/key.pem -out " + dir_ + "/cert.pem >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ctx_ = SSL_CTX_new(TLS_server_method());
    ASSERT_EQ(SSL_CTX_use_certificate_file(ctx_, (dir_ + "/cert.pem").c_str(), SSL_FILETYPE_PEM), 1);
    ASSERT_EQ(SSL_CTX_use_PrivateKey_file(ctx_, (dir_ + "/key.pem").c_str(), SSL_FILETYPE_PEM), 1);
  }
  // Runs even when an assertion in SetUp failed, hence the null check. The server in the test body
  // is gone by now, so nothing uses the context any more.
  void TearDown() override {
    if (ctx_) SSL_CTX_free(ctx_);
    fs::DeleteTree(dir_);
  }
  std::string dir_;
  SSL_CTX* ctx_ = nullptr;
};

TEST_F(HttpsTest, CertificateIsChecked) {
  LocalServer server(
      [](const std::string& req) {
        if (req.starts_with("GET /to-plain "))
          return LocalServer::Reply(302, "", "Location: http://127.0.0.1:1/\r\n");
        return LocalServer::Reply(200, "secure");
      },
      ctx_);
  Options trusted;
  // The certificate is self-signed and so is its own authority.
  trusted.ca_file = dir_ + "/cert.pem";
  auto r = Get(server.Url("/"), trusted);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, "secure");

  // The same server without its authority trusted.
  r = Get(server.Url("/"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 0);

  // A redirect may not leave HTTPS.
  r = Get(server.Url("/to-plain"), trusted);
  EXPECT_FALSE(r.ok);
}

}  // namespace
}  // namespace vc::platform::http
