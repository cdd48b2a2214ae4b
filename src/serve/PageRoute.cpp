#include "serve/PageFiles.h"
#include "serve/Routes.h"

namespace dft {

std::optional<Reply> PageReply(const std::string& path) {
  for (const PageFile& file : PageFiles())
    if (file.Path == path)
      return Reply{.ContentType = std::string(file.Type), .Body = std::string(file.Bytes), .Policy = PagePolicy};
  return std::nullopt;
}

} // namespace dft
