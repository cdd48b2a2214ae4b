/*
 * Opens each container when first needed and keeps it, along with what has been learnt of its
 * entries, for the server's threads to share. opening_ guards the opening and the start of the
 * test thread; tested_ guards the results and measured lengths. The test thread adds one result
 * per entry, which Testing reports and ExactLength reuses.
 */
#include "serve/ServedContainers.h"

#include "serve/RequestRefused.h"

namespace dft {

ServedContainer::ServedContainer(std::string path, std::optional<ContainerFormat> format)
    : path_(std::move(path)), format_(format) {}

// The tester stops before the container it reads goes.
ServedContainer::~ServedContainer() {
  if (tester_.joinable()) {
    // The stop is noticed between entries, so join waits for the entry being read.
    tester_.request_stop();
    tester_.join();
  }
}

Container& ServedContainer::Opened() {
  const std::lock_guard lock(opening_);
  if (openFailure_) std::rethrow_exception(openFailure_);
  if (!container_) {
    try {
      Container opened = Container::Open(path_, format_);
      // Walked before the container is kept, so that a failure here counts as a failed opening.
      opened.Entries();
      container_.emplace(std::move(opened));
    } catch (const Error&) {
      // Kept to be raised again at later calls, without another try at the file.
      openFailure_ = std::current_exception();
      throw;
    }
  }
  return *container_;
}

const Entry& ServedContainer::EntryAt(std::uint64_t index) {
  const std::vector<Entry>& entries = Opened().Entries();
  if (index >= entries.size()) throw RequestRefused(404, "the container has no entry #" + std::to_string(index));
  return entries[index];
}

ServedContainer::Verdicts ServedContainer::Testing() {
  // Opened locks opening_ itself, and the mutex is not recursive, so this must come before the
  // lock below. It also ensures that container_ is set before TestAll reads it.
  Container& container = Opened();
  Verdicts verdicts{.Total = container.Entries().size()};
  {
    const std::lock_guard lock(opening_);
    if (!tester_.joinable()) tester_ = std::jthread([this](const std::stop_token& stop) { TestAll(stop); });
  }
  const std::lock_guard lock(tested_);
  verdicts.Tested = results_.size();
  for (std::uint64_t index = 0; index < results_.size(); ++index)
    if (!results_[index].Problems.empty()) verdicts.Faulty.emplace_back(index, results_[index].Problems);
  return verdicts;
}

void ServedContainer::TestAll(const std::stop_token& stop) {
  Container& container = *container_;
  for (const Entry& entry : container.Entries()) {
    if (stop.stop_requested()) return;
    TestedEntry tested;
    try {
      tested.Problems = container.ReadInPieces(entry, [&](std::span<const char> piece) { tested.Length += piece.size(); });
    } catch (const Error& failure) {
      // An entry that cannot be read becomes a finding, and the test goes on to the next one.
      tested.Problems.push_back({.Level = Severity::Damaged, .Code = failure.Code(), .Message = failure.what()});
    }
    // Locked only to add the result, so requests do not wait while an entry is decoded.
    const std::lock_guard lock(tested_);
    results_.push_back(std::move(tested));
  }
}

std::uint64_t ServedContainer::ExactLength(const Entry& entry) {
  const bool layoutTells =
      entry.Problems.empty() && entry.Size &&
      (entry.Kind == EntryKind::Stored || entry.Kind == EntryKind::Bundled || entry.Kind == EntryKind::Sound);
  if (layoutTells) return *entry.Size;
  {
    const std::lock_guard lock(tested_);
    // Results are in the entries' order, so an index below their count has been tested.
    if (entry.Index < results_.size()) return results_[entry.Index].Length;
    if (const auto known = lengths_.find(entry.Index); known != lengths_.end()) return known->second;
  }
  std::uint64_t length = 0;
  // Decoded without the lock; two threads may measure the same entry at once, and each then stores
  // its own count.
  Opened().ReadInPieces(entry, [&](std::span<const char> piece) { length += piece.size(); });
  const std::lock_guard lock(tested_);
  lengths_[entry.Index] = length;
  return length;
}

ServedContainers::ServedContainers(const std::vector<std::string>& paths, std::optional<ContainerFormat> format) {
  // Held by pointer because a ServedContainer can be neither copied nor moved. The list does not
  // change after this, so At needs no lock.
  for (const std::string& path : paths)
    containers_.push_back(std::make_unique<ServedContainer>(path, format));
}

ServedContainer& ServedContainers::At(std::uint64_t index) {
  if (index >= containers_.size()) throw RequestRefused(404, "there is no container #" + std::to_string(index));
  return *containers_[index];
}

} // namespace dft
