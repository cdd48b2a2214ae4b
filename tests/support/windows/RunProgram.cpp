/*
 * Runs a command with CreateProcess, its outputs on pipes, and returns what it wrote and its exit
 * code. RunCommand quotes and joins its words into one line for RunCommandLine, which a test can
 * also call itself to control each character of the command line. The parent closes its writing
 * ends after the start, reads both pipes to the end and then waits for the process.
 */
#include "support/RunProgram.h"

#include <windows.h>

#include <stdexcept>

namespace testing_support {

namespace {

std::string ReadAll(HANDLE handle) {
  std::string text;
  char block[4096];
  DWORD got = 0;
  // ReadFile fails once the last writing handle is closed and the pipe is empty, which ends the
  // loop.
  while (::ReadFile(handle, block, sizeof block, &got, nullptr) != 0 && got != 0)
    text.append(block, got);
  return text;
}

// Owns both ends of a pipe. Either can be closed early, and the destructor closes what is left.
struct Pipe {
  HANDLE Read = nullptr;
  HANDLE Write = nullptr;
  Pipe() {
    // TRUE makes both handles inheritable at first.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (::CreatePipe(&Read, &Write, &inherited, 0) == 0) throw std::runtime_error("CreatePipe");
    // Only the writing end goes to the child.
    ::SetHandleInformation(Read, HANDLE_FLAG_INHERIT, 0);
  }
  void CloseRead() { Close(Read); }
  void CloseWrite() { Close(Write); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }

private:
  static void Close(HANDLE& handle) {
    if (handle != nullptr) ::CloseHandle(handle);
    // Set to null so that a second close, such as the destructor's, does nothing.
    handle = nullptr;
  }
};

// Nothing inside the word is escaped, so a word must not hold a quote itself.
std::string Quoted(const std::string& word) { return "\"" + word + "\""; }

} // namespace

std::string ToolPath(const std::string& program) {
  // Test programs lie in tests\ of the build, the tools in bin\ beside it.
  char path[MAX_PATH + 1];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string self(path, length);
  // From C:\b\tests\t.exe and the program tobrel this makes C:\b\tests\..\bin\tobrel.exe.
  return self.substr(0, self.rfind('\\') + 1) + "..\\bin\\" + program + ".exe";
}

ProgramResult RunCommand(const std::vector<std::string>& commandLine, const std::filesystem::path& workingFolder,
                         OutputTo output) {
  std::string line;
  for (const auto& word : commandLine)
    line += (line.empty() ? "" : " ") + Quoted(word);
  return RunCommandLine(line, workingFolder, output);
}

ProgramResult RunCommandLine(const std::string& commandLine, const std::filesystem::path& workingFolder, OutputTo output) {
  if (output == OutputTo::DevFull) throw std::invalid_argument("no device that is always full here");
  Pipe out;
  Pipe err;
  if (output == OutputTo::ClosedPipe) out.CloseRead();

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output == OutputTo::Closed ? nullptr : out.Write;
  startup.hStdError = err.Write;
  PROCESS_INFORMATION process{};
  // CreateProcessA takes a pointer to writable characters, so it gets a copy of the line.
  std::string mutableLine = commandLine;
  const std::string folder = workingFolder.string();
  if (::CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup, &process) == 0)
    throw std::runtime_error("CreateProcess failed for " + commandLine);
  // While the parent held a writing end, ReadAll below would wait forever for the pipe to close.
  out.CloseWrite();
  err.CloseWrite();

  ProgramResult result;
  if (output != OutputTo::ClosedPipe) result.StandardOutput = ReadAll(out.Read);
  result.StandardError = ReadAll(err.Read);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  // Codes above the range of int come out negative: 0xC0000005, an access violation, becomes
  // -1073741819.
  result.ExitCode = static_cast<int>(exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return result;
}

} // namespace testing_support
