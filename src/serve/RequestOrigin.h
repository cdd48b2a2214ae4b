#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dft {

// The headers that tell where a request comes from.
struct RequestSource {
  std::string Host;      // the Host header
  std::string Origin;    // the Origin header, when the browser sent one
  std::string FetchSite; // Sec-Fetch-Site, when the browser sent one
};

// Which requests the server takes: those addressed to it by the address it
// is bound to (or, for a loopback address, by "localhost"), and not sent by
// another site's page. A page elsewhere may make the browser request the
// server's address (a link, an image, a form) or point a name of its own at
// the address (DNS rebinding); the first carries that site in Origin or
// Sec-Fetch-Site, the second its own name in Host.
class AllowedSources {
public:
  // address as bound ("127.0.0.1", "::1", "0.0.0.0", ...), port as listened
  // on.
  AllowedSources(const std::string& address, int port);

  // Raises RequestRefused 403, saying why, for a request from elsewhere.
  void Check(const RequestSource& source) const;

  // The page's address, as printed: "http://127.0.0.1:8080/".
  const std::string& Url() const { return url_; }

private:
  bool HostAllowed(std::string_view host) const;

  std::vector<std::string> hosts_; // "127.0.0.1:8080", "localhost:8080"
  std::string port_;
  bool anyAddress_ = false; // bound to every address: any address literal of the port is taken
  std::string url_;
};

} // namespace dft
