#include "failures/UnreadableContainer.h"
#include "library/ArchWalk.h"
#include "library/BankWalk.h"
#include "library/BundleWalk.h"
#include "library/ContainerWalk.h"
#include "library/FormatDetection.h"
#include "platform/Files.h"

namespace dft {

std::unique_ptr<ContainerWalk> OpenWalk(const std::string& path, ContainerFormat format, const std::string& name) {
  switch (format) {
  case ContainerFormat::Arch01: return std::make_unique<ArchWalk>(path);
  case ContainerFormat::Bundle: return std::make_unique<BundleWalk>(path);
  case ContainerFormat::Bank: return std::make_unique<BankWalk>(path, name);
  }
  return nullptr;
}

std::unique_ptr<ContainerWalk> OpenDetected(const std::string& path, std::optional<ContainerFormat> format,
                                            const std::string& name) {
  if (!platform::FileExists(path)) {
    if (platform::FolderExists(path))
      throw EUnreadableContainer("not-a-file", "a folder, not a container; -r reads the containers below it");
    throw EUnreadableContainer("not-a-file", "not an existing file");
  }
  if (!format) format = DetectFormat(path);
  if (!format) throw EUnreadableContainer("unknown-format", UndetectedFormatWords(path));
  return OpenWalk(path, *format, name);
}

} // namespace dft
