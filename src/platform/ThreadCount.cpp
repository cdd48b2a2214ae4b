#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/OperatingSystem.h"
#include "platform/Processors.h"

namespace platform {

namespace {

// A whole number written with digits alone; none for anything else.
std::optional<unsigned long long> WholeNumber(std::string_view text) {
  unsigned long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

constexpr std::string_view Blanks = " \t\r\n";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

} // namespace

unsigned ThreadsFor(const ProcessorFacts& facts) {
  if (facts.Setting) {
    const auto wanted = WholeNumber(*facts.Setting);
    if (wanted && *wanted >= 1) return static_cast<unsigned>(std::min<unsigned long long>(*wanted, MaxThreads));
  }
  unsigned threads = std::max(facts.Allowed, 1u);
  if (facts.Quota) {
    // A quota only limits how much time the threads get: a fraction of a
    // processor is worth a thread of its own from one half on.
    const double quota = std::min(*facts.Quota, static_cast<double>(MaxThreads));
    threads = std::min(threads, std::max(static_cast<unsigned>(std::lround(quota)), 1u));
  }
  return std::min(threads, MaxThreads);
}

ProcessorFacts ReadProcessorFacts() {
  ProcessorFacts facts{.Allowed = os::AllowedProcessors(), .Quota = os::ProcessorQuota()};
  if (const char* setting = std::getenv(ThreadsVariable)) facts.Setting = setting;
  return facts;
}

std::optional<double> QuotaOfCpuMax(std::string_view text) {
  text = Trimmed(text);
  const auto blank = text.find_first_of(Blanks);
  if (blank == std::string_view::npos) return std::nullopt;
  // "max" and a negative quota (version 1 writes -1) both read as no number.
  const auto quota = WholeNumber(text.substr(0, blank));
  const auto period = WholeNumber(Trimmed(text.substr(blank + 1)));
  if (!quota || !period || *quota == 0 || *period == 0) return std::nullopt;
  return static_cast<double>(*quota) / static_cast<double>(*period);
}

} // namespace platform
