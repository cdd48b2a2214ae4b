#include "platform/Paths.h"

#include <windows.h>

#include "platform/AnsiText.h"
#include "platform/windows/AnsiCodePage.h"

namespace platform {

const char FolderSeparator = '\\';
const std::string_view CurrentFolder = ".\\";

namespace {

// A drive colon ends a folder part as a backslash does ("C:file").
constexpr std::string_view PathSeparators = "\\:";

} // namespace

bool windows::IsAnsiLeadByte(unsigned char byte) { return ::IsDBCSLeadByte(byte) != 0; }

std::string_view FolderPart(std::string_view path) { return FolderPartOf(path, PathSeparators, windows::IsAnsiLeadByte); }

std::string_view Extension(std::string_view path) { return ExtensionOf(path, PathSeparators, windows::IsAnsiLeadByte); }

// Stored names were written here: their backslashes already separate folders.
std::string StoredNameAsPath(std::string_view storedName) { return std::string(storedName); }

std::string ComparedName(std::string_view name) {
  std::string upper(name);
  if (!upper.empty()) ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  return upper;
}

} // namespace platform
