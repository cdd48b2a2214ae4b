#pragma once

#include <span>
#include <string>

#include "dft/Entry.h"
#include "formats/EntryToWrite.h"

namespace dft {

// What a format's writer is handed to write a container like a template.

// What becomes of one entry of the template.
struct TemplateEntryFate {
  enum class Fate {
    Copy,   // its stretch of the template and its record, as they are
    Repack, // its record's and header's fields kept, its data packed anew from Replacement
    Drop,   // left out, its data with it where no other entry shares it
  };
  Fate What = Fate::Copy;
  // For Repack: the file, From::File (From::WaveFile for a sound).
  EntryToWrite Replacement;
};

struct RepackInput {
  std::string TemplatePath;
  // The template's entries as its walk lists them, measured (see
  // Container::Entries), and what becomes of each, at the same index.
  std::span<const Entry> Entries;
  std::span<const TemplateEntryFate> Fates;
  // Files the template has no entry for: Name and a From::File source
  // (From::WaveFile for a bank), in the order they are added.
  std::span<const EntryToWrite> Added;
};

} // namespace dft
