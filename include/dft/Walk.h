#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dft/Api.h"
#include "dft/ContainerFormat.h"
#include "dft/Entry.h"
#include "dft/EntryReader.h"
#include "dft/Problem.h"

namespace dft {

// Hears of each problem met while an entry is read.
using ProblemSink = std::function<void(const Problem&)>;

// One pass over a container's entries, in its order: each entry as a value
// when the walk meets it, its bytes read right then, and nothing held after
// it. For programs that go through every entry once, as dft's commands do,
// at the cost of one read of the tables; Container holds the entries for
// going back and forth.
//
// Every failure of the container is an Error (see Error.h); what take and
// note raise leaves the walk as it was raised. Threads: a walk is used by
// one thread at a time.
class DFT_API Walk {
public:
  // Opens the file at path as a container of the format given, or else of
  // the format its extension, its first bytes or a bank's layout tell.
  // name: the container as the user gave it, after which a bank's sounds
  // are named; its path when empty. Raises what Container::Open raises.
  static Walk Open(const std::string& path, std::optional<ContainerFormat> format = std::nullopt, const std::string& name = {});

  Walk(Walk&&) noexcept;
  Walk& operator=(Walk&&) noexcept;
  ~Walk();

  // The next entry, with the facts its layout gives and the problems the
  // walk met; none after the last one.
  std::optional<Entry> Next();

  // Completes the sizes of the entry last met that need a look at its data
  // (a chunked entry's chunk headers, a stored entry's bounds) without
  // decoding anything, and adds the problems found to the entry's. For an
  // entry without problems.
  void Measure(Entry& entry);

  // Hands take exactly the bytes extraction writes for the entry last met,
  // in order, and note each problem met on the way. For an entry without
  // problems; an entry of another packing method hands over nothing.
  void ReadContent(const PieceSink& take, const ProblemSink& note);

  ContainerFormat Format() const;
  // The container's size in bytes, and how far into it the reading has
  // come: for showing progress.
  std::uint64_t Size() const;
  std::uint64_t Position();

  // Whether path names the container itself, under any name: to tell it
  // from a file about to be written.
  bool IsContainer(const std::string& path) const;

private:
  struct State;
  explicit Walk(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

} // namespace dft
