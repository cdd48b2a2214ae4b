#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dft/Api.h"
#include "dft/Container.h"
#include "dft/ContainerFormat.h"
#include "dft/Error.h"
#include "dft/Repack.h"

namespace dft {

// Packing the files of a folder into a container, fresh or like a template
// (see Repack.h), as dft pack does: list the files, plan, write.

// A file or folder below the folder to pack that a pack cannot take: a
// special file, a name the formats cannot hold, folders too deep. what() is
// "PATH: WHY".
class DFT_API RefusedFile : public UsageError {
public:
  RefusedFile(const std::string& path, const std::string& why) : UsageError("usage", path + ": " + why), path_(path), why_(why) {}
  const std::string& Path() const noexcept { return path_; }
  const std::string& Why() const noexcept { return why_; }

private:
  std::string path_;
  std::string why_;
};

// The files a pack of a container of the format takes from folder, in the
// order it packs them, each under the path of its entry ("/" between
// folders). An archive or a bundle takes every regular file below the
// folder, in byte order of the paths; a bank the WAVE files (".wav" in any
// letter case) directly in it, in natural order of their names (see
// NaturallyBefore), and nothing else there is looked at. A symbolic link is
// left out and told to linkLeftOut, unless followLinks follows it. Raises
// RefusedFile for what a pack cannot take.
DFT_API std::vector<TreeFile> FilesToPack(const std::string& folder, ContainerFormat format, bool followLinks,
                                          const std::function<void(const std::string& link)>& linkLeftOut);

// Whether name comes before other in natural order: runs of digits compared
// as the numbers they write, every other byte as it is, so that v2.wav
// comes before v10.wav.
DFT_API bool NaturallyBefore(std::string_view name, std::string_view other);

// What a pack of the files does: like the template where one is given (see
// PlanRepack), else every file added. An added file whose entry path a
// pattern of storePatterns takes (see Selection) is kept stored.
DFT_API std::vector<RepackItem> PlanPack(Container* like, std::span<const TreeFile> files, bool keepMissing,
                                         const std::vector<std::string>& storePatterns);

// Writes the plan's container at path: like the template where one is given
// (see WriteRepack), else a fresh container of the format (see
// ContainerWriter), a bank's sounds from their WAVE files. Raises what
// those raise.
DFT_API void WritePack(Container* like, ContainerFormat format, std::span<const RepackItem> plan, const std::string& path,
                       const WriteOptions& options);

} // namespace dft
