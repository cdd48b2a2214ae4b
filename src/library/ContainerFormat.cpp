#include "dft/ContainerFormat.h"

#include <algorithm>

#include "platform/Paths.h"

namespace dft {

namespace {

bool HasExtension(const std::string& path, std::string_view lowerCaseExtension) {
  const std::string_view extension = platform::Extension(path);
  return std::equal(extension.begin(), extension.end(), lowerCaseExtension.begin(), lowerCaseExtension.end(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b; });
}

} // namespace

std::string_view FormatName(ContainerFormat format) {
  switch (format) {
  case ContainerFormat::Arch01: return "arch01";
  case ContainerFormat::Bundle: return "bndl";
  case ContainerFormat::Bank: return "bank";
  }
  return "";
}

std::optional<ContainerFormat> FormatNamed(std::string_view name) {
  for (const auto format : {ContainerFormat::Arch01, ContainerFormat::Bundle, ContainerFormat::Bank})
    if (FormatName(format) == name) return format;
  return std::nullopt;
}

std::optional<ContainerFormat> FormatOfExtension(const std::string& path) {
  if (HasExtension(path, ".arch01")) return ContainerFormat::Arch01;
  if (HasExtension(path, ".bndl")) return ContainerFormat::Bundle;
  return std::nullopt;
}

} // namespace dft
