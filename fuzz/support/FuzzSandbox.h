#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "support/FuzzFinding.h"

// A fresh folder for one fuzz input: the container file and an output folder
// below it. Dropping it removes both.
class FuzzSandbox {
public:
  FuzzSandbox(const std::string& containerName, const std::uint8_t* data, std::size_t size);
  FuzzSandbox(const FuzzSandbox&) = delete;
  FuzzSandbox& operator=(const FuzzSandbox&) = delete;
  ~FuzzSandbox();

  std::string ContainerPath() const { return (root_ / containerName_).string(); }
  // The output folder as the front end hands it over: ending in "/".
  std::string OutputDir() const { return (root_ / "out").string() + "/"; }

  // Aborts unless every entry of the sandbox other than the container lies
  // below the output folder, the container is unchanged, and the folder
  // around the sandbox holds nothing new.
  void RequireOnlyOutputWritten() const;
  // Aborts unless every entry other than the container is a file named after
  // it: the container's name, a decimal index, ".wav".
  void RequireOnlyNumberedFilesBeside() const;

private:
  // Aborts unless the folder around the sandbox holds nothing new, every
  // entry beside the container is allowed, and the container is unchanged.
  void RequireOnly(const std::function<bool(const std::filesystem::directory_entry&)>& allowed) const;

  std::filesystem::path root_;
  std::string containerName_;
  std::string container_;
};
