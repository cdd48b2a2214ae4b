/*
 * Plans and writes a container from a folder's files. With a template (like), both steps rest on
 * the repack functions; without one, each file becomes an Add written to a new container.
 */
#include "dft/FolderPack.h"

#include "dft/ContainerWriter.h"
#include "dft/Selection.h"

namespace dft {

std::vector<RepackItem> PlanPack(Container* like, std::span<const TreeFile> files, bool keepMissing,
                                 const std::vector<std::string>& storePatterns) {
  std::vector<RepackItem> plan;
  if (like) {
    plan = PlanRepack(*like, files, keepMissing);
  } else {
    for (const TreeFile& file : files)
      plan.push_back({.Step = RepackStep::Add, .Label = file.Path, .File = file.File});
  }
  if (!storePatterns.empty()) {
    Selection stored(storePatterns);
    // A matching Copy or Pack item still gets false: WriteRepack reads Store for Add items alone.
    for (RepackItem& item : plan)
      item.Store = item.Step == RepackStep::Add && stored.Takes(item.Label);
  }
  return plan;
}

void WritePack(Container* like, ContainerFormat format, std::span<const RepackItem> plan, const std::string& path,
               const WriteOptions& options) {
  // format goes unused here, since WriteRepack takes the template's own.
  if (like) {
    WriteRepack(*like, plan, path, options);
    return;
  }
  ContainerWriter writer(path, format, options);
  for (const RepackItem& item : plan) {
    // A bank's sounds go in by file alone: Label and Store have no effect.
    if (format == ContainerFormat::Bank) {
      writer.AddSoundFile(item.File);
    } else {
      writer.AddFile(item.Label, item.File, item.Store ? Packing::Stored : Packing::AsOptions);
    }
  }
  writer.Finish();
}

} // namespace dft
