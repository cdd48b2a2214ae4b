#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dft/Entry.h"

namespace dft {

// A sound's waveform in a bounded number of points: for each channel, the
// lowest and the highest sample of each stretch of frames, scaled to -1..1,
// and the channel's peak level. Fed the sound's samples as they are read,
// without keeping them. PCM of 8 (unsigned), 16, 24 or 32 bits (signed),
// little-endian, any number of channels.
class Waveform {
public:
  // Raises RequestRefused 415 for a sound of another format.
  Waveform(const SoundFacts& facts, std::size_t points);

  // The sound's next bytes, after its WAV header.
  void Take(std::span<const char> bytes);

  std::size_t Points() const { return points_; }
  std::uint16_t Channels() const { return channels_; }
  // Channel channel's lowest and highest of point point; 0 for a point no
  // frame fell into.
  double Low(std::size_t channel, std::size_t point) const;
  double High(std::size_t channel, std::size_t point) const;
  double Peak(std::size_t channel) const;
  // The frames taken so far: fewer than the header tells where the sound's
  // bytes are not all there.
  std::uint64_t FramesTaken() const { return frame_; }

private:
  void TakeFrame(const unsigned char* frame);

  std::uint16_t channels_;
  std::size_t sampleBytes_, frameBytes_;
  std::uint64_t frames_; // in the whole sound, as its header tells
  std::size_t points_;
  std::uint64_t frame_ = 0;            // the next frame's number
  std::vector<unsigned char> partial_; // a frame cut between two pieces
  std::vector<double> low_, high_;     // per channel, points_ each
  std::vector<bool> met_;              // per point: a frame fell into it
};

} // namespace dft
