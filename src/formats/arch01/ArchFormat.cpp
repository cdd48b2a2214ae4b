#include "formats/arch01/ArchFormat.h"

#include "formats/arch01/ArchWalk.h"

namespace dft {

// An archive has no signature: its extension tells it.
const FormatRow ArchFormat{.Format = ContainerFormat::Arch01,
                           .Name = "arch01",
                           .Extension = ".arch01",
                           .Open = [](const std::string& path, const std::string&) -> std::unique_ptr<ContainerWalk> {
                             return std::make_unique<ArchWalk>(path);
                           }};

} // namespace dft
