#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dft/Api.h"
#include "dft/ContainerWriter.h"

namespace dft {

class Container;

// Repacking a folder like a template container: what nobody changed stays
// as the template stores it, byte for byte, and only what changed is packed
// anew.

// What a repack does with an entry of the template or a file of the folder.
enum class RepackStep {
  Copy, // a template entry whose file holds what extraction writes for it:
        // copied as the template stores it
  Pack, // a template entry whose file differs: packed anew the template's
        // way (stored stays stored; chunked in the template's chunk size)
  Add,  // a file the template has no entry for: added
  Drop, // a template entry whose file is missing: left out
  Keep, // a template entry copied as it is stored because the folder cannot
        // hold it (its name is refused or unknown, its packing method is
        // skipped, a later entry of the same path hides it) or because its
        // file is missing and missing files keep their entries
};

// The word dft pack --dry-run gives the step: "copy", "pack", "add",
// "drop", "keep".
DFT_API std::string_view StepName(RepackStep step);

// A file of the folder to repack: the path of the entry it is ("/" between
// folders, as Entry::Path holds it) and its path on disk.
struct TreeFile {
  std::string Path;
  std::string File;
};

struct RepackItem {
  RepackStep Step = RepackStep::Copy;
  // The template entry's index (Entry::Index); none for an added file.
  std::optional<std::uint64_t> TemplateIndex;
  // The template entry as messages name it (EntryLabel), or the added
  // file's entry path.
  std::string Label;
  std::string File; // the file on disk, for Pack and Add
  // An added archive file kept stored, whatever WriteOptions::Store says.
  bool Store = false;
};

// What a repack of the files like the template does, entry by entry: the
// template's entries in its order, then the files it has no entry for, in
// the order given. Each file of the same size as its entry is compared
// with what extraction writes for the entry, a damaged entry's recovered
// bytes included. Missing files drop their entries, or keep them with
// keepMissing. Raises CannotOpen when the template or a file cannot be read.
DFT_API std::vector<RepackItem> PlanRepack(Container& like, std::span<const TreeFile> files, bool keepMissing);

// Whether this build converts sounds (WriteOptions::ConvertSounds): it
// does where it was built with libsndfile and libsoxr.
DFT_API bool CanConvertSounds();

// Writes the plan's container at path as ContainerWriter::Finish writes a
// container (a temporary file beside it, then put in place; path may be the
// template itself). It keeps the template's layout: the bytes its format
// does not examine, its names' order and filler, the order of its entries'
// data and whatever lies between and after them. An added file goes after
// the template's entries of its folder in an archive, at the end of a
// bundle or a bank. options.Level and options.Threads say how chunks are
// packed; an added archive file is packed as options say. Raises what
// Finish raises, and UsageError for a sound whose wave format is not its
// template sound's (both are named) unless options.ConvertSounds converts
// it: decoded, resampled to the template sound's rate, its channels mixed
// or spread, and written as PCM of the template sound's bits.
DFT_API void WriteRepack(Container& like, std::span<const RepackItem> plan, const std::string& path,
                         const WriteOptions& options = {});

} // namespace dft
