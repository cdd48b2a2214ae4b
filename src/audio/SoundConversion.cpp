/*
 * Turns a sound file into the bare PCM bytes of a target format, with no header around them.
 * ConvertedSound checks the target, then passes the sound along a chain: decoding to interleaved
 * floats, fitting the channel count, resampling, rounding to integers and storing these as
 * little-endian bytes. Channels come before the rate, so the resampler already works on the
 * target's channel count. Failures at any stage are raised as EUnreadableContainer with the path
 * in the message.
 */
#include "audio/SoundConversion.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "failures/UnreadableContainer.h"

namespace dft {

namespace {

struct SoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

// The file's samples as floats from -1 to 1, its frames one after another.
struct Decoded {
  // Interleaved: sample c of frame f is at f * Channels + c.
  std::vector<float> Samples;
  unsigned Channels = 0;
  double Rate = 0;
};

Decoded Decode(const std::string& path) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SoundFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) throw EUnreadableContainer("not-a-wave", path + ": cannot be decoded: " + sf_strerror(nullptr));
  // Channels and rate are divisors further on, so zero must be stopped here.
  if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0)
    throw EUnreadableContainer("not-a-wave", path + ": cannot be decoded: it tells no channels or rate");
  Decoded decoded{.Channels = static_cast<unsigned>(info.channels), .Rate = static_cast<double>(info.samplerate)};
  // Read a piece at a time: a count of frames is not always told.
  std::vector<float> piece(static_cast<std::size_t>(65536) * decoded.Channels);
  for (;;) {
    // The count is in frames, not floats: a stereo piece holds 131072 floats for 65536 frames.
    const sf_count_t read = sf_readf_float(file.get(), piece.data(), 65536);
    // Zero means the end or an error; the check after the loop tells them apart.
    if (read <= 0) break;
    decoded.Samples.insert(decoded.Samples.end(), piece.begin(),
                           piece.begin() + static_cast<std::ptrdiff_t>(read * info.channels));
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR)
    throw EUnreadableContainer("not-a-wave", path + ": cannot be decoded: " + sf_strerror(file.get()));
  return decoded;
}

// The frames with channels channels: one is the mean of all; more take the
// source's channels in turn.
std::vector<float> WithChannels(const Decoded& sound, unsigned channels) {
  if (channels == sound.Channels) return sound.Samples;
  const std::size_t frames = sound.Samples.size() / sound.Channels;
  std::vector<float> mixed(frames * channels);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const float* from = &sound.Samples[frame * sound.Channels];
    float mean = 0;
    for (unsigned channel = 0; channel < sound.Channels; ++channel)
      mean += from[channel];
    mean /= static_cast<float>(sound.Channels);
    // Stereo to four channels gives 0, 1, 0, 1; six channels to two keeps the first two and drops
    // the rest.
    for (unsigned channel = 0; channel < channels; ++channel)
      mixed[frame * channels + channel] = channels == 1 ? mean : from[channel % sound.Channels];
  }
  return mixed;
}

std::vector<float> Resampled(const std::vector<float>& samples, unsigned channels, double from, double to,
                             const std::string& path) {
  if (from == to) return samples;
  const std::size_t frames = samples.size() / channels;
  // Room for the rounded-up length and one frame more: 1000 frames from 44100 to 48000 Hz make
  // 1088.4, so 1090.
  const auto outFrames = static_cast<std::size_t>(std::ceil(static_cast<double>(frames) * to / from)) + 1;
  std::vector<float> out(outFrames * channels);
  std::size_t done = 0;
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  // The null I/O specification means interleaved 32-bit floats in and out, which is what both
  // vectors hold.
  if (const soxr_error_t error = soxr_oneshot(from, to, channels, samples.data(), frames, nullptr, out.data(), outFrames, &done,
                                              nullptr, &quality, nullptr))
    throw EUnreadableContainer("not-a-wave", path + ": cannot be resampled: " + error);
  // Without this cut, the unused room would stay as silent frames at the end.
  out.resize(done * channels);
  return out;
}

// A sample from -1 to 1 as a signed integer of bits bits, rounded.
std::int64_t Quantized(float sample, unsigned bits) {
  // For 16 bits this is 32767, so -1 becomes -32767 and -32768 is not used. Clamping first keeps
  // louder samples from overflowing.
  const double largest = static_cast<double>((std::int64_t{1} << (bits - 1)) - 1);
  return static_cast<std::int64_t>(std::lround(std::clamp(static_cast<double>(sample), -1.0, 1.0) * largest));
}

} // namespace

bool ConvertsSounds() { return true; }

std::string ConvertedSound(const std::string& path, const SoundFacts& target) {
  const unsigned bits = target.BitsPerSample;
  // Checked before decoding, so an unsupported target fails without the file being opened.
  if (target.FormatTag != 1 || (bits != 8 && bits != 16 && bits != 24 && bits != 32) || target.Channels == 0 ||
      target.SampleRate == 0)
    throw EUnreadableContainer("usage", path +
                                            ": cannot be converted to its template sound's format: conversion writes PCM of 8, "
                                            "16, 24 or 32 bits only, not format tag " +
                                            std::to_string(target.FormatTag) + " of " + std::to_string(bits) + " bits");
  const Decoded decoded = Decode(path);
  const std::vector<float> samples =
      Resampled(WithChannels(decoded, target.Channels), target.Channels, decoded.Rate, target.SampleRate, path);
  const unsigned width = bits / 8;
  std::string bytes(samples.size() * width, '\0');
  for (std::size_t index = 0; index < samples.size(); ++index) {
    std::int64_t value = Quantized(samples[index], bits);
    // Silence becomes 128, and the range -127 to 127 becomes 1 to 255.
    if (bits == 8) value += 128; // 8-bit samples are unsigned
    // Lowest byte first: -2 in 16 bits is stored as FE FF. The unsigned cast keeps the two's
    // complement bits, of which the lowest width bytes are taken.
    for (unsigned byte = 0; byte < width; ++byte)
      bytes[index * width + byte] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * byte)) & 0xFF);
  }
  return bytes;
}

} // namespace dft
