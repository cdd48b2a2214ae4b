#pragma once

#include "serve/Reply.h"
#include "serve/RequestTarget.h"
#include "serve/ServedContainers.h"

namespace dft {

// The routes of Site, each given the decoded target. Each raises
// RequestRefused for a parameter it refuses, and what the library raises.

// Listings, in JSON.
Reply ContainersReply(ServedContainers& containers);
Reply EntriesReply(ServedContainers& containers, const RequestTarget& target);
Reply SelectReply(ServedContainers& containers, const RequestTarget& target);
Reply VerdictsReply(ServedContainers& containers, const RequestTarget& target);
Reply EntryReply(ServedContainers& containers, const RequestTarget& target);

// Previews.
Reply TextReply(ServedContainers& containers, const RequestTarget& target);
Reply HexReply(ServedContainers& containers, const RequestTarget& target);
// An SVG goes only where the browser says it shows an image (fetchDest
// "image", or none said): opened as a page, it is refused.
Reply ImageReply(ServedContainers& containers, const RequestTarget& target, const std::string& fetchDest);
Reply WaveformReply(ServedContainers& containers, const RequestTarget& target);

// Bytes: an entry's, whole or the range asked for, as a download or as a
// sound to play; a selection's as a zip file.
Reply RawReply(ServedContainers& containers, const RequestTarget& target, const std::string& range);
Reply SoundReply(ServedContainers& containers, const RequestTarget& target, const std::string& range);
Reply ZipReply(ServedContainers& containers, const RequestTarget& target);

// The page's files; none for another path.
std::optional<Reply> PageReply(const std::string& path);

// What the routes share: the container and entry a request names (c and e),
// and JSON as a reply.
ServedContainer& NamedContainer(ServedContainers& containers, const RequestTarget& target);
const Entry& NamedEntry(ServedContainer& container, const RequestTarget& target);
Reply JsonReply(std::string json);

} // namespace dft
