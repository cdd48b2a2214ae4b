/*
 * Stands in for the server where none is built in: ServesPages answers no, and Serve raises
 * UsageError.
 */
#include "dft/Error.h"
#include "serve/Serve.h"

namespace dft {

// Built without cpp-httplib.
bool ServesPages() { return false; }

void Serve(const ServeSettings&, const std::function<void(const std::string&)>&) {
  throw UsageError("usage", "serve: this build serves nothing: it was built without an HTTP server library");
}

} // namespace dft
