// Exchanges through real proxies on loopback (danted, microsocks, tinyproxy)
// and through a scripted proxy for refusals and NTLM.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "http/http_client.h"
#include "http/https_client.h"
#include "support/loopback_server.h"
#include "support/nginx_server.h"
#include "support/proxy_servers.h"
#include "support/test_http_client.h"
#include "support/test_bytes.h"
#include "support/test_pki.h"

namespace orvelan {
namespace {

class Client : public TestHttpClient {
 public:
  Client() : TestHttpClient(10) {}
  int Post(const std::string& url, const std::string& body) {
    SetContentType("application/x-ofx");
    SetPostData(body.data(), static_cast<int32_t>(body.size()));
    return PostToURL(url.c_str());
  }
  void Firewall(int type, int port, const std::string& user = "", const std::string& password = "") {
    Set("FirewallType=" + std::to_string(type));
    Set("FirewallHost=127.0.0.1");
    Set("FirewallPort=" + std::to_string(port));
    Set("FirewallUser=" + user);
    Set("FirewallPassword=" + password);
  }
};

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

struct ProxyCase {
  const char* name;
  int type;
  std::function<std::unique_ptr<ProxyServer>()> start;
  const char* user;
  const char* password;
  const char* logged;  // what the proxy's log must show, if anything
};

const char kNtlmUser[] = "CORP\\joe";
const char kNtlmPassword[] = "s3cret";

std::unique_ptr<ProxyServer> NtlmProxy() {
  return ProxyServer::Scripted({"--ntlm", "--user", kNtlmUser, "--password", kNtlmPassword});
}

TEST(ProxyTunnelTest, OfxPostGoesThroughEveryFirewallType) {
  LoopbackServer origin(Echo());
  const ProxyCase cases[] = {
      {"CONNECT via tinyproxy", 1, [] { return ProxyServer::Tinyproxy(false); }, "", "", nullptr},
      {"CONNECT with Basic via tinyproxy", 1, [] { return ProxyServer::Tinyproxy(true); }, "proxyuser", "proxypass",
       nullptr},
      {"SOCKS 4 via danted", 2, [] { return ProxyServer::Dante(1); }, "joe", "", nullptr},
      {"SOCKS 5 via danted", 3, [] { return ProxyServer::Dante(1); }, "", "", nullptr},
      {"SOCKS 5 with password via microsocks", 3, [] { return ProxyServer::Microsocks("sockuser", "sockpass"); },
       "sockuser", "sockpass", nullptr},
      {"CONNECT with NTLM", 4, NtlmProxy, kNtlmUser, kNtlmPassword, "authenticate domain=CORP user=joe ok=1"},
      {"CONNECT with Negotiate", 5, NtlmProxy, kNtlmUser, kNtlmPassword, "authenticate domain=CORP user=joe ok=1"},
  };
  const std::string body = OfxBody();
  for (const ProxyCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto proxy = c.start();
    ORVELAN_REQUIRE_PROXY(proxy);
    Client client;
    client.Firewall(c.type, proxy->port(), c.user, c.password);
    ASSERT_EQ(client.Post(Url(origin.port()), body), 0) << client.GetLastError() << "\n" << proxy->Log();
    EXPECT_EQ(client.Body().size(), body.size());
    EXPECT_TRUE(client.Body() == body);
    EXPECT_TRUE(client.events.Saw("Status(Firewall connection complete.,0)"));
    if (c.logged != nullptr) {
      EXPECT_NE(proxy->Log().find(c.logged), std::string::npos) << proxy->Log();
    }
  }
}

TEST(ProxyTunnelTest, PlainProxyWithAndWithoutBasicCredentials) {
  LoopbackServer origin(Echo());
  const std::string body = OfxBody();
  for (bool basic : {false, true}) {
    SCOPED_TRACE(basic ? "Basic" : "no credentials");
    auto proxy = ProxyServer::Tinyproxy(basic);
    ORVELAN_REQUIRE_PROXY(proxy);
    Client client;
    client.Set("ProxyServer=127.0.0.1");
    client.Set("ProxyPort=" + std::to_string(proxy->port()));
    if (basic) {
      client.Set("ProxyUser=proxyuser");
      client.Set("ProxyPassword=proxypass");
      EXPECT_EQ(client.Get("ProxyAuthorization"), "Basic cHJveHl1c2VyOnByb3h5cGFzcw==");
    }
    ASSERT_EQ(client.Post(Url(origin.port()), body), 0) << client.GetLastError() << "\n" << proxy->Log();
    EXPECT_TRUE(client.Body() == body);
    if (basic) {
      // Wrong credentials are not retried: Basic gets no second attempt.
      client.Set("ProxyPassword=wrong");
      EXPECT_EQ(client.Post(Url(origin.port()), body), 151);
    }
  }
}

// ProxySSL 3 makes the HTTP client open the tunnel itself.
TEST(ProxyTunnelTest, ProxySslTunnelIsConfiguredFromTheProxySettings) {
  LoopbackServer origin(Echo());
  auto proxy = ProxyServer::Tinyproxy(true);
  ORVELAN_REQUIRE_PROXY(proxy);
  Client client;
  client.Set("ProxyServer=127.0.0.1");
  client.Set("ProxyPort=" + std::to_string(proxy->port()));
  client.Set("ProxySSL=3");
  client.Set("ProxyUser=proxyuser");
  client.Set("ProxyPassword=proxypass");
  const std::string body = OfxBody();
  ASSERT_EQ(client.Post(Url(origin.port()), body), 0) << client.GetLastError() << "\n" << proxy->Log();
  EXPECT_TRUE(client.Body() == body);
  EXPECT_EQ(client.Get("FirewallType"), "1");
  EXPECT_EQ(client.Get("FirewallPort"), std::to_string(proxy->port()));
  client.Set("ProxySSL=0");  // plain proxying again: the tunnel goes
  client.Disconnect(0);
  ASSERT_EQ(client.Post(Url(origin.port()), body), 0) << client.GetLastError();
  EXPECT_EQ(client.Get("FirewallType"), "0");
  client.Set("ProxySSL=3");
  client.Set("ProxyAuthScheme=1");
  client.Set("ProxyUser=proxyuser");
  client.Disconnect(0);
  EXPECT_EQ(client.Post(Url(origin.port()), body), 153);
  EXPECT_STREQ(client.GetLastError(), "Unknown proxy authentication scheme.");
}

// TLS runs inside the tunnel, to the server named in the URL.
TEST(ProxyTunnelTest, TlsThroughConnectAndSocks) {
  ORVELAN_REQUIRE_NGINX(nginx);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ProxyServer>()> start;
    int type;
  } cases[] = {
      {"CONNECT", [] { return ProxyServer::Tinyproxy(false); }, 1},
      {"SOCKS 5", [] { return ProxyServer::Dante(1); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto proxy = c.start();
    ORVELAN_REQUIRE_PROXY(proxy);
    HttpsClient client;
    client.InitDefaults();
    client.SetTimeout(10);
    const char* out = nullptr;
    client.Config(("OpenSSLCAFile=" + TestPki::Get().Path("ca.pem")).c_str(), out);
    for (const std::string& setting : {"FirewallType=" + std::to_string(c.type), std::string("FirewallHost=127.0.0.1"),
                                      "FirewallPort=" + std::to_string(proxy->port())}) {
      client.Config(setting.c_str(), out);
    }
    client.SetPostData("<OFX/>", 6);
    const std::string url = "https://localhost:" + std::to_string(nginx->https_port) + "/post4k";
    ASSERT_EQ(client.PostToURL(url.c_str()), 0) << client.GetLastError() << proxy->Log();
    EXPECT_EQ(client.TransferredData(), std::string(4096, 'r'));
  }
}

struct RefusalCase {
  const char* name;
  int type;
  std::vector<std::string> proxy_arguments;
  std::string host;
  int target_port;  // 0: the echo server
  const char* text;
};

TEST(ProxyTunnelTest, RefusalsGiveCode118AndTheirTexts) {
  LoopbackServer origin(Echo());
  const RefusalCase cases[] = {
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
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto proxy = ProxyServer::Scripted(c.proxy_arguments);
    ORVELAN_REQUIRE_PROXY(proxy);
    Client client;
    client.Firewall(c.type, proxy->port(), "u", "p");
    const int port = c.target_port != 0 ? c.target_port : origin.port();
    EXPECT_EQ(client.Post(Url(port, c.host), "<OFX/>"), 118) << proxy->Log();
    EXPECT_STREQ(client.GetLastError(), c.text);
    EXPECT_FALSE(client.IsConnected());
  }
}

// danted refuses by its own rules: a blocked port, and a port where nothing listens.
TEST(ProxyTunnelTest, DanteRefusals) {
  const int blocked = UnusedPort();
  auto proxy = ProxyServer::Dante(blocked);
  ORVELAN_REQUIRE_PROXY(proxy);
  struct Case {
    int type;
    int port;
    const char* text;
  } cases[] = {
      {3, blocked, "connection not allowed by ruleset"},
      {2, blocked, "firewall request rejected or failed"},
      {3, UnusedPort(), "connection refused"},
  };
  for (const Case& c : cases) {
    Client client;
    client.Firewall(c.type, proxy->port());
    EXPECT_EQ(client.Post(Url(c.port), "<OFX/>"), 118);
    EXPECT_STREQ(client.GetLastError(), c.text);
  }
}

// Plain proxying with NTLM: Negotiate without the body, the challenge, then
// the Authenticate message with the body over the same connection.
TEST(ProxyTunnelTest, NtlmProxyGetsOneRetry) {
  LoopbackServer origin(Echo());
  struct Case {
    const char* name;
    const char* password;
    std::string host;
    int rc;
    const char* logged;
  } cases[] = {
      {"right password", kNtlmPassword, "127.0.0.1", 0, "authenticate domain=CORP user=joe ok=1"},
      {"wrong password: a second 407 ends it", "wrong", "127.0.0.1", 151, "authenticate domain=CORP user=joe ok=0"},
      {"bad challenge: the retry goes without header", kNtlmPassword, "badsig.test", 151, nullptr},
  };
  const std::string body = OfxBody();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto proxy = NtlmProxy();
    ORVELAN_REQUIRE_PROXY(proxy);
    Client client;
    client.Set("ProxyServer=127.0.0.1");
    client.Set("ProxyPort=" + std::to_string(proxy->port()));
    client.Set("ProxyAuthScheme=4");
    EXPECT_EQ(client.Get("KeepAlive"), "True");
    client.Set(std::string("ProxyUser=") + kNtlmUser);
    client.Set(std::string("ProxyPassword=") + c.password);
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

TEST(ProxyTunnelTest, AuthorizationOnlyWithUserInformation) {
  std::vector<std::string> heads;
  LoopbackServer server([&heads](int fd) {
    const std::string request = LoopbackServer::ReadRequest(fd);
    heads.push_back(request);
    LoopbackServer::WriteAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  });
  Client client;
  const std::string port = std::to_string(server.port());
  ASSERT_EQ(client.Post("http://a:b@127.0.0.1:" + port + "/ofx", "x"), 0);
  EXPECT_EQ(client.Get("Authorization"), "Basic YTpi");
  ASSERT_EQ(client.Post("http://127.0.0.1:" + port + "/ofx", "x"), 0);
  EXPECT_EQ(client.Get("Authorization"), "");
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_NE(heads[0].find("\r\nAuthorization: Basic YTpi\r\n"), std::string::npos);
  EXPECT_EQ(heads[1].find("Authorization"), std::string::npos);
}

TEST(ProxyTunnelTest, FirewallSettings) {
  Client client;
  client.Set("FirewallType=2");
  client.Set("FirewallPort=1081");
  EXPECT_EQ(client.Get("FirewallPort"), "1081");
  client.Set("FirewallType=2");
  EXPECT_EQ(client.Get("FirewallPort"), "1080");
  client.Set("FirewallUser=" + std::string(300, 'u'));
  EXPECT_EQ(client.Get("FirewallUser"), std::string(255, 'u'));
  client.Set("FirewallAutoDetect=true");
  EXPECT_EQ(client.Get("FirewallAutoDetect"), "False");
  client.Set("UseSystemSSPI=true");
  EXPECT_EQ(client.Get("UseSystemSSPI"), "False");
  client.Set("KerberosSPN=HTTP/proxy.corp");
  EXPECT_EQ(client.Get("KerberosSPN"), "HTTP/proxy.corp");
}

}  // namespace
}  // namespace orvelan
