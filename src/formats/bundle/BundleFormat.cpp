#include "formats/bundle/BundleFormat.h"

#include "formats/LittleEndian.h"
#include "formats/bundle/BundleLayout.h"
#include "formats/bundle/BundleLikeWriter.h"
#include "formats/bundle/BundleWalk.h"
#include "formats/bundle/BundleWriter.h"

namespace dft {

// "BNDL" begins a bundle.
const FormatRow BundleFormat{
    .Format = ContainerFormat::Bundle,
    .Name = "bndl",
    .Extension = ".bndl",
    .Claims = [](const std::string&, std::uint64_t,
                 std::span<const char> first) { return first.size() >= 4 && le::U32(first, 0) == BundleHeader::ExpectedMagic; },
    .Open = [](const std::string& path, const std::string&) -> std::unique_ptr<ContainerWalk> {
      return std::make_unique<BundleWalk>(path);
    },
    .Write = [](ContainerOutput& output, std::span<const EntryToWrite> entries,
                const WriteOptions& options) { WriteBundle(output, entries, options); },
    .RawCopy = StretchOf,
    .WriteLike = WriteBundleLike};

} // namespace dft
