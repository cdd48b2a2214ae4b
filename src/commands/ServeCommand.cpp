/*
 * Turns a serve command into settings and hands them to Serve with a callback that announces the
 * address. Folders are searched first, and when no container is found the run ends before Serve is
 * called. The outcome of that search is the answer, unless Serve raises an Error, which gives
 * Unreadable.
 */
#include "commands/ServeCommand.h"

#include "commands/FoundContainers.h"
#include "dft/Error.h"
#include "platform/Browser.h"
#include "serve/Serve.h"

namespace dft {

namespace {

bool IsLoopback(const std::string& address) { return address == "::1" || address.starts_with("127.") || address == "localhost"; }

} // namespace

Outcome RunServe(const Command& command, Output& output) {
  if (!ServesPages()) {
    output.ErrorLine("dft: serve: this build serves nothing");
    return Outcome::Unreadable;
  }
  Command found = command;
  found.Recursive = true; // a folder stands for the containers below it
  Outcome outcome = Outcome::Clean;
  const ServeSettings settings{.Containers = FoundContainers(found, output, outcome),
                               .Format = command.Format,
                               .Address = command.BindAddress,
                               .Port = command.Port};
  if (settings.Containers.empty()) return outcome;
  try {
    Serve(settings, [&](const std::string& url) {
      const std::string reach = IsLoopback(command.BindAddress) ? "this machine only" : "other machines too";
      output.Line("dft serve: " + std::to_string(settings.Containers.size()) + " container" +
                  (settings.Containers.size() == 1 ? "" : "s") + " at " + url + " (reached from " + reach + "); Ctrl-C ends it");
      // RunDft calls Finish only after the command returns, so the address line is finished here,
      // while Serve is still running.
      output.Finish();
      // A browser that does not open leaves the outcome as it is.
      if (command.OpenBrowser && !platform::OpenInBrowser(url)) output.ErrorLine("dft serve: cannot open a browser; open " + url);
    });
  } catch (const Error& failure) {
    output.ErrorLine("dft: " + std::string(failure.what()));
    return Outcome::Unreadable;
  }
  return outcome;
}

} // namespace dft
