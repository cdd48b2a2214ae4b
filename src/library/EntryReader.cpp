/*
 * Turns a decoding that pushes pieces into Read calls that pull bytes. The first Read starts a
 * thread for the decoding; each piece is lent, not copied, and the thread waits in HandOver until
 * Read has emptied it. Lock guards what both threads share, and Changed wakes either side. Closing
 * makes a waiting HandOver throw, so that the decoding unwinds and the thread can be joined.
 */
#include "dft/EntryReader.h"

#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace dft {

namespace {

// Raised in the decoding thread's take to leave the decoding once the reader
// is closed.
struct Stopped {};

} // namespace

struct EntryReader::State {
  Decoding Decode;

  mutable std::mutex Lock;
  std::condition_variable Changed;
  // The piece the decoding thread waits on until the caller took all of it.
  std::span<const char> Piece;
  bool Ended = false;    // the decoding returned or raised
  bool Stopping = false; // the reader is closed
  std::exception_ptr Failure;
  std::vector<Problem> Problems;
  std::thread Decoder;

  void Start() {
    Decoder = std::thread([this] { DecodeAll(); });
  }

  void DecodeAll() {
    std::vector<Problem> problems;
    std::exception_ptr failure;
    try {
      problems = Decode([this](std::span<const char> piece) { HandOver(piece); });
    } catch (const Stopped&) {
    } catch (...) {
      failure = std::current_exception();
    }
    // Problems become visible only once the decoding has ended, and stay empty when it raised or
    // was stopped.
    const std::lock_guard lock(Lock);
    Problems = std::move(problems);
    Failure = failure;
    Ended = true;
    Changed.notify_all();
  }

  // Holds the piece out to the caller until it was taken whole.
  void HandOver(std::span<const char> piece) {
    // An empty Piece means that nothing is on offer, so an empty one is never held out.
    if (piece.empty()) return;
    std::unique_lock lock(Lock);
    Piece = piece;
    Changed.notify_all();
    Changed.wait(lock, [this] { return Piece.empty() || Stopping; });
    if (Stopping) throw Stopped{};
  }

  void Stop() {
    {
      const std::lock_guard lock(Lock);
      Stopping = true;
      Piece = {};
      Changed.notify_all();
    }
    // Joined after the lock is released: DecodeAll needs it to finish, and holding it here would
    // deadlock.
    if (Decoder.joinable()) Decoder.join();
  }
};

EntryReader::EntryReader(Decoding decode) : state_(std::make_unique<State>()) { state_->Decode = std::move(decode); }

EntryReader::EntryReader(EntryReader&&) noexcept = default;

EntryReader& EntryReader::operator=(EntryReader&& other) noexcept {
  if (this != &other) {
    // The old thread must be joined before its State goes, as destroying a joinable std::thread
    // ends the program.
    Close();
    state_ = std::move(other.state_);
  }
  return *this;
}

EntryReader::~EntryReader() { Close(); }

std::size_t EntryReader::Read(std::span<char> buffer) {
  if (!state_ || buffer.empty()) return 0;
  State& state = *state_;
  std::unique_lock lock(state.Lock);
  if (state.Stopping) return 0;
  if (!state.Decoder.joinable() && !state.Ended) state.Start();
  state.Changed.wait(lock, [&] { return !state.Piece.empty() || state.Ended; });
  if (state.Piece.empty()) {
    // The failure is raised once; later reads return 0.
    if (state.Failure) std::rethrow_exception(std::exchange(state.Failure, nullptr));
    return 0;
  }
  // A piece of 10 bytes read into a buffer of 4 gives 4, 4 and 2, and only the last read wakes the
  // decoder. A short count is therefore not the end; 0 is.
  const std::size_t count = std::min(buffer.size(), state.Piece.size());
  std::memcpy(buffer.data(), state.Piece.data(), count);
  state.Piece = state.Piece.subspan(count);
  if (state.Piece.empty()) state.Changed.notify_all();
  return count;
}

std::vector<Problem> EntryReader::Problems() const {
  if (!state_) return {};
  const std::lock_guard lock(state_->Lock);
  return state_->Problems;
}

void EntryReader::Close() {
  if (state_) state_->Stop();
}

} // namespace dft
