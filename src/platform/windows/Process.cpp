#include "platform/Process.h"

#include <windows.h>

#include "platform/AnsiText.h"
#include "platform/Paths.h"
#include "platform/ProcessEnd.h"
#include "platform/windows/AnsiCodePage.h"

namespace platform {

void PrepareProcess() {
  // A drive without a medium fails like any other path, without a dialog.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

// The process's own command line, split here; what the start-up code made of
// it is not used.
std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> words = SplitCommandLine(::GetCommandLineA(), windows::IsAnsiLeadByte);
  if (!words.empty()) words.erase(words.begin());
  return words;
}

std::string ModuleName() {
  char path[MAX_PATH + 1];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string_view whole(path, length < sizeof path ? length : 0);
  return std::string(whole.substr(FolderPart(whole).size()));
}

std::uintptr_t ModuleOffset(const void* address) {
  return reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(::GetModuleHandleA(nullptr));
}

void EndProcess(int exitCode) {
  PrepareEnd();
  ::ExitProcess(static_cast<UINT>(exitCode));
}

void EndAsClosedPipe() {
  // 128 and the number of SIGPIPE, as POSIX shells give it.
  constexpr int ClosedPipeExitCode = 141;
  EndProcess(ClosedPipeExitCode);
}

} // namespace platform
