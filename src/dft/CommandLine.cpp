/*
 * Turns the arguments into a Command, or into text already written and no command to run. CLI11
 * parses into Fields, which its options are bound to; afterwards the fields are copied into the
 * Command according to the subcommand met. Help and version leave the parse as exceptions too,
 * beside the real errors, which go to the error output with the usage lines and give exit code 2.
 */
#include "dft/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>

#include "platform/Console.h"

namespace {

constexpr std::string_view Usage = "usage: dft list [--json] [--format arch01|bndl|bank] CONTAINER...\n"
                                   "       dft test [--json] [--format arch01|bndl|bank] CONTAINER...\n"
                                   "       dft cat [--format arch01|bndl|bank] CONTAINER ENTRY...\n"
                                   "       dft --help | dft COMMAND --help | dft --version\n";

// CLI11 writes "\n"; dft's lines end as the platform's do.
std::string WithPlatformLineEnds(std::string_view text) {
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
  // The subcommands' options write to these same fields; they cannot clash, because a run accepts
  // exactly one subcommand.
  bool Json = false;
  std::string Format;
  std::vector<std::string> Containers;
  std::string Container;
  std::vector<std::string> Entries;
};

void AddFormatOption(CLI::App& command, Fields& fields) {
  // The option keeps a reference to fields.Format, so the fields must live until parsing is over.
  // When the option is left out the string stays empty, which FormatNamed turns into no format.
  command.add_option("--format", fields.Format, "Read each container as this format, whatever its name or first bytes say")
      ->check(CLI::IsMember({"arch01", "bndl", "bank"}))
      ->type_name("FORMAT");
}

CLI::App* AddListingCommand(CLI::App& app, const std::string& name, const std::string& description, Fields& fields) {
  CLI::App* command = app.add_subcommand(name, description);
  command->add_flag("--json", fields.Json, "Write JSON Lines, one object per line");
  AddFormatOption(*command, fields);
  command->add_option("CONTAINER", fields.Containers, "An .arch01 archive, a .bndl bundle or a sound bank")
      ->required()
      ->type_name("");
  return command;
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, Output& output) {
  CLI::App app("See inside .arch01 archives, .bndl bundles and sound banks, test them, print their entries.", "dft");
  app.set_version_flag("--version", std::string("dft ") + DFT_VERSION, "Print the version and exit");
  app.require_subcommand(1);
  Fields fields;
  AddListingCommand(app, "list", "List each container's entries, one line each", fields);
  CLI::App* test = AddListingCommand(app, "test", "Read and decode every entry, write nothing, report every problem", fields);
  CLI::App* cat = app.add_subcommand("cat", "Write entries' bytes to standard output, as extraction writes them");
  AddFormatOption(*cat, fields);
  cat->add_option("CONTAINER", fields.Container, "The container")->required()->type_name("");
  cat->add_option("ENTRY", fields.Entries, "An entry's path, as list shows it")->required()->type_name("");

  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend()); // CLI11 takes them last first
  try {
    // In CLI11 the help and version exceptions derive from ParseError, so their handlers must
    // stand before its own; otherwise --help would end as a usage error with exit code 2.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Once a subcommand has been met, help() gives that subcommand's text, so dft list --help
    // describes list.
    output.Write(WithPlatformLineEnds(app.help()));
    return {};
  } catch (const CLI::CallForVersion& version) {
    output.Line(version.what());
    return {};
  } catch (const CLI::ParseError& error) {
    output.WriteError(WithPlatformLineEnds("dft: " + std::string(error.what()) + "\n" + std::string(Usage)));
    return {.ExitCode = 2};
  }

  Command command{.Json = fields.Json, .Format = FormatNamed(fields.Format), .Entries = fields.Entries};
  if (cat->parsed()) {
    command.What = Command::Name::Cat;
    command.Containers = {fields.Container};
  } else {
    // The pointer to list is not kept: as one subcommand is required, neither cat nor test means
    // list.
    command.What = test->parsed() ? Command::Name::Test : Command::Name::List;
    command.Containers = fields.Containers;
  }
  return {.Run = command};
}
