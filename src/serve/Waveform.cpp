/*
 * Reduces a stream of PCM samples to a lowest and a highest value per channel and point as it
 * passes through. The constructor fixes the frame size and the number of points from the sound's
 * facts; Take cuts incoming pieces into whole frames, and TakeFrame widens the range of the point
 * each frame falls into.
 */
#include "serve/Waveform.h"

#include <algorithm>
#include <cmath>

#include "serve/RequestRefused.h"

namespace dft {

namespace {

// A sample scaled to -1..1.
double Sample(const unsigned char* at, std::size_t bytes) {
  if (bytes == 1) return (static_cast<int>(at[0]) - 128) / 128.0;
  std::uint32_t raw = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    raw |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  const unsigned bits = static_cast<unsigned>(bytes * 8);
  // Below 32 bits the sign has to be worked out by hand: 24-bit FF FF FF is 16777215 - 16777216 =
  // -1.
  const std::int64_t value = bits < 32 && (raw >> (bits - 1)) ? static_cast<std::int64_t>(raw) - (std::int64_t{1} << bits)
                                                              : static_cast<std::int64_t>(static_cast<std::int32_t>(raw));
  return static_cast<double>(value) / static_cast<double>(std::int64_t{1} << (bits - 1));
}

} // namespace

Waveform::Waveform(const SoundFacts& facts, std::size_t points) : channels_(facts.Channels) {
  const bool pcm =
      facts.FormatTag == 1 && facts.Channels > 0 &&
      (facts.BitsPerSample == 8 || facts.BitsPerSample == 16 || facts.BitsPerSample == 24 || facts.BitsPerSample == 32);
  if (!pcm) throw RequestRefused(415, "a waveform is drawn for PCM sounds of 8, 16, 24 or 32 bits only");
  sampleBytes_ = facts.BitsPerSample / 8u;
  frameBytes_ = std::max<std::size_t>(facts.BlockAlign, sampleBytes_ * channels_);
  frames_ = facts.DataSize / frameBytes_;
  // At most 65,536 numbers in all, whatever the channel count.
  points_ = std::clamp<std::size_t>(std::min<std::size_t>(points, 65536 / channels_), 1, 65536);
  // No more points than frames, so that a complete sound leaves no point empty; a sound without
  // frames still gets one point.
  points_ = static_cast<std::size_t>(std::min<std::uint64_t>(points_, std::max<std::uint64_t>(frames_, 1)));
  low_.assign(channels_ * points_, 0.0);
  high_.assign(channels_ * points_, 0.0);
  met_.assign(points_, false);
}

void Waveform::TakeFrame(const unsigned char* frame) {
  // Frames past the length the header tells are ignored, which also keeps the division below from
  // meeting frames_ of 0. With 10 frames and 4 points, frames 0 to 2 fall into point 0, frames 3
  // and 4 into point 1.
  if (frame_ >= frames_) return;
  const auto point = static_cast<std::size_t>(frame_ * points_ / frames_);
  for (std::size_t channel = 0; channel < channels_; ++channel) {
    const double sample = Sample(frame + channel * sampleBytes_, sampleBytes_);
    double& low = low_[channel * points_ + point];
    double& high = high_[channel * points_ + point];
    if (!met_[point] || sample < low) low = sample;
    if (!met_[point] || sample > high) high = sample;
  }
  // Set only after the channel loop, because all channels share the flag: set earlier, later
  // channels would keep their initial 0 in the range.
  met_[point] = true;
  ++frame_;
}

void Waveform::Take(std::span<const char> bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  if (!partial_.empty()) {
    // Pieces may end anywhere: with 4-byte frames, a piece of 6 bytes leaves 2 behind, and the
    // next piece first gives the 2 that are wanted.
    const std::size_t wanted = std::min(frameBytes_ - partial_.size(), left);
    partial_.insert(partial_.end(), at, at + wanted);
    at += wanted, left -= wanted;
    if (partial_.size() < frameBytes_) return;
    TakeFrame(partial_.data());
    partial_.clear();
  }
  for (; left >= frameBytes_; at += frameBytes_, left -= frameBytes_)
    TakeFrame(at);
  partial_.assign(at, at + left);
}

double Waveform::Low(std::size_t channel, std::size_t point) const { return low_[channel * points_ + point]; }
double Waveform::High(std::size_t channel, std::size_t point) const { return high_[channel * points_ + point]; }

double Waveform::Peak(std::size_t channel) const {
  double peak = 0;
  for (std::size_t point = 0; point < points_; ++point)
    peak = std::max({peak, std::abs(Low(channel, point)), std::abs(High(channel, point))});
  return peak;
}

} // namespace dft
