#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/Digest.h"
#include "dft/ContainerFormat.h"

namespace dft {

// The size of the chunks dft pack cuts an archive's entries into, unless
// told otherwise.
inline constexpr std::uint32_t DefaultChunkSize = 64 * 1024;

// A command as the command line gives it.
struct Command {
  enum class Name { List, Test, Cat, Extract, Pack, Serve };
  Name What = Name::List;
  bool Json = false;
  std::optional<ContainerFormat> Format; // given with --format: wins over detection
  std::vector<std::string> Containers;   // cat: exactly one
  std::vector<std::string> Entries;      // cat: the paths, #indexes or patterns to print, in order
  // The patterns that choose entries, for every command; cat prints what the
  // includes take after the entries named.
  std::vector<std::string> Includes, Excludes;
  bool IgnoreCase = false; // the patterns ignore the case of the letters A to Z
  // list, test, extract: with --recursive, a folder given stands for the
  // containers below it; with --name, those whose name matches a pattern.
  bool Recursive = false;
  std::vector<std::string> Names;

  // list: -l, the columns a person rarely needs too; -h, sizes as ls -h
  // writes them
  bool Long = false;
  bool HumanReadable = false;

  // test: with --manifest, the checksum of a line per file extraction writes
  std::optional<DigestKind> Manifest;

  // extract
  std::string OutputFolder; // as given with -o; empty for the current folder
  bool SkipExisting = false;
  bool FolderPerContainer = false; // also test's, for the manifest's paths
  bool FollowLinks = false;        // symbolic links below the output folder are followed
  bool DiscardDamaged = false;     // a damaged entry leaves no file
  std::optional<bool> Progress;    // given with --progress or --no-progress
  bool Verbose = false;            // also pack's

  // pack: the files below Source become the container Out; an archive's
  // entries in chunks of ChunkSize compressed at Level, those whose path
  // matches a store pattern stored; links below Source followed with
  // Dereference, else left out
  std::string Source, Out;
  std::uint32_t ChunkSize = DefaultChunkSize;
  int Level = 6;
  std::vector<std::string> StorePatterns;
  bool Dereference = false;
  bool DryRun = false; // the plan printed, nothing written
  // Like names a template: what Source holds unchanged is copied as it
  // stores it, its layout kept; KeepMissing keeps the entries whose files
  // Source lacks; Convert converts a replacement sound into its template
  // sound's wave format
  std::string Like;
  bool KeepMissing = false;
  bool Convert = false;

  // serve: the containers (a folder standing for those below it) served at
  // BindAddress and Port (0: any free one), the page opened in the browser
  // with OpenBrowser
  std::string BindAddress = "127.0.0.1";
  int Port = 0;
  bool OpenBrowser = false;
};

} // namespace dft
