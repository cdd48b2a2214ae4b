// Reads every entry of containers through the library, as a program of
// one's own would: each whole (Container::Read), or in pieces of 1 MiB
// (Container::OpenEntry); the baseline of the Python module's reads. Prints
// the bytes read.
//   read-entries [--pieces] CONTAINER...
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dft/Container.h"

int main(int argc, char** argv) {
  bool pieces = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--pieces") {
      pieces = true;
    } else {
      paths.emplace_back(argv[i]);
    }
  }
  std::uint64_t total = 0;
  std::vector<char> buffer(std::size_t{1} << 20);
  try {
    for (const std::string& path : paths) {
      dft::Container container = dft::Container::Open(path);
      for (const dft::Entry& entry : container.Entries()) {
        if (!pieces) {
          total += container.Read(entry).size();
          continue;
        }
        dft::EntryReader reader = container.OpenEntry(entry);
        while (const std::size_t count = reader.Read(buffer))
          total += count;
      }
    }
  } catch (const dft::Error& error) {
    std::fprintf(stderr, "read-entries: %s\n", error.what());
    return 1;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(total));
  return 0;
}
