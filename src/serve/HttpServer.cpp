#include <httplib.h>

#include "serve/Serve.h"
#include "serve/ServedContainers.h"
#include "serve/Site.h"

namespace dft {

namespace {

// The most bytes of a request's body the server takes: it answers GET and
// HEAD only, whose requests carry none.
constexpr std::size_t BodyLimit = 4096;

// The headers every answer carries, the server's own error pages too.
httplib::Headers SafetyHeaders() {
  return {{"X-Content-Type-Options", "nosniff"}, {"Content-Security-Policy", EntryPolicy},
          {"Referrer-Policy", "no-referrer"},    {"Cross-Origin-Resource-Policy", "same-origin"},
          {"X-Frame-Options", "DENY"},           {"Cache-Control", "no-store"}};
}

Incoming IncomingOf(const httplib::Request& request) {
  return {.Method = request.method,
          .Target = request.target,
          .Host = request.get_header_value("Host"),
          .Origin = request.get_header_value("Origin"),
          .FetchSite = request.get_header_value("Sec-Fetch-Site"),
          .FetchDest = request.get_header_value("Sec-Fetch-Dest"),
          .Range = request.get_header_value("Range")};
}

// A client that went away ends the reading of the entry it asked for.
class ClientGone : public Error {
public:
  ClientGone() : Error("gone", "the client went away") {}
};

// The library hands its handlers the request as const, though it is its
// own object; what it would do with these parts is for the routes alone.
void LeaveToTheRoutes(const httplib::Request& request) {
  auto& own = const_cast<httplib::Request&>(request);
  own.ranges.clear();
  own.headers.erase("Accept-Encoding");
}

void Send(Reply&& reply, httplib::Response& response) {
  response.status = reply.Status;
  response.headers.erase("Content-Security-Policy");
  response.set_header("Content-Security-Policy", reply.Policy);
  for (const auto& [name, value] : reply.Headers)
    response.set_header(name, value);
  if (!reply.Produce || reply.Length == 0) {
    response.set_content(reply.Body, reply.ContentType);
    return;
  }
  auto produce = std::move(reply.Produce);
  // Every byte goes out in the provider's first call; a failure met on the
  // way cuts the answer short, which the client sees as one.
  auto provide = [produce](httplib::DataSink& sink) {
    try {
      produce([&](std::span<const char> piece) {
        if (!sink.write(piece.data(), piece.size())) throw ClientGone();
      });
      return true;
    } catch (const Error&) {
      return false;
    }
  };
  if (reply.Length) {
    response.set_content_provider(static_cast<std::size_t>(*reply.Length), reply.ContentType,
                                  [provide](std::size_t, std::size_t, httplib::DataSink& sink) { return provide(sink); });
  } else {
    response.set_chunked_content_provider(reply.ContentType, [provide](std::size_t, httplib::DataSink& sink) {
      if (!provide(sink)) return false;
      sink.done();
      return true;
    });
  }
}

} // namespace

bool ServesPages() { return true; }

void Serve(const ServeSettings& settings, const std::function<void(const std::string& url)>& started) {
  ServedContainers containers(settings.Containers, settings.Format);
  httplib::Server server;
  server.set_default_headers(SafetyHeaders());
  // No route takes a body: the library would read one of any size into
  // memory before a route could refuse the request, another site's page's
  // too. One announced larger than this is answered 413, its bytes passed over unkept.
  server.set_payload_max_length(BodyLimit);
  // The library's own options would let another process listen at the same
  // port (SO_REUSEPORT) and take requests meant for this one; only the
  // port's reuse right after a server ended is wanted.
  server.set_socket_options([](socket_t socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  const int port = settings.Port == 0 ? server.bind_to_any_port(settings.Address) : settings.Port;
  if (port < 0 || (settings.Port != 0 && !server.bind_to_port(settings.Address, settings.Port)))
    throw Error("io", "serve: cannot listen at " + settings.Address + " port " + std::to_string(settings.Port) +
                          ": the address is not this machine's, or the port is taken");
  Site site(containers, AllowedSources(settings.Address, port));
  // The routes answer ranges themselves: the library's own handling would
  // apply them a second time. And nothing is compressed: over loopback it
  // only costs time, seconds for the listing of a large container.
  server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
    LeaveToTheRoutes(request);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  const auto answer = [&site](const httplib::Request& request, httplib::Response& response) {
    Send(site.Answer(IncomingOf(request)), response);
  };
  server.Get(".*", answer).Post(".*", answer).Put(".*", answer).Delete(".*", answer).Patch(".*", answer).Options(".*", answer);
  // What the library answers before any route: a malformed request line or
  // header; a Range header it cannot parse, which the routes answer after
  // all (a malformed one is 400 there, one of another unit is ignored).
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([&answer](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty() || response.content_length_ > 0) return httplib::Server::HandlerResponse::Unhandled;
        if (response.status == 416) {
          LeaveToTheRoutes(request);
          answer(request, response);
          return httplib::Server::HandlerResponse::Handled;
        }
        response.set_content(response.status == 400 ? "a malformed request\n" : "the request cannot be answered\n",
                             "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
      }));
  started(site.Sources().Url());
  server.listen_after_bind();
}

} // namespace dft
