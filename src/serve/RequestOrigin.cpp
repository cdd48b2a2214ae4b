/*
 * Decides whether a request may be answered, from its Host, Origin and Sec-Fetch-Site headers. The
 * constructor works out once, from the bound address and port, the page's URL and the lowercased
 * Host values to accept; Check then compares each request with them and changes nothing.
 */
#include "serve/RequestOrigin.h"

#include <algorithm>
#include <cctype>

#include "serve/RequestRefused.h"

namespace dft {

namespace {

// Only A to Z change, whatever the locale.
std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return lowered;
}

bool IsLoopback(const std::string& address) { return address == "::1" || address.starts_with("127."); }

// An address as a Host header writes it: IPv6 in brackets.
std::string HostForm(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

// Whether the name is an address literal (dotted IPv4 or bracketed IPv6),
// which no other site can point at us as DNS rebinding points a name.
bool IsAddressLiteral(std::string_view name) {
  // Only the characters are looked at; the address is not parsed.
  if (name.size() > 2 && name.front() == '[' && name.back() == ']')
    return std::all_of(name.begin() + 1, name.end() - 1,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; });
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

} // namespace

AllowedSources::AllowedSources(const std::string& address, int port) : port_(std::to_string(port)) {
  anyAddress_ = address == "0.0.0.0" || address == "::";
  // An any-address is nothing a browser can be sent to, so the printed URL shows the loopback
  // address of the same family.
  const std::string shown = anyAddress_ ? (address == "::" ? "[::1]" : "127.0.0.1") : HostForm(address);
  url_ = "http://" + shown + ":" + port_ + "/";
  hosts_.push_back(Lowered(shown) + ":" + port_);
  if (IsLoopback(address) || anyAddress_) hosts_.push_back("localhost:" + port_);
  if (port == 80) {
    const std::size_t count = hosts_.size();
    for (std::size_t at = 0; at < count; ++at)
      hosts_.push_back(hosts_[at].substr(0, hosts_[at].rfind(':')));
  }
}

bool AllowedSources::HostAllowed(std::string_view host) const {
  const std::string lowered = Lowered(host);
  if (std::find(hosts_.begin(), hosts_.end(), lowered) != hosts_.end()) return true;
  if (!anyAddress_) return false;
  // The last colon is the port's, as a bracketed IPv6 address holds colons of its own.
  const std::size_t colon = lowered.rfind(':');
  return colon != std::string::npos && lowered.substr(colon + 1) == port_ &&
         IsAddressLiteral(std::string_view(lowered).substr(0, colon));
}

void AllowedSources::Check(const RequestSource& source) const {
  if (!HostAllowed(source.Host)) throw RequestRefused(403, "this server answers only requests addressed to " + url_);
  // Host has passed by now, so it can stand as the measure for Origin. An absent Origin passes;
  // "null" does not.
  if (!source.Origin.empty() && Lowered(source.Origin) != "http://" + Lowered(source.Host))
    throw RequestRefused(403, "this server answers no requests from another site's page");
  // "none" is what a browser sends when the user opens the address directly; "same-site" and
  // "cross-site" are refused.
  if (!source.FetchSite.empty() && source.FetchSite != "same-origin" && source.FetchSite != "none")
    throw RequestRefused(403, "this server answers no requests from another site's page");
}

} // namespace dft
