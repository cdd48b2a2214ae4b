/*
 * Takes a request from its headers to its reply. Answer first has the request's source checked,
 * then Routed checks the method, parses the target and calls the route for its path. Refusals and
 * failures travel up as exceptions, and Answer turns them into plain text replies with a status.
 */
#include "serve/Site.h"

#include <functional>
#include <map>
#include <new>

#include "serve/RequestRefused.h"
#include "serve/Routes.h"

namespace dft {

namespace {

Reply ErrorReply(int status, const std::string& words) { return {.Status = status, .Body = words + "\n"}; }

Reply Routed(ServedContainers& containers, const Incoming& request) {
  if (request.Method != "GET" && request.Method != "HEAD") throw RequestRefused(405, "this server takes GET and HEAD only");
  const RequestTarget target = ParseTarget(request.Target);
  // The page's own files come first; a path that is none of them goes on to the table.
  if (std::optional<Reply> page = PageReply(target.Path)) return std::move(*page);
  using Route = std::function<Reply()>;
  // The routes capture this call's locals by reference, so they must run before it returns. Paths
  // are matched whole and after decoding: "/api/%74ext" finds "/api/text", while "/api/text/" ends
  // as 404.
  const std::map<std::string, Route, std::less<>> routes = {
      {"/api/containers", [&] { return ContainersReply(containers); }},
      {"/api/entries", [&] { return EntriesReply(containers, target); }},
      {"/api/select", [&] { return SelectReply(containers, target); }},
      {"/api/verdicts", [&] { return VerdictsReply(containers, target); }},
      {"/api/entry", [&] { return EntryReply(containers, target); }},
      {"/api/text", [&] { return TextReply(containers, target); }},
      {"/api/hex", [&] { return HexReply(containers, target); }},
      {"/api/image", [&] { return ImageReply(containers, target, request.FetchDest); }},
      {"/api/waveform", [&] { return WaveformReply(containers, target); }},
      {"/api/raw", [&] { return RawReply(containers, target, request.Range); }},
      {"/api/sound", [&] { return SoundReply(containers, target, request.Range); }},
      {"/api/zip", [&] { return ZipReply(containers, target); }},
  };
  const auto route = routes.find(target.Path);
  if (route == routes.end()) throw RequestRefused(404, "nothing is served at this path");
  return route->second();
}

} // namespace

// The guard of every request: whatever a request meets ends as its answer,
// and the server goes on.
Reply Site::Answer(const Incoming& request) {
  // RequestRefused is itself an Error, so its handler must stand before the one for Error, or
  // refusals would be answered with 500.
  try {
    // Checked before the method and target are looked at, so a request from elsewhere gets 403
    // whatever it asks for.
    sources_.Check({.Host = request.Host, .Origin = request.Origin, .FetchSite = request.FetchSite});
    return Routed(containers_, request);
  } catch (const RequestRefused& refused) {
    Reply reply = ErrorReply(refused.Status(), refused.what());
    // HTTP requires a 405 answer to name the methods that are allowed.
    if (refused.Status() == 405) reply.Headers.emplace_back("Allow", "GET, HEAD");
    return reply;
  } catch (const NotFound& missing) {
    return ErrorReply(404, missing.what());
  } catch (const Error& failure) {
    return ErrorReply(500, failure.what());
  } catch (const std::bad_alloc&) {
    return ErrorReply(500, "out of memory");
  }
}

} // namespace dft
