/*
 * Finds the format and the place of the sound data in a WAVE file without reading the data itself.
 * ReadWaveFile checks the 12-byte start, then goes from chunk header to chunk header, with
 * position tracking the file offset the next step counts from, and at the end requires that both
 * chunks were met.
 */
#include "formats/bank/WaveFile.h"

#include <array>
#include <optional>

#include "failures/UnreadableContainer.h"
#include "formats/LittleEndian.h"
#include "platform/Files.h"

namespace dft {

namespace {

[[noreturn]] void NotAWave(const std::string& why) { throw EUnreadableContainer("not-a-wave", "not a WAVE file: " + why); }

} // namespace

WaveSound ReadWaveFile(const std::string& path) {
  platform::BinaryFile file = platform::BinaryFile::OpenForReading(path);
  const std::uint64_t size = file.Remaining();
  std::array<char, 12> riff{};
  if (size < riff.size()) NotAWave("it is shorter than a RIFF header");
  file.Read(riff);
  if (std::string_view(riff.data(), 4) != "RIFF" || std::string_view(riff.data() + 8, 4) != "WAVE")
    NotAWave("it does not begin with RIFF and WAVE");
  WaveSound sound;
  std::optional<SoundFacts> format;
  bool data = false;
  std::uint64_t position = riff.size();
  // The chunks as far as the file goes, whatever RIFF's own size says.
  while (position + 8 <= size) {
    std::array<char, 8> header{};
    file.Read(header);
    const std::string_view id(header.data(), 4);
    const std::uint64_t length = le::U32(header, 4);
    position += header.size();
    if (id == "fmt ") {
      if (format) NotAWave("it has two fmt chunks");
      if (length != 16 && length != 18 && length != 40)
        NotAWave("its fmt chunk holds " + std::to_string(length) + " bytes, not 16, 18 or 40");
      if (position + length > size) NotAWave("its fmt chunk is cut short");
      // The fields lie in the first 16 bytes; the rest of a longer chunk is passed over by the
      // step to the next one.
      std::array<char, 16> fields{};
      file.Read(fields);
      format = SoundFacts{.FormatTag = le::U16(fields, 0),
                          .Channels = le::U16(fields, 2),
                          .SampleRate = le::U32(fields, 4),
                          .ByteRate = le::U32(fields, 8),
                          .BlockAlign = le::U16(fields, 12),
                          .BitsPerSample = le::U16(fields, 14)};
    } else if (id == "data") {
      if (data) NotAWave("it has two data chunks");
      if (position + length > size) NotAWave("its data chunk is cut short");
      data = true;
      sound.DataOffset = position;
      sound.DataSize = length;
    }
    // Chunks take an even number of bytes.
    position += length + (length % 2);
    // SetPosition takes a signed 32-bit offset, so the search ends here, and a chunk not met by
    // then counts as absent.
    if (position > INT32_MAX) break;
    // A last chunk of odd length may lack its padding: 5 data bytes at 44 in a file of 49 give
    // position 50, and the loop ends without a move.
    if (position < size) file.SetPosition(static_cast<std::int32_t>(position));
  }
  if (!format) NotAWave("it has no fmt chunk");
  if (!data) NotAWave("it has no data chunk");
  sound.Format = *format;
  // The fmt chunk does not give the data's size, so it is filled in from the data chunk.
  sound.Format.DataSize = sound.DataSize;
  return sound;
}

} // namespace dft
