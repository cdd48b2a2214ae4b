// Drives dft serve's routes, without the HTTP server, on any container and
// any request: a byte that chooses the format (detected, arch01, bndl,
// bank), then the request's target, Range header and Host header, a line
// each, then the container's bytes. The request is answered as given, then
// every preview, the bytes and the zip of the first entries. Whatever the
// bytes, an answer has a status of the server's own, JSON answers parse,
// and a download holds exactly the bytes the library reads, as many as it
// announced.
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "serve/ServedContainers.h"
#include "serve/Site.h"
#include "support/FuzzSandbox.h"

namespace {

const std::set<int> Statuses = {200, 206, 400, 403, 404, 405, 413, 415, 416, 500};

std::string_view Line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

// The bytes of an answer, produced when it is produced in pieces.
std::string Body(dft::Reply& reply) {
  if (!reply.Produce) return reply.Body;
  std::string body;
  try {
    reply.Produce([&](std::span<const char> piece) { body.append(piece.data(), piece.size()); });
  } catch (const dft::Error&) {
    return body; // a container that can no longer be read cuts the answer short
  }
  if (reply.Length && *reply.Length != body.size()) FuzzFinding("an answer holds another number of bytes than it announced");
  return body;
}

void Check(dft::Site& site, dft::ServedContainers& containers, const dft::Incoming& request) {
  dft::Reply reply = site.Answer(request);
  if (!Statuses.contains(reply.Status)) FuzzFinding("a status the server does not give");
  if (reply.Policy == nullptr) FuzzFinding("an answer without a content security policy");
  const std::string body = Body(reply);
  if (reply.ContentType == "application/json" && !nlohmann::json::accept(body)) FuzzFinding("an answer that is not JSON");
  if (reply.Status != 200 || !request.Target.starts_with("/api/raw?c=0&e=") || !request.Range.empty()) return;
  // A download is the entry's bytes as the library reads them.
  dft::Container& container = containers.At(0).Opened();
  const std::uint64_t index = std::stoull(request.Target.substr(15));
  std::string read;
  container.ReadInPieces(container.Entries()[index],
                         [&](std::span<const char> piece) { read.append(piece.data(), piece.size()); });
  if (read != body) FuzzFinding("a download differs from the entry's bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::optional<dft::ContainerFormat> formats[] = {std::nullopt, dft::ContainerFormat::Arch01, dft::ContainerFormat::Bundle,
                                                         dft::ContainerFormat::Bank};
  const auto format = formats[data[0] % 4];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string target(Line(rest)), range(Line(rest)), host(Line(rest));
  const FuzzSandbox sandbox("container", reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
  {
    dft::ServedContainers containers({sandbox.ContainerPath()}, format);
    dft::Site site(containers, dft::AllowedSources("127.0.0.1", 8080));
    const std::string here = "127.0.0.1:8080";
    Check(site, containers, {.Method = "GET", .Target = target, .Host = host.empty() ? here : host, .Range = range});
    for (const char* route : {"/api/containers", "/api/entries?c=0", "/api/zip?c=0", "/api/verdicts?c=0"})
      Check(site, containers, {.Method = "GET", .Target = route, .Host = here});
    for (int entry = 0; entry < 4; ++entry) {
      for (const char* route : {"entry", "text", "hex", "image", "waveform", "raw", "sound"}) {
        const std::string at = "/api/" + std::string(route) + "?c=0&e=" + std::to_string(entry);
        Check(site, containers, {.Method = "GET", .Target = at, .Host = here});
        Check(site, containers, {.Method = "GET", .Target = at + "&offset=3", .Host = here, .Range = range});
      }
    }
  }
  sandbox.RequireOnlyOutputWritten();
  return 0;
}
