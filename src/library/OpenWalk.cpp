/*
 * Opens a container through its format's row. OpenDetected first checks that the path is a file,
 * then detects the format unless the caller gave one, and raises EUnreadableContainer when either
 * step fails.
 */
#include "failures/UnreadableContainer.h"
#include "formats/ContainerWalk.h"
#include "library/FormatDetection.h"
#include "library/FormatTable.h"
#include "platform/Files.h"

namespace dft {

std::unique_ptr<ContainerWalk> OpenWalk(const std::string& path, ContainerFormat format, const std::string& name) {
  return RowOf(format).Open(path, name);
}

std::unique_ptr<ContainerWalk> OpenDetected(const std::string& path, std::optional<ContainerFormat> format,
                                            const std::string& name) {
  // Must precede detection, which would take a folder named x.bndl for a bundle by its extension.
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
