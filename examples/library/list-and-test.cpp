// Lists a container's entries with their sizes, tests each one and names
// what is wrong with it, then reads the last entry's bytes as extraction
// would write them.
#include <cstdio>
#include <string>

#include "dft/Container.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list-and-test CONTAINER\n");
    return 2;
  }
  try {
    dft::Container container = dft::Container::Open(argv[1]);
    int faulty = 0;
    for (const dft::Entry& entry : container.Entries()) {
      const std::string kind(dft::KindName(entry.Kind));
      const unsigned long long size = entry.Size.value_or(0);
      std::printf("%-8s %10llu  %s\n", kind.c_str(), size, dft::EntryLabel(entry).c_str());
      for (const dft::Problem& problem : container.Test(entry)) {
        std::printf("  %s: %s\n", problem.Code.c_str(), problem.Message.c_str());
        if (problem.Level != dft::Severity::Warning) ++faulty;
      }
    }
    if (!container.Entries().empty()) {
      const dft::Entry& last = container.Entries().back();
      const std::string bytes = container.Read(last);
      std::printf("read %zu bytes of %s\n", bytes.size(), dft::EntryLabel(last).c_str());
    }
    return faulty == 0 ? 0 : 1;
  } catch (const dft::Error& error) {
    std::fprintf(stderr, "list-and-test: %s: %s\n", argv[1], error.what());
    return 2;
  }
}
