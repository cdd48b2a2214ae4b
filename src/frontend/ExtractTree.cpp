/*
 * Recurses through a folder tree and passes each file with the profile's extension to the
 * extractor, then to FinishContainer. A container that fails with false does not stop the walk,
 * but an exception ends it.
 */
#include "frontend/ExtractTree.h"

#include "frontend/FinishContainer.h"
#include "frontend/FolderRule.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

void ExtractTree(const ToolProfile& profile, bool deleteAfterExtract, const std::string& folder, const std::string& outputDir) {
  platform::FolderEnumeration entries(folder);
  platform::FolderEntry entry;
  while (entries.Next(entry)) {
    using Kind = platform::FolderEntry::Kind;
    if (entry.EntryKind == Kind::Folder) {
      // Following either name would walk this folder again or climb out of it, without end.
      if (entry.Name != "." && entry.Name != "..") {
        ExtractTree(profile, deleteAfterExtract, folder + entry.Name + platform::FolderSeparator,
                    outputDir + entry.Name + platform::FolderSeparator);
      }
      continue;
    }
    // A link to a folder is neither walked, so that a cycle cannot trap the
    // walk, nor extracted.
    if (entry.EntryKind == Kind::LinkToFolder) continue;
    // Only the file's side needs lowering, as the profile keeps its extension in lower case.
    if (LowerCaseAscii(platform::Extension(entry.Name)) != profile.Extension) continue;

    const std::string path = folder + entry.Name;
    const bool extracted = profile.Extract(path, outputDir);
    FinishContainer(extracted, deleteAfterExtract, path, (extracted ? "Extracting successfull: " : "Extracting failed: ") + path);
  }
}
