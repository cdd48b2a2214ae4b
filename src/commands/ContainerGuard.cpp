/*
 * Runs a command's work container by container and turns a failure into a report and an outcome,
 * so that the rest of the run goes on. ForEachContainer passes each call through Guarded and keeps
 * the worst outcome. Exceptions of other types than those caught leave the loop, which is how the
 * extract command's Interrupted ends a run.
 */
#include "commands/ContainerGuard.h"

#include <new>

#include "commands/JsonFormat.h"
#include "commands/StandardInput.h"
#include "commands/TextFormat.h"
#include "dft/Error.h"
#include "failures/UnreadableContainer.h"

namespace dft {

Walk OpenContainer(const std::string& container, std::optional<ContainerFormat> format) {
  // For "-" the path is that of the copy, while the name as given still goes along as the last
  // argument.
  const std::string& path = container == StandardInputName ? StandardInputPath() : container;
  return Walk::Open(path, format, container);
}

namespace {

Outcome Guarded(Output& output, const std::string& container, bool failuresAsJson, const std::function<Outcome()>& work,
                const UnreadableSink& unreadable) {
  std::string message, code;
  try {
    return work();
  } catch (const Error& failure) {
    // The output is asked, not the exception: once it has failed, whatever was caught goes on out
    // with its own type, unreported.
    if (output.WriteFailed()) throw;
    message = failure.what();
    code = failure.Code();
  } catch (const Exception& failure) {
    if (output.WriteFailed()) throw;
    message = FailureWords(failure);
    code = FailureCode(failure);
  } catch (const std::bad_alloc&) {
    if (output.WriteFailed()) throw;
    message = FailureWords(EOutOfMemory());
    code = FailureCode(EOutOfMemory());
  }
  if (failuresAsJson) {
    output.Line(FailureJson(container, code, message));
  } else {
    output.ErrorLine(MessageLine(container, message));
  }
  if (unreadable) unreadable(container, message);
  return Outcome::Unreadable;
}

} // namespace

Outcome ForEachContainer(const Command& command, Output& output, bool failuresAsJson,
                         const std::function<Outcome(const std::string& container)>& work, const UnreadableSink& unreadable) {
  Outcome outcome = Outcome::Clean;
  for (const std::string& container : command.Containers) {
    outcome = Worse(outcome, Guarded(
                                 output, container, failuresAsJson, [&] { return work(container); }, unreadable));
    // Reached after a failed container too, and outside the guard, so an exception from here would
    // end the run.
    output.Finish();
  }
  return outcome;
}

} // namespace dft
