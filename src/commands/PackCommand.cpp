/*
 * Turns the files below a source folder, with or without a template container, into a plan of
 * steps, then either prints that plan or writes the container from it. The template is opened
 * first because it settles the format, which decides the files gathered; files and template
 * together give the plan. A failure in any of these stages is reported on standard error and ends
 * the run as Unreadable before the write is reached. Links left out do not stop the run but lower
 * its final outcome.
 */
#include "commands/PackCommand.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "commands/EscapedName.h"
#include "commands/JsonFormat.h"
#include "dft/Container.h"
#include "dft/ContainerWriter.h"
#include "dft/Error.h"
#include "dft/FolderPack.h"
#include "dft/Repack.h"
#include "dft/Selection.h"
#include "platform/Files.h"

namespace dft {

namespace {

// Prints the plan, one line per step, or a JSON record each.
void PrintPlan(const Command& command, const std::vector<RepackItem>& plan, ContainerFormat format, Output& output) {
  for (const RepackItem& item : plan) {
    // Affects the text form only: an added sound is shown by its file, while the JSON record
    // carries both label and file.
    const bool sound = format == ContainerFormat::Bank && item.Step == RepackStep::Add;
    const std::string& label = sound ? item.File : item.Label;
    if (command.Json) {
      const std::optional<std::string> file = item.File.empty() ? std::nullopt : std::optional(item.File);
      output.Line(PlanJson(command.Out, StepName(item.Step), item.TemplateIndex, item.Label, file));
    } else {
      output.Line(std::string(StepName(item.Step)) + " " + EscapedName(label));
    }
  }
}

// The counts of the plan's steps, on standard error in words, or on
// standard output as JSON.
void PrintCounts(const Command& command, const std::vector<RepackItem>& plan, Output& output) {
  // Indexed by the value of RepackStep, so the enum's order, the five slots and the words in done
  // must agree. Counts of 2, 1, 0, 0, 3 print as "2 copied, 1 packed, 0 added, 0 dropped, 3 kept".
  std::array<std::uint64_t, 5> counts{};
  for (const RepackItem& item : plan)
    ++counts[static_cast<std::size_t>(item.Step)];
  if (command.Json) {
    output.Line(PackedJson(command.Out, command.DryRun, counts));
    return;
  }
  std::string words = "dft: " + EscapedName(command.Out) + ": ";
  if (command.Like.empty()) {
    words += std::to_string(plan.size()) + " entries " + (command.DryRun ? "to pack" : "packed");
  } else {
    const char* done[] = {"copied", "packed", "added", "dropped", "kept"};
    for (std::size_t step = 0; step < counts.size(); ++step)
      words += (step ? ", " : "") + std::to_string(counts[step]) + " " +
               (command.DryRun ? "to " + std::string(StepName(static_cast<RepackStep>(step))) : done[step]);
  }
  output.ErrorLine(words);
}

// Writes the container of the plan; false, with the failure on standard
// error, when it is not written.
bool Packed(const Command& command, ContainerFormat format, std::optional<Container>& like, const std::vector<RepackItem>& plan,
            Output& output) {
  try {
    const WriteOptions options{.ChunkSize = command.ChunkSize, .Level = command.Level, .ConvertSounds = command.Convert};
    // A null pointer stands for packing without a template, here and in PlanPack.
    WritePack(like ? &*like : nullptr, format, plan, command.Out, options);
    return true;
  } catch (const Error& error) {
    output.ErrorLine("dft: " + std::string(error.what()));
    return false;
  }
}

} // namespace

Outcome RunPack(const Command& command, Output& output) {
  if (!platform::FolderExists(command.Source)) {
    output.ErrorLine("dft: " + EscapedName(command.Source) + ": not a folder");
    return Outcome::Unreadable;
  }
  if (command.Convert && !CanConvertSounds()) {
    output.ErrorLine("dft: --convert: this build converts no sounds");
    return Outcome::Unreadable;
  }
  std::optional<Container> like;
  if (!command.Like.empty()) {
    try {
      like.emplace(Container::Open(command.Like, command.Format));
    } catch (const Error& error) {
      output.ErrorLine("dft: " + EscapedName(command.Like) + ": " + error.what());
      return Outcome::Unreadable;
    }
  }
  // An opened template decides the format; without one, command.Format must hold a value, as it is
  // dereferenced unchecked.
  const ContainerFormat format = like ? like->Format() : *command.Format;
  bool linksLeftOut = false;
  std::vector<TreeFile> files;
  try {
    files = FilesToPack(command.Source, format, command.Dereference, [&](const std::string& link) {
      output.ErrorLine("dft: " + EscapedName(link) + ": a symbolic link, left out (--dereference follows it)");
      // Only remembered here, so that the remaining files are still gathered and packed.
      linksLeftOut = true;
    });
  } catch (const RefusedFile& refusal) {
    output.ErrorLine("dft: " + EscapedName(refusal.Path()) + ": " + refusal.Why());
    return Outcome::Unreadable;
  }
  std::vector<RepackItem> plan;
  try {
    plan = PlanPack(like ? &*like : nullptr, files, command.KeepMissing, command.StorePatterns);
  } catch (const Error& error) {
    output.ErrorLine("dft: " + std::string(error.what()));
    return Outcome::Unreadable;
  }
  // A dry run has passed every check above, so it meets the same folder, template and planning
  // failures as a real one; only the write is left out.
  if (command.DryRun) {
    PrintPlan(command, plan, format, output);
  } else if (!Packed(command, format, like, plan, output)) {
    return Outcome::Unreadable;
  }
  // With --json, a dry run ends in a counts record even without --verbose; a real run needs
  // --verbose for it.
  if (command.Verbose || (command.Json && command.DryRun)) PrintCounts(command, plan, output);
  return linksLeftOut ? Outcome::Faulty : Outcome::Clean;
}

} // namespace dft
