/*
 * Steps through a container's entries for callers of the public API, forwarding to the
 * ContainerWalk that Open creates. Operations that run inside AsErrors give library failures as
 * Error, while exceptions from the caller's own sinks come out of ReadContent unchanged.
 */
#include "dft/Walk.h"

#include <exception>

#include "formats/ContainerWalk.h"
#include "library/RaisedErrors.h"

namespace dft {

namespace {

// Carries what a caller's function raised through the reading unchanged,
// past the conversion of the library's failures.
struct CallerRaised {};

// Saves the caller's exception in raised and throws CallerRaised in its place. AsErrors catches
// neither that type nor its bases, so it gets through; a bad_alloc from the caller's sink would
// otherwise be turned into an Error. The result refers to call and raised, so both must outlive
// it.
template <typename Argument> auto PassingThrough(const std::function<void(Argument)>& call, std::exception_ptr& raised) {
  return [&call, &raised](Argument argument) {
    try {
      call(argument);
    } catch (...) {
      raised = std::current_exception();
      throw CallerRaised{};
    }
  };
}

} // namespace

struct Walk::State {
  std::unique_ptr<ContainerWalk> Entries;
};

Walk::Walk(std::unique_ptr<State> state) : state_(std::move(state)) {}
Walk::Walk(Walk&&) noexcept = default;
Walk& Walk::operator=(Walk&&) noexcept = default;
Walk::~Walk() = default;

Walk Walk::Open(const std::string& path, std::optional<ContainerFormat> format, const std::string& name) {
  return AsErrors([&] {
    auto state = std::make_unique<State>();
    state->Entries = OpenDetected(path, format, name.empty() ? path : name);
    return Walk(std::move(state));
  });
}

std::optional<Entry> Walk::Next() {
  return AsErrors([&] { return state_->Entries->Next(); });
}

void Walk::Measure(Entry& entry) {
  AsErrors([&] { state_->Entries->Measure(entry); });
}

void Walk::ReadContent(const PieceSink& take, const ProblemSink& note) {
  std::exception_ptr raised;
  try {
    AsErrors([&] { state_->Entries->ReadContent(PassingThrough(take, raised), PassingThrough(note, raised)); });
  } catch (const CallerRaised&) {
    // Rethrown outside AsErrors, so that the exception keeps its original type.
    std::rethrow_exception(raised);
  }
}

ContainerFormat Walk::Format() const { return state_->Entries->Format(); }
std::uint64_t Walk::Size() const { return state_->Entries->Size(); }

std::uint64_t Walk::Position() {
  return AsErrors([&] { return state_->Entries->Position(); });
}

bool Walk::IsContainer(const std::string& path) const { return state_->Entries->File().IsSameFileAs(path); }

} // namespace dft
