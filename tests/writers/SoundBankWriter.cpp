/*
 * Lays out sound banks and WAVE files as byte strings. A bank starts as filler, then takes the
 * entries and trailer, then two header fields, each written at its offset. Optional values replace
 * the computed ones unchecked, so a test can declare counts, lengths or offsets that disagree with
 * the content.
 */
#include "writers/SoundBankWriter.h"

#include "writers/ByteWriter.h"

namespace testing_support {

namespace {

constexpr std::size_t BankHeaderSize = 284;
constexpr char Unused = 'u'; // fills every byte the tool does not read

// The header takes 20 + 4 + 16 = 40 bytes when Unread keeps its 20. With 100 bytes of Data,
// DataLength defaults to 76; under 24 bytes the subtraction wraps, so such entries need an
// explicit DataLength.
std::string EntryBytes(const SoundEntry& entry) {
  ByteWriter bytes;
  bytes
      .Bytes(entry.Unread.value_or(std::string(20, Unused)))                              // not used
      .U32(entry.DataLength.value_or(static_cast<std::uint32_t>(entry.Data.size() - 24))) // DataLength
      .Bytes(SoundFormatBytes(entry.Format))                                              // FormatTag .. BitsPerSample
      .Bytes(entry.Data);                                                                 // the sound
  return bytes.Result();
}

// Grows the bank with filler first, since replace throws when offset is past the end.
void Overwrite(std::string& bank, std::size_t offset, const std::string& bytes) {
  if (bank.size() < offset + bytes.size()) bank.resize(offset + bytes.size(), Unused);
  bank.replace(offset, bytes.size(), bytes);
}

} // namespace

std::string SoundFormatBytes(const SoundFormat& format) {
  ByteWriter bytes;
  bytes
      .U16(format.FormatTag)      // FormatTag
      .U16(format.Channels)       // Channels
      .U32(format.SampleRate)     // SampleRate
      .U32(format.ByteRate)       // ByteRate
      .U16(format.BlockAlign)     // BlockAlign
      .U16(format.BitsPerSample); // BitsPerSample
  return bytes.Result();
}

std::string MakeSoundBank(const SoundBankContents& contents) {
  std::string entries;
  for (const auto& entry : contents.Entries)
    entries += EntryBytes(entry);
  std::string bank(BankHeaderSize, Unused);
  Overwrite(bank, contents.EntriesAt, entries + contents.Trailer);
  ByteWriter count, offset;
  count.U32(contents.EntryCount.value_or(static_cast<std::uint32_t>(contents.Entries.size())));
  offset.U32(contents.FirstEntryOffset.value_or(contents.EntriesAt));
  Overwrite(bank, 4, count.Result());   // EntryCount
  Overwrite(bank, 16, offset.Result()); // FirstEntryOffset
  return bank;
}

std::string WaveHeader(const SoundFormat& format, std::uint32_t dataSize) {
  ByteWriter header;
  // 36 counts what follows the RIFF size besides the sound: 4 for WAVE, 24 for the fmt chunk, 8
  // for the data chunk's header.
  header.Bytes("RIFF").U32(dataSize + 36).Bytes("WAVEfmt ").U32(16).Bytes(SoundFormatBytes(format));
  header.Bytes("data").U32(dataSize);
  return header.Result();
}

std::string WaveFile(const SoundEntry& entry) {
  return WaveHeader(entry.Format, static_cast<std::uint32_t>(entry.Data.size())) + entry.Data;
}

std::string RiffChunk(const std::string& id, const std::string& body) {
  ByteWriter chunk;
  // The size leaves out the padding: a 5-byte body is stored as size 5 but takes 6 bytes.
  chunk.Bytes(id).U32(static_cast<std::uint32_t>(body.size())).Bytes(body).Fill(body.size() % 2);
  return chunk.Result();
}

std::string WaveOfChunks(const std::vector<std::string>& chunks) {
  // The RIFF size covers this tag as well as the chunks, so no chunks gives 4.
  std::string body = "WAVE";
  for (const auto& chunk : chunks)
    body += chunk;
  ByteWriter wave;
  wave.Bytes("RIFF").U32(static_cast<std::uint32_t>(body.size())).Bytes(body);
  return wave.Result();
}

} // namespace testing_support
