// Exchanges through real proxies on loopback (danted, microsocks, tinyproxy)
// and through a scripted proxy for refusals and NTLM.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/loopback_server.h"
#include "support/nginx_server.h"
#include "support/proxy_servers.h"
#include "support/test_bytes.h"
#include "support/test_http_client.h"
#include "support/test_pki.h"

namespace orvelan {
namespace {

template <class Base>
class Client : public RecordedClient<Base> {
 public:
  Client() : RecordedClient<Base>(10) {}
  void Firewall(int type, int port, const std::string& user = "", const std::string& password = "") {
    for (const std::string& s : {"FirewallType=" + std::to_string(type), std::string("FirewallHost=127.0.0.1"),
                                 "FirewallPort=" + std::to_string(port), "FirewallUser=" + user,
                                 "FirewallPassword=" + password}) {
      this->Set(s);
    }
  }
  void Proxy(int port, const std::string& user = "", const std::string& password = "") {
    this->Set("ProxyServer=127.0.0.1");
    this->Set("ProxyPort=" + std::to_string(port));
    if (!user.empty()) this->Set("ProxyUser=" + user);
    if (!password.empty()) this->Set("ProxyPassword=" + password);
  }
};
using HttpViaProxy = Client<HttpClient>;

// Answers every request with its own body, keeping the connection while the
// client does.
LoopbackServer::Script Echo() {
  return [](int fd) {
    for (;;) {
      const std::string request = LoopbackServer::ReadRequest(fd);
      if (request.empty()) return;
      const std::string body = request.substr(request.find("\r\n\r\n") + 4);
      LoopbackServer::WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/x-ofx\r\nContent-Length: " +
                                       std::to_string(body.size()) + "\r\n\r\n" + body);
      if (request.find("Connection: close") != std::string::npos) return;
    }
  };
}

// An OFX-sized request body: printable, longer than one 16 KB send piece.
std::string OfxBody() {
  std::string body = "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX>";
  for (char c : test::LcgBytes(7, 24000)) body += static_cast<char>('A' + (static_cast<unsigned char>(c) % 26));
  return body + "</OFX>\r\n";
}

std::string Url(int port, const std::string& host = "127.0.0.1") {
  return "http://" + host + ":" + std::to_string(port) + "/ofx";
}

const char kNtlmUser[] = "CORP\\joe";
const char kNtlmPassword[] = "s3cret";
const char kNtlmAccepted[] = "authenticate domain=CORP user=joe ok=1";

std::unique_ptr<ProxyServer> NtlmProxy() {
  return ProxyServer::Scripted({"--ntlm", "--user", kNtlmUser, "--password", kNtlmPassword});
}

TEST(ProxyTunnelTest, OfxPostGoesThroughEveryFirewallType) {
  LoopbackServer origin(Echo());
  const struct {
    const char* name;
    int type;
    std::function<std::unique_ptr<ProxyServer>()> start;
    const char* user;
    const char* password;
    const char* logged;  // what the proxy's log must show, if anything
  } cases[] = {
      {"CONNECT via tinyproxy", 1, [] { return ProxyServer::Tinyproxy(false); }, "", "", nullptr},
      {"CONNECT with Basic via tinyproxy", 1, [] { return ProxyServer::Tinyproxy(true); }, "proxyuser", "proxypass",
       nullptr},
      {"SOCKS 4 via danted", 2, [] { return ProxyServer::Dante(1); }, "joe", "", nullptr},
      {"SOCKS 5 via danted", 3, [] { return ProxyServer::Dante(1); }, "", "", nullptr},
      {"SOCKS 5 with password via microsocks", 3, [] { return ProxyServer::Microsocks("sockuser", "sockpass"); },
       "sockuser", "sockpass", nullptr},
      {"CONNECT with NTLM", 4, NtlmProxy, kNtlmUser, kNtlmPassword, kNtlmAccepted},
      {"CONNECT with Negotiate", 5, NtlmProxy, kNtlmUser, kNtlmPassword, kNtlmAccepted},
  };
  const std::string body = OfxBody();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto proxy = c.start();
    ORVELAN_REQUIRE_PROXY(proxy);
    HttpViaProxy client;
    client.Firewall(c.type, proxy->port(), c.user, c.password);
    ASSERT_EQ(client.Post(Url(origin.port()), body), 0) << client.GetLastError() << "\n" << proxy->Log();
    EXPECT_TRUE(client.Body() == body);
    EXPECT_TRUE(client.events.Saw("Status(Firewall connection complete.,0)"));
    if (c.logged != nullptr) {
      EXPECT_NE(proxy->Log().find(c.logged), std::string::npos) << proxy->Log();
    }
  }
}

