#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dft/ContainerFormat.h"

// A command as the command line gives it.
struct Command {
  enum class Name { List, Test, Cat };
  Name What = Name::List;
  bool Json = false;
  std::optional<ContainerFormat> Format; // given with --format: wins over detection
  std::vector<std::string> Containers;   // cat: exactly one
  std::vector<std::string> Entries;      // cat: the paths to print, in order
};
