#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "dft/Entry.h"

namespace dft {

// An entry's problems as the page reads them: [{"level": "damaged",
// "code": ..., "message": ...}, ...].
nlohmann::json ProblemsJson(const std::vector<Problem>& problems);

// An entry as the listing gives it: {"i": index, "p": path or null, "k":
// kind, "s": size, "z": packed size (null where not told), "x": its
// problems, left out when it has none}.
nlohmann::json EntryJson(const Entry& entry);

// JSON text for a reply: bytes that are not UTF-8 (in an entry's name)
// become U+FFFD.
std::string JsonText(const nlohmann::json& value);

} // namespace dft
