/*
 * Makes one container for each of three tools, together with the tool's name and a file name to
 * store it under. Each container mixes ordinary contents with edge cases such as empty, large and
 * repeated entries, so one run per tool covers them together. The same generated data is reused
 * across the formats.
 */
#include "support/ContainersOfEveryKind.h"

#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

namespace testing_support {

// The order of entries matters. The second "twice" and the second "x\\y.txt" must come after the
// first to win, and the record "kept" with PackMethod 8 follows a stored one of that name, whose
// contents should survive it. Folder "x\\y" and file "y\\z" in folder "x" both lead into x/y, so
// that folder is reached in two ways.
std::vector<ToolContainer> ContainersOfEveryKind() {
  const std::string digits = RepeatedDigits();
  const std::string noise = NoisyBytes(3000);
  const std::string large = NoisyBytes(std::size_t{3} << 20); // more than one piece of a read
  return {
      {"velkor", "a.arch01",
       MakeArch(
           {.Folders =
                {{.Name = "s\\t",
                  .Files = {StoredFile("stored", "as it is"),
                            StoredFile("empty", ""),
                            StoredFile("large", large),
                            StoredFile("twice", "first"),
                            StoredFile("twice", "the later one wins"),
                            StoredFile("kept", "a skipped record writes nothing"),
                            {.Name = "kept", .PackMethod = 8, .Data = "x"}}},
                 {.Name = "c",
                  .Files = {ChunkedFile("chunks", {CompressedChunk(digits, 9), RawChunk("raw"), CompressedChunk(noise, 0)}),
                            ChunkedFile("large", {CompressedChunk(large), CompressedChunk(LongRuns(std::size_t{5} << 20), 9)}),
                            ChunkedFile("one of two", {RawChunk("first"), RawChunk("second")}, 0)}},
                 {.Name = "x\\y", .Files = {StoredFile("in y", "1")}},
                 {.Name = "x", .Files = {StoredFile("y\\z", "2")}},
                 {.Name = "only skipped", .Files = {{.Name = "p", .PackMethod = 8, .Data = "x"}}},
                 {.Name = "", .Files = {StoredFile("top", "at the top")}}}})},
      {"tobrel", "b.bndl",
       MakeBundle({.Entries = {{"x\\y.txt", "y"},
                               {"large", large},
                               {"empty", ""},
                               {"deep\\er\\most", noise},
                               {"x\\y.txt", "the later one wins"}}})},
      {"miskan", "voices.dat",
       MakeSoundBank(
           {.Entries = {{noise},
                        {large, {.Channels = 2, .SampleRate = 44100, .ByteRate = 176400, .BlockAlign = 4, .BitsPerSample = 16}},
                        {std::string(24, 's')}}})},
  };
}

} // namespace testing_support
