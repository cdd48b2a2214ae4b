#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dft/Container.h"

namespace dft {

// What testing a container has found so far: every entry's problems, its
// own and those met decoding its bytes, as dft test finds them, and the
// number of bytes extraction writes for it.
struct TestedEntry {
  std::vector<Problem> Problems;
  std::uint64_t Length = 0;
};

// One container the server was given: opened at the first request that
// needs it, its entries walked once, tested on a thread of its own from the
// first request for its verdicts on. Every member may be called from any
// of the server's threads.
class ServedContainer {
public:
  ServedContainer(std::string path, std::optional<ContainerFormat> format);
  ~ServedContainer();
  ServedContainer(const ServedContainer&) = delete;
  ServedContainer& operator=(const ServedContainer&) = delete;

  const std::string& Path() const { return path_; }

  // The open container with its entries walked; raises what Container::Open
  // raises, at every call once it failed.
  Container& Opened();

  // The entry of that index; RequestRefused 404 when there is none.
  const Entry& EntryAt(std::uint64_t index);

  // The verdicts found so far (the index of each entry tested, in order, up
  // to Tested), starting the test at the first call.
  struct Verdicts {
    std::uint64_t Tested = 0, Total = 0;
    std::vector<std::pair<std::uint64_t, std::vector<Problem>>> Faulty; // the entries with problems
  };
  Verdicts Testing();

  // The number of bytes extraction writes for the entry: what its layout
  // tells where that is sure (an intact stored, bundled or sound entry),
  // else what testing found, else found by decoding it now.
  std::uint64_t ExactLength(const Entry& entry);

private:
  void TestAll(const std::stop_token& stop);

  std::string path_;
  std::optional<ContainerFormat> format_;
  std::mutex opening_;
  std::optional<Container> container_;
  std::exception_ptr openFailure_;

  std::mutex tested_;                              // guards results_ and lengths_
  std::vector<TestedEntry> results_;               // in the entries' order, as far as tested
  std::map<std::uint64_t, std::uint64_t> lengths_; // measured outside the test
  std::jthread tester_;
};

// The containers given, in the order given; a request names one by its
// position, from 0.
class ServedContainers {
public:
  ServedContainers(const std::vector<std::string>& paths, std::optional<ContainerFormat> format);

  std::size_t Count() const { return containers_.size(); }
  ServedContainer& At(std::uint64_t index); // RequestRefused 404 when there is none

private:
  std::vector<std::unique_ptr<ServedContainer>> containers_;
};

} // namespace dft