// Basic gets no second attempt; ProxySSL 3 makes the HTTP client open a
// CONNECT tunnel itself, configured from the proxy settings.
TEST(ProxyTunnelTest, PlainProxyAndProxySslTunnelThroughTinyproxy) {
  LoopbackServer origin(Echo());
  const std::string body = OfxBody();
  for (bool basic : {false, true}) {
    SCOPED_TRACE(basic ? "Basic" : "no credentials");
    auto proxy = ProxyServer::Tinyproxy(basic);
    ORVELAN_REQUIRE_PROXY(proxy);
    HttpViaProxy client;
    client.Proxy(proxy->port(), basic ? "proxyuser" : "", basic ? "proxypass" : "");
    if (basic) {
      EXPECT_EQ(client.Get("ProxyAuthorization"), "Basic cHJveHl1c2VyOnByb3h5cGFzcw==");
    }
    ASSERT_EQ(client.Post(Url(origin.port()), body), 0) << client.GetLastError() << "\n" << proxy->Log();
    EXPECT_TRUE(client.Body() == body);
    if (!basic) continue;
    client.Set("ProxyPassword=wrong");
    EXPECT_EQ(client.Post(Url(origin.port()), body), 151);

    HttpViaProxy tunnel;
    tunnel.Proxy(proxy->port(), "proxyuser", "proxypass");
    tunnel.Set("ProxySSL=3");
    ASSERT_EQ(tunnel.Post(Url(origin.port()), body), 0) << tunnel.GetLastError() << "\n" << proxy->Log();
    EXPECT_TRUE(tunnel.Body() == body);
    EXPECT_EQ(tunnel.Get("FirewallType"), "1");
    EXPECT_EQ(tunnel.Get("FirewallPort"), std::to_string(proxy->port()));
    tunnel.Set("ProxySSL=0");  // plain proxying again: the tunnel goes
    tunnel.Disconnect(0);
    ASSERT_EQ(tunnel.Post(Url(origin.port()), body), 0) << tunnel.GetLastError();
    EXPECT_EQ(tunnel.Get("FirewallType"), "0");
    tunnel.Set("ProxySSL=3");
    tunnel.Set("ProxyAuthScheme=1");
    tunnel.Set("ProxyUser=proxyuser");
    tunnel.Disconnect(0);
    EXPECT_EQ(tunnel.Post(Url(origin.port()), body), 153);
    EXPECT_STREQ(tunnel.GetLastError(), "Unknown proxy authentication scheme.");
  }
}

