/*
 * Turns the argument list into a Command. Helpers register each subcommand's options with CLI11
 * and bind them to one flat Fields object, which parsing fills. ParseCommandLine cuts the
 * arguments at "--", lets CLI11 parse the front, places the rest itself, and then checks the rules
 * that span several options. Only after that does it copy the fields into the Command, by the
 * subcommand that was parsed. Help, the version and usage errors leave CLI11 as exceptions and
 * come back as an exit code without a Command.
 */
#include "commands/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>

#include "commands/UsageWords.h"
#include "dft/ContainerWriter.h"
#include "platform/Console.h"

namespace dft {

namespace {

// Printed after a usage error only; --help prints the text CLI11 generates from the registrations
// below. An option added or renamed there has to be changed here by hand too.
constexpr std::string_view Usage =
    "usage: dft list [--json] [-l] [-h] [--format arch01|bndl|bank] CONTAINER...\n"
    "       dft test [--json | --manifest ALGORITHM [--into-folder-per-container]] [--progress | --no-progress]\n"
    "                [--format arch01|bndl|bank] CONTAINER...\n"
    "       dft cat [--format arch01|bndl|bank] CONTAINER ENTRY...\n"
    "       dft extract [-o DIR] [--include PATTERN]... [--exclude PATTERN]...\n"
    "                   [--overwrite | --skip-existing] [--into-folder-per-container]\n"
    "                   [--follow-links] [--discard-damaged]\n"
    "                   [--progress | --no-progress] [-v] [--format arch01|bndl|bank] CONTAINER...\n"
    "       dft pack --format arch01|bndl|bank [--chunk-size BYTES] [--level LEVEL] [--store PATTERN]...\n"
    "                [--dereference] [--dry-run] [--json] [-v] SOURCE OUT\n"
    "       dft pack --like TEMPLATE [--keep-missing] [--convert] [pack's other options] SOURCE OUT\n"
    "       dft serve [--port N] [--bind ADDRESS] [--open] [--name PATTERN]...\n"
    "                 [--format arch01|bndl|bank] CONTAINER_OR_FOLDER...\n"
    "       list, test, cat, extract: [--include PATTERN]... [--exclude PATTERN]... [--ignore-case]\n"
    "       list, test, extract: [-r [--name PATTERN]...] with folders among the CONTAINERs\n"
    "       dft --help | dft COMMAND --help | dft --version\n";

// CLI11 writes "\n"; dft's lines end as the platform's do.
std::string WithPlatformLineEnds(std::string_view text) {
  // The text must hold bare "\n": where LineEnd is "\r\n", "a\n" becomes "a\r\n", but a "\r\n"
  // already in it would become "\r\r\n".
  std::string converted;
  for (const char c : text) {
    if (c == '\n') {
      converted += platform::LineEnd;
    } else {
      converted += c;
    }
  }
  return converted;
}

// The parts of the command line that CLI11 fills in.
struct Fields {
  // CLI11 holds references to these members and writes only those whose option is given, so the
  // initial values are the defaults, and the object has to live until parsing is over.
  bool Json = false;
  // Empty when --format is not given, which is what the check for pack relies on.
  std::string Format;
  std::string Manifest;
  bool Long = false, HumanReadable = false;
  std::vector<std::string> Containers;
  // Used by cat alone, which takes one container; a list here would swallow the entries that
  // follow it.
  std::string Container;
  std::vector<std::string> Entries;
  std::string OutputFolder;
  std::vector<std::string> Includes, Excludes;
  bool IgnoreCase = false;
  bool Recursive = false;
  std::vector<std::string> Names;
  // Overwrite is not copied into the Command: replacing is the default, and the flag matters only
  // because it cannot stand beside --skip-existing.
  bool Overwrite = false, SkipExisting = false, FolderPerContainer = false, FollowLinks = false, DiscardDamaged = false;
  bool Progress = false, NoProgress = false, Verbose = false;
  std::string Source, Out;
  // The same default as Command's, since this value is copied over it whether or not the option
  // was given.
  std::uint32_t ChunkSize = DefaultChunkSize;
  int Level = 6;
  std::vector<std::string> StorePatterns;
  bool Dereference = false;
  bool DryRun = false;
  std::string Like;
  bool KeepMissing = false;
  bool Convert = false;
  std::string BindAddress = "127.0.0.1";
  int Port = 0;
  bool OpenBrowser = false;
};

// transform, unlike check, also rewrites the value to the spelling in the list: "BNDL" is stored
// as "bndl". The later comparison with "bank" is exact and depends on this.
void AddFormatOption(CLI::App& command, Fields& fields) {
  command.add_option("--format", fields.Format, "Read each container as this format, whatever its name or first bytes say")
      ->transform(CLI::IsMember({"arch01", "bndl", "bank"}, CLI::ignore_case))
      ->type_name("FORMAT");
}

void AddContainersArgument(CLI::App& command, Fields& fields) {
  command.add_option("CONTAINER", fields.Containers, "An .arch01 archive, a .bndl bundle or a sound bank; with -r also a folder")
      ->required()
      ->type_name("");
  // Kept so that --name can require it: --name without -r is a usage error.
  CLI::Option* recursive =
      command.add_flag("-r,--recursive", fields.Recursive, "Take the containers below each folder given, by their extension");
  command.add_option("--name", fields.Names, "With -r: take the files whose name matches instead; may repeat")
      ->type_name("PATTERN")
      ->allow_extra_args(false)
      ->needs(recursive);
}

// A pattern option that may repeat, one pattern each time.
void AddPatternOption(CLI::App& command, const std::string& name, std::vector<std::string>& patterns, const std::string& help) {
  // An option bound to a vector takes every argument that follows unless told otherwise: in
  // "--include a.txt box.bndl" the container would become a second pattern.
  command.add_option(name, patterns, help)->type_name("PATTERN")->allow_extra_args(false);
}

// The patterns that choose entries, the same for every command.
void AddSelectionOptions(CLI::App& command, Fields& fields) {
  // Several subcommands bind these same members; that works because a run parses just one
  // subcommand.
  AddPatternOption(command, "--include", fields.Includes, "Take only entries whose path matches; may repeat");
  AddPatternOption(command, "--exclude", fields.Excludes, "Leave out entries whose path matches; may repeat");
  command.add_flag("--ignore-case", fields.IgnoreCase, "Let the patterns ignore the case of the letters A to Z");
}

// Registers what list and test share and returns the subcommand, so that the caller can add the
// options that differ.
CLI::App* AddListingCommand(CLI::App& app, const std::string& name, const std::string& description, Fields& fields) {
  CLI::App* command = app.add_subcommand(name, description);
  command->add_flag("--json", fields.Json, "Write JSON Lines, one object per line");
  AddFormatOption(*command, fields);
  AddSelectionOptions(*command, fields);
  AddContainersArgument(*command, fields);
  return command;
}

// A pair of flags of which at most one may be given.
void AddFlagPair(CLI::App& command, const std::string& first, bool& firstValue, const std::string& firstHelp,
                 const std::string& second, bool& secondValue, const std::string& secondHelp) {
  // CLI11 records an exclusion on both options, so naming it once refuses the pair in either
  // order.
  CLI::Option* one = command.add_flag(first, firstValue, firstHelp);
  command.add_flag(second, secondValue, secondHelp)->excludes(one);
}

// --progress and --no-progress, of the commands that read whole containers.
void AddProgressFlags(CLI::App& command, Fields& fields) {
  // With neither flag both members stay false, which the Command later shows as no choice made.
  AddFlagPair(command, "--progress", fields.Progress, "Show progress on standard error, whatever it is", "--no-progress",
              fields.NoProgress, "Show no progress (the default where standard error is no terminal)");
}

CLI::App* AddExtractCommand(CLI::App& app, Fields& fields) {
  CLI::App* extract = app.add_subcommand("extract", "Write entries to files below a folder, as the tools write them");
  extract->add_option("-o,--output", fields.OutputFolder, "The folder to write below (default: the current folder)")
      ->type_name("DIR");
  AddSelectionOptions(*extract, fields);
  AddFlagPair(*extract, "--overwrite", fields.Overwrite, "Replace existing files (the default)", "--skip-existing",
              fields.SkipExisting, "Keep existing files; their entries count as skipped");
  extract->add_flag("--into-folder-per-container", fields.FolderPerContainer,
                    "Write each container below a folder named after it, without its extension");
  extract->add_flag("--follow-links", fields.FollowLinks,
                    "Follow symbolic links below the output folder, as folders and at the entries' names");
  extract->add_flag("--discard-damaged", fields.DiscardDamaged, "Write no file for a damaged entry");
  AddProgressFlags(*extract, fields);
  extract->add_flag("-v,--verbose", fields.Verbose, "Write a summary line per container to standard error");
  AddFormatOption(*extract, fields);
  AddContainersArgument(*extract, fields);
  return extract;
}

CLI::App* AddPackCommand(CLI::App& app, Fields& fields) {
  CLI::App* pack = app.add_subcommand("pack", "Build a container of the files below a folder");
  AddFormatOption(*pack, fields);
  // The shared description speaks of reading containers, while pack builds one, so it is replaced
  // here.
  pack->get_option("--format")->description("The format of the container to build; with --like, the template's");
  CLI::Option* like =
      pack->add_option("--like", fields.Like, "Keep what SOURCE holds unchanged as this container stores it, and its layout")
          ->type_name("TEMPLATE");
  // Without a template there are no entries to keep and no wave format to convert to, so this flag
  // and the next are refused unless --like is given.
  pack->add_flag("--keep-missing", fields.KeepMissing, "Keep the template's entries whose files SOURCE lacks")->needs(like);
  pack->add_flag("--convert", fields.Convert, "Convert a replacement sound into its template sound's wave format")->needs(like);
  // Range includes both its ends: 1 passes and 0 is refused. It deduces one type from the two,
  // hence the typed 1.
  pack->add_option("--chunk-size", fields.ChunkSize,
                   "An archive's entries in chunks of this many bytes (default " + std::to_string(DefaultChunkSize) + ")")
      ->check(CLI::Range(std::uint32_t{1}, LargestChunkSize))
      ->type_name("BYTES");
  // The 6 in the help text is written by hand; the value itself comes from Fields, so the two must
  // change together.
  pack->add_option("--level", fields.Level, "Compress an archive's chunks at this level (default 6)")
      ->check(CLI::Range(0, HighestLevel()))
      ->type_name("LEVEL");
  AddPatternOption(*pack, "--store", fields.StorePatterns,
                   "Keep the archive entries whose path matches as they are, uncompressed; may repeat");
  pack->add_flag("--dereference", fields.Dereference, "Follow symbolic links below SOURCE instead of leaving them out");
  pack->add_flag("--dry-run", fields.DryRun, "Print what would be packed, one line per entry, and write nothing");
  pack->add_flag("--json", fields.Json, "Write the plan and the counts as JSON Lines");
  pack->add_flag("-v,--verbose", fields.Verbose, "Write how many entries were packed to standard error");
  // CLI11 fills positionals in the order they are added, so SOURCE has to be registered before
  // OUT.
  pack->add_option("SOURCE", fields.Source, "The folder whose files become the entries")->required()->type_name("");
  pack->add_option("OUT", fields.Out, "The container to write")->required()->type_name("");
  return pack;
}

CLI::App* AddServeCommand(CLI::App& app, Fields& fields) {
  CLI::App* serve = app.add_subcommand("serve", "Show the containers' entries in a browser: a tree, previews, sounds, downloads");
  serve->add_option("--port", fields.Port, "Listen at this port (default: any free one, printed)")
      ->check(CLI::Range(0, 65535))
      ->type_name("N");
  serve->add_option("--bind", fields.BindAddress, "Listen at this address (default 127.0.0.1: this machine only)")
      ->type_name("ADDRESS");
  serve->add_flag("--open", fields.OpenBrowser, "Open the page in the browser");
  // Needs no -r, unlike the other commands' --name: serve has no such flag and looks below every
  // folder given.
  AddPatternOption(*serve, "--name", fields.Names,
                   "Below a folder, take the files whose name matches instead of those of a format's extension; may repeat");
  AddFormatOption(*serve, fields);
  // Registered here and not through AddContainersArgument, which would also add -r and a second
  // --name; CLI11 raises an error for a name added twice.
  serve->add_option("CONTAINER", fields.Containers, "A container, or a folder: the containers below it")
      ->required()
      ->type_name("");
  return serve;
}

// Puts the arguments after "--" where CLI11 would have put them: cat's
// container first when it has none yet, then its entries; pack's source and
// output, as far as they are missing; the other commands' containers.
void TakePositionals(const std::vector<std::string>& arguments, bool cat, bool pack, Fields& fields) {
  // For "cat box.bndl -- -a -b" the container is already set, so both arguments become entries;
  // for "cat -- box.bndl -a" the first becomes the container and "-a" the entry.
  auto next = arguments.begin();
  if (pack) {
    // With "pack src -- -out", Source is filled already, so "-out" goes to Out.
    for (std::string* field : {&fields.Source, &fields.Out})
      if (field->empty() && next != arguments.end()) *field = *next++;
    // A third positional is a usage error, as CLI11 would make it. It is thrown as one of CLI11's
    // errors, so the call must stay inside the caller's try block.
    if (next != arguments.end()) throw CLI::ExtrasError({arguments.back()});
    return;
  }
  if (cat && fields.Container.empty() && next != arguments.end()) fields.Container = *next++;
  // These come after whatever CLI11 stored from before the "--", so the order of the command line
  // is kept.
  auto& into = cat ? fields.Entries : fields.Containers;
  into.insert(into.end(), next, arguments.end());
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, Output& output) {
  CLI::App app("See inside .arch01 archives, .bndl bundles and sound banks, test them, print and extract their entries.", "dft");
  app.set_version_flag("--version", std::string("dft ") + DFT_VERSION, "Print the version and exit");
  // Exactly one subcommand: dft alone is a usage error, and the branches at the end can count on
  // one having been parsed.
  app.require_subcommand(1);
  Fields fields;
  CLI::App* list = AddListingCommand(app, "list", "List each container's entries, one line each", fields);
  // -h is ls's: sizes for people; help stays --help.
  list->set_help_flag("--help", "Print this help message and exit");
  list->add_flag("-l,--long", fields.Long, "Show also the packing method, chunks, stretch in the container and offset");
  // Must come after set_help_flag: by default -h belongs to help, and CLI11 refuses to add a name
  // that is taken.
  list->add_flag("-h,--human-readable", fields.HumanReadable, "Show sizes in K, M, G as ls -h does");
  CLI::App* test = AddListingCommand(app, "test", "Read and decode every entry, write nothing, report every problem", fields);
  // The names are matched exactly, so "SHA256" is refused. The --json looked up here was added by
  // AddListingCommand, which therefore has to run first.
  test->add_option("--manifest", fields.Manifest,
                   "Print a checksum line per file that extraction writes, as sha256sum and its siblings print them")
      ->check(CLI::IsMember(std::vector<std::string>(std::begin(DigestNames), std::end(DigestNames))))
      ->type_name("ALGORITHM")
      ->excludes(test->get_option("--json"));
  // --manifest is looked up by name at this point, so it must be registered already.
  test->add_flag("--into-folder-per-container", fields.FolderPerContainer,
                 "With --manifest: the paths extract --into-folder-per-container gives")
      ->needs("--manifest");
  AddProgressFlags(*test, fields);
  CLI::App* cat = app.add_subcommand("cat", "Write entries' bytes to standard output, as extraction writes them");
  AddFormatOption(*cat, fields);
  cat->add_option("CONTAINER", fields.Container, "The container")->required()->type_name("");
  AddSelectionOptions(*cat, fields);
  // Not marked as required, because --include alone can choose the entries; the check after
  // parsing asks for one or the other.
  cat->add_option("ENTRY", fields.Entries, "An entry's path as list shows it, #INDEX, or a pattern")->type_name("");
  CLI::App* extract = AddExtractCommand(app, fields);
  CLI::App* pack = AddPackCommand(app, fields);
  CLI::App* serve = AddServeCommand(app, fields);

  // After "--" every argument is a container or, for cat, an entry. CLI11
  // hands "--" back to the top level once a command's first positional has a
  // value, which then refuses what follows; so they are taken here.
  const auto endOfOptions = std::find(arguments.begin(), arguments.end(), "--");
  // Only the first "--" splits; a later one is an ordinary argument. "list a -- -b" gives {"-b"}
  // here and {"a", "list"} in reversed. Without "--" this list is empty and reversed holds
  // everything.
  const std::vector<std::string> afterOptions(endOfOptions == arguments.end() ? endOfOptions : endOfOptions + 1, arguments.end());
  std::vector<std::string> reversed(std::make_reverse_iterator(endOfOptions), arguments.rend()); // CLI11 takes them last first
  // CLI11 sees only the front part and would report a container named after "--" as missing. The
  // marks are lifted for that case, and the checks after TakePositionals do their work.
  if (!afterOptions.empty()) {
    for (CLI::App* command : {list, test, cat, extract, serve})
      command->get_option("CONTAINER")->required(false);
    for (const char* positional : {"SOURCE", "OUT"})
      pack->get_option(positional)->required(false);
  }
  try {
    // parsed() has an answer only after this call, and the checks below need the arguments from
    // behind "--" as well, so the order of these steps matters.
    app.parse(reversed);
    TakePositionals(afterOptions, cat->parsed(), pack->parsed(), fields);
    // An argument given as an empty string counts as missing here, as it does for cat's container.
    if (pack->parsed() && (fields.Source.empty() || fields.Out.empty())) throw CLI::RequiredError("SOURCE and OUT");
    if (pack->parsed() && fields.Format.empty() && fields.Like.empty()) throw CLI::RequiredError("--format or --like");
    if (cat->parsed() && fields.Container.empty()) throw CLI::RequiredError("CONTAINER");
    // Covers list, test, extract and serve, which all collect into Containers.
    if (!cat->parsed() && !pack->parsed() && fields.Containers.empty()) throw CLI::RequiredError("CONTAINER");
    // --exclude alone is not enough, as it only takes away from what something else chose.
    if (cat->parsed() && fields.Entries.empty() && fields.Includes.empty()) throw CLI::RequiredError("ENTRY or --include");
    // Looking below folders goes by extension unless --name is given, so this combination could
    // find nothing to go by.
    if (fields.Recursive && fields.Names.empty() && fields.Format == "bank")
      throw CLI::ValidationError("--recursive", "a bank's name has no extension: give --name PATTERN with --format bank");
  } catch (const CLI::CallForHelp&) {
    // CLI11 derives its help and version signals from ParseError, so these two handlers must stand
    // before that one; otherwise --help would end as a usage error with exit code 2. Once a
    // subcommand was parsed, app.help() gives that subcommand's help.
    output.Write(WithPlatformLineEnds(app.help()));
    return {};
  } catch (const CLI::CallForVersion& version) {
    output.Line(version.what());
    return {};
  } catch (const CLI::ParseError& error) {
    output.WriteError(WithPlatformLineEnds("dft: " + UsageErrorWords(arguments, error.what()) + "\n" + std::string(Usage)));
    return {.ExitCode = 2};
  }

  // Designated initializers must follow the order in which Command declares its members. Options
  // that the parsed subcommand lacks arrive here with their defaults.
  Command command{.Json = fields.Json,
                  .Format = FormatNamed(fields.Format),
                  .Entries = fields.Entries,
                  .Includes = fields.Includes,
                  .Excludes = fields.Excludes,
                  .IgnoreCase = fields.IgnoreCase,
                  .Recursive = fields.Recursive,
                  .Names = fields.Names,
                  .Verbose = fields.Verbose,
                  .ChunkSize = fields.ChunkSize,
                  .Level = fields.Level,
                  .StorePatterns = fields.StorePatterns,
                  .Dereference = fields.Dereference,
                  .DryRun = fields.DryRun,
                  .BindAddress = fields.BindAddress,
                  .Port = fields.Port,
                  .OpenBrowser = fields.OpenBrowser};
  // The two flags exclude each other, so Progress alone tells which was given: true for
  // --progress, false for --no-progress. With neither, the optional stays empty and the command
  // decides.
  if (fields.Progress || fields.NoProgress) command.Progress = fields.Progress;
  if (cat->parsed()) {
    command.What = Command::Name::Cat;
    command.Containers = {fields.Container};
  } else if (pack->parsed()) {
    command.What = Command::Name::Pack;
    command.Source = fields.Source;
    command.Out = fields.Out;
    command.Like = fields.Like;
    command.KeepMissing = fields.KeepMissing;
    command.Convert = fields.Convert;
  } else if (serve->parsed()) {
    command.What = Command::Name::Serve;
    command.Containers = fields.Containers;
  } else if (extract->parsed()) {
    command.What = Command::Name::Extract;
    command.Containers = fields.Containers;
    command.OutputFolder = fields.OutputFolder;
    command.SkipExisting = fields.SkipExisting;
    command.FolderPerContainer = fields.FolderPerContainer;
    command.FollowLinks = fields.FollowLinks;
    command.DiscardDamaged = fields.DiscardDamaged;
  } else {
    // Reached by list and test only. A new subcommand needs a branch of its own above, or it would
    // run as list.
    command.What = test->parsed() ? Command::Name::Test : Command::Name::List;
    command.Containers = fields.Containers;
    // Any value given has passed the check against DigestNames; without --manifest the string is
    // empty, matches no name, and the result is none.
    if (test->parsed()) command.Manifest = DigestNamed(fields.Manifest);
    command.FolderPerContainer = fields.FolderPerContainer;
    command.Long = fields.Long;
    command.HumanReadable = fields.HumanReadable;
  }
  return {.Run = command};
}

} // namespace dft
