#include "formats/bundle/ExtractBundleFile.h"

#include "failures/Failures.h"
#include "formats/bundle/BundleReader.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

constexpr std::size_t InitialEntryCapacity = 65536;

} // namespace

bool ExtractBundleFile(const std::string& bundlePath, const std::string& outputDir) {
  if (!platform::FileExists(bundlePath)) return false;
  BundleReader bundle(bundlePath);
  if (!bundle.HasMagic() || bundle.IsEmpty()) {
    bundle.Close();
    return bundle.HasMagic();
  }

  platform::ByteBuffer entryData(InitialEntryCapacity);
  while (const auto entry = bundle.Next()) {
    // An entry's data is read in full before its name is looked at.
    if (entry->Problem == BundleProblem::CutShort) throw EInOutError(IoResult::ReadBeyondEnd);
    const auto data = bundle.ReadData(*entry, entryData);
    if (entry->Problem != BundleProblem::None) {
      bundle.Close();
      return false;
    }
    const std::string outputPath = outputDir + BundlePlacement(*entry).File;
    // The folder part of the whole path, as the system's name rules read it.
    platform::CreateFolderChain(std::string(platform::FolderPart(outputPath)));
    auto output = platform::BinaryFile::CreateApartFrom(outputPath, bundle.File());
    // A file that is the bundle itself, under any name, is refused as a name
    // with a ".." part is: writing it would destroy what is being read.
    if (!output) {
      bundle.Close();
      return false;
    }
    output->Write(data);
    output->Close();
  }
  bundle.Close();
  return true;
}
