#include "dft/OutputTree.h"

bool OutputTree::Holds(const Placement& place) const { return platform::FileExists(PathOf(place)); }

void OutputTree::MakeFolders(const Placement& place) const { platform::CreateFolderChain(folder_ + place.Folder); }

platform::BinaryFile OutputTree::Create(const Placement& place) const {
  MakeFolders(place);
  return platform::BinaryFile::Create(PathOf(place));
}

// failed_ is set ahead of each call and cleared after it, so that a call that
// raises leaves it set.
void EntryFile::Write(std::span<const char> bytes) {
  failed_ = true;
  file_.Write(bytes);
  failed_ = false;
}

void EntryFile::Close() {
  failed_ = true;
  file_.Close();
  failed_ = false;
}
