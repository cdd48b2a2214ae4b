// Reads every entry of containers through the library, as a program of
// one's own would: each whole (Container::Read), or in pieces of 1 MiB
// (Container::OpenEntry); with --threads, each container on a thread of its
// own. The baseline of the Python module's reads. Prints the bytes read.
//   read-entries [--pieces] [--threads] CONTAINER...
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dft/Container.h"

namespace {

std::uint64_t ReadAll(const std::string& path, bool pieces) {
  std::uint64_t total = 0;
  std::vector<char> buffer(std::size_t{1} << 20);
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
  return total;
}

} // namespace

int main(int argc, char** argv) {
  bool pieces = false;
  bool threaded = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--pieces") {
      pieces = true;
    } else if (std::string_view(argv[i]) == "--threads") {
      threaded = true;
    } else {
      paths.emplace_back(argv[i]);
    }
  }
  std::atomic<std::uint64_t> total = 0;
  std::exception_ptr failure;
  std::atomic_flag failed;
  const auto read = [&](const std::string& path) {
    try {
      total += ReadAll(path, pieces);
    } catch (const dft::Error&) {
      if (!failed.test_and_set()) failure = std::current_exception();
    }
  };
  if (threaded) {
    std::vector<std::jthread> threads;
    for (const std::string& path : paths)
      threads.emplace_back(read, path);
  } else {
    for (const std::string& path : paths) {
      read(path);
      if (failure) break;
    }
  }
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const dft::Error& error) {
      std::fprintf(stderr, "read-entries: %s\n", error.what());
      return 1;
    }
  }
  std::printf("%llu\n", static_cast<unsigned long long>(total.load()));
  return 0;
}
