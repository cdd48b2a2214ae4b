// Lists a container's entries with their sizes, tests each one and names
// what is wrong with it, then reads the last entry's bytes as extraction
// would write them; given a folder, extracts the text files into it.
#include <cstdio>
#include <string>

#include "dft/Container.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: list-test-extract CONTAINER [FOLDER]\n");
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
    if (argc == 3) {
      // Hears of each file as it is done with.
      struct Told : dft::ExtractEvents {
        void Done(const dft::Entry& entry, dft::EntryFate fate) override {
          if (fate == dft::EntryFate::Extracted) std::printf("extracted %s\n", dft::EntryLabel(entry).c_str());
        }
      } told;
      const dft::ExtractResult result = container.Extract({.Destination = argv[2], .Include = {"**/*.txt"}}, told);
      if (result.Counts.Faulty()) ++faulty;
    }
    return faulty == 0 ? 0 : 1;
  } catch (const dft::Error& error) {
    std::fprintf(stderr, "list-test-extract: %s: %s\n", argv[1], error.what());
    return 2;
  }
}
