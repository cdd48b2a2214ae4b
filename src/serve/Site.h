#pragma once

#include "serve/Reply.h"
#include "serve/RequestOrigin.h"
#include "serve/ServedContainers.h"

namespace dft {

// Every route of the server, over the containers it was given:
//   /, /app.js, /style.css, /favicon.svg  the page
//   /api/containers                     the containers, with their formats and sizes
//   /api/entries?c=C                    container C's entries: paths, kinds, sizes, the problems its layout shows
//   /api/select?c=C&include=P&exclude=P&icase=1   the entries the patterns take, as extract takes them
//   /api/verdicts?c=C                   what testing found so far
//   /api/entry?c=C&e=E                  entry E's facts and how it is previewed
//   /api/text?c=C&e=E&offset=N          a page of its text, decoded to UTF-8
//   /api/hex?c=C&e=E&offset=N           a page of its bytes in hex
//   /api/image?c=C&e=E                  its bytes as the image they begin as
//   /api/sound?c=C&e=E                  a sound's WAV file, to play
//   /api/waveform?c=C&e=E&points=N      a sound's waveform
//   /api/raw?c=C&e=E                    its bytes, as extraction writes them, to download
//   /api/zip?c=C&include=P&...          the entries a selection takes, as a zip file
// Containers and entries are named by number (their position), never by a
// name that could be taken for a path.
class Site {
public:
  Site(ServedContainers& containers, AllowedSources sources) : containers_(containers), sources_(std::move(sources)) {}

  // Never raises: a failure becomes an error status with its words.
  Reply Answer(const Incoming& request);

  const AllowedSources& Sources() const { return sources_; }

private:
  ServedContainers& containers_;
  AllowedSources sources_;
};

} // namespace dft
