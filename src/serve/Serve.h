#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dft/ContainerFormat.h"

namespace dft {

// What dft serve serves, and where.
struct ServeSettings {
  std::vector<std::string> Containers;   // the files, in the order the page lists them
  std::optional<ContainerFormat> Format; // every container's, when given; else each one's own
  std::string Address = "127.0.0.1";
  int Port = 0; // 0: any free port
};

// Whether this build serves pages: it does where cpp-httplib was found.
bool ServesPages();

// Listens at the address and port, tells started the page's address once
// requests are taken, then answers them until the process ends. Raises
// Error when the address cannot be listened at, and UsageError in a build that
// serves nothing.
void Serve(const ServeSettings& settings, const std::function<void(const std::string& url)>& started);

} // namespace dft
