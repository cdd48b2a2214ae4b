#pragma once

#include <span>
#include <string_view>

namespace dft {

// A file of the page, built into the program from src/serve/page/.
struct PageFile {
  std::string_view Path; // as requested: "/", "/app.js"
  std::string_view Type;
  std::string_view Bytes;
};

std::span<const PageFile> PageFiles();

} // namespace dft
