#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dft/Repack.h"
#include "support/FileTree.h"

namespace testing_support {

// A plan's steps in words, space-separated: "copy pack drop add".
inline std::string StepsOf(const std::vector<dft::RepackItem>& plan) {
  std::string steps;
  for (const dft::RepackItem& item : plan)
    steps += (steps.empty() ? "" : " ") + std::string(dft::StepName(item.Step));
  return steps;
}

// The files below root as a repack takes them, in TreeContents' order.
inline std::vector<dft::TreeFile> FilesBelow(const std::filesystem::path& root) {
  std::vector<dft::TreeFile> files;
  for (const auto& [path, bytes] : TreeContents(root))
    if (path.back() != '/') files.push_back({.Path = path, .File = (root / path).string()});
  return files;
}

} // namespace testing_support