// TLS runs inside the tunnel, to the server named in the URL.
TEST(ProxyTunnelTest, TlsThroughConnectAndSocks) {
  ORVELAN_REQUIRE_NGINX(nginx);
  const struct {
    const char* name;
    std::function<std::unique_ptr<ProxyServer>()> start;
    int type;
  } cases[] = {
      {"CONNECT", [] { return ProxyServer::Tinyproxy(false); }, 1},
      {"SOCKS 5", [] { return ProxyServer::Dante(1); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto proxy = c.start();
    ORVELAN_REQUIRE_PROXY(proxy);
    Client<HttpsClient> client;
    client.Set("OpenSSLCAFile=" + TestPki::Get().Path("ca.pem"));
    client.Firewall(c.type, proxy->port());
    const std::string url = "https://localhost:" + std::to_string(nginx->https_port) + "/post4k";
    ASSERT_EQ(client.Post(url, "<OFX/>"), 0) << client.GetLastError() << proxy->Log();
    EXPECT_EQ(client.Body(), std::string(4096, 'r'));
  }
}

TEST(ProxyTunnelTest, RefusalsGiveCode118AndTheirTexts) {
  LoopbackServer origin(Echo());
  const struct {
    const char* name;
    int type;
    std::vector<std::string> proxy_arguments;
    std::string host;
    int target_port;  // 0: the echo server
    const char* text;
  } cases[] = {
      {"CONNECT 403", 1, {}, "refuse403.test", 0, "Firewall error. HTTP/1.0 403 Refused by script."},
      {"proxy closes without a reply", 1, {}, "close.test", 0,
       "Firewall host disconnected before the tunnel was open."},
      {"NTLM CONNECT 403", 4, {"--ntlm"}, "refuse403.test", 0, "Firewall error: 403 Refused by script"},
      {"SOCKS 4 code 91", 2, {}, "127.0.0.1", 9091, "firewall request rejected or failed"},
      {"SOCKS 4 code 92", 2, {}, "127.0.0.1", 9092, "firewall request rejected because identd is not available"},
      {"SOCKS 4 code 93", 2, {}, "127.0.0.1", 9093,
       "firewall request rejected because identd reports different user"},
      {"SOCKS 5 REP 5", 3, {}, "127.0.0.1", 9005, "connection refused"},
      {"SOCKS 5 REP 1", 3, {}, "127.0.0.1", 9001, "general SOCKS server failure"},
      {"SOCKS 5 no method", 3, {"--socks5-method", "255"}, "127.0.0.1", 0,
       "no acceptable firewall authentication methods"},
      {"SOCKS 5 bad password", 3, {"--user", "u"}, "127.0.0.1", 0, "firewall authentication failed: 1"},
      {"NTLM challenge with a bad signature", 4, {"--ntlm", "--user", "u", "--password", "p"}, "badsig.test", 0,
       "Could not process server's NTLM authentication token: invalid signature."},
      {"NTLM second 407", 4, {"--ntlm", "--user", "u", "--password", "other"}, "127.0.0.1", 0,
       "Firewall error: 407 Proxy Authentication Required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto proxy = ProxyServer::Scripted(c.proxy_arguments);
    ORVELAN_REQUIRE_PROXY(proxy);
    HttpViaProxy client;
    client.Firewall(c.type, proxy->port(), "u", "p");
    EXPECT_EQ(client.Post(Url(c.target_port != 0 ? c.target_port : origin.port(), c.host), "<OFX/>"), 118)
        << proxy->Log();
    EXPECT_STREQ(client.GetLastError(), c.text);
    EXPECT_FALSE(client.IsConnected());
  }
}

// danted refuses by its own rules: a blocked port, and a port where nothing listens.
TEST(ProxyTunnelTest, DanteRefusals) {
  const int blocked = UnusedPort();
  auto proxy = ProxyServer::Dante(blocked);
  ORVELAN_REQUIRE_PROXY(proxy);
  const struct {
    int type;
    int port;
    const char* text;
  } cases[] = {
      {3, blocked, "connection not allowed by ruleset"},
      {2, blocked, "firewall request rejected or failed"},
      {3, UnusedPort(), "connection refused"},
  };
  for (const auto& c : cases) {
    HttpViaProxy client;
    client.Firewall(c.type, proxy->port());
    EXPECT_EQ(client.Post(Url(c.port), "<OFX/>"), 118);
    EXPECT_STREQ(client.GetLastError(), c.text);
  }
}

// Plain proxying with NTLM: Negotiate without the body, the challenge, then
// the Authenticate message with the body over the same connection.
TEST(ProxyTunnelTest, NtlmProxyGetsOneRetry) {
  LoopbackServer origin(Echo());
  const struct {
    const char* name;
    const char* password;
    std::string host;
    int rc;
    const char* logged;
  } cases[] = {
      {"right password", kNtlmPassword, "127.0.0.1", 0, kNtlmAccepted},
      {"wrong password: a second 407 ends it", "wrong", "127.0.0.1", 151, "authenticate domain=CORP user=joe ok=0"},
      {"bad challenge: the retry goes without header", kNtlmPassword, "badsig.test", 151, nullptr},
  };
  const std::string body = OfxBody();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto proxy = NtlmProxy();
    ORVELAN_REQUIRE_PROXY(proxy);
    HttpViaProxy client;
    client.Set("ProxyAuthScheme=4");
    EXPECT_EQ(client.Get("KeepAlive"), "True");
    client.Proxy(proxy->port(), kNtlmUser, c.password);
    EXPECT_EQ(client.Get("ProxyAuthorization").substr(0, 5), "NTLM ");
    EXPECT_EQ(client.Post(Url(origin.port(), c.host), body), c.rc) << client.GetLastError() << proxy->Log();
    if (c.rc == 0) {
      EXPECT_TRUE(client.Body() == body);
    } else {
      EXPECT_STREQ(client.GetLastError(), "HTTP protocol error. 407 Proxy Authentication Required.");
    }
    const std::string log = proxy->Log();
    if (c.logged != nullptr) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    const std::string request = "POST " + Url(origin.port(), c.host);
    EXPECT_NE(log.find(request + " body=0 proxy-authorization=NTLM "), std::string::npos) << log;
    const std::string second = request + " body=" + std::to_string(body.size()) + " proxy-authorization=";
    EXPECT_NE(log.find(second + (c.logged == nullptr ? "\n" : "NTLM ")), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace orvelan
