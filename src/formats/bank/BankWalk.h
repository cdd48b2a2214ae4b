#pragma once

#include "formats/ContainerWalk.h"
#include "formats/bank/BankReader.h"
#include "platform/ByteBuffer.h"

namespace dft {

// The walk over a sound bank's sounds, in file order. A sound is found
// behind the one before, so the walk ends at a sound that is cut short or too
// long for a WAV file. Each sound is named as the WAV file extraction makes
// of it, after the bank's own file name.
class BankWalk : public ContainerWalk {
public:
  // Raises EUnreadableContainer for a first sound at or beyond 2 GiB.
  // name: the bank as the user gave it.
  BankWalk(const std::string& path, const std::string& name);

  std::optional<Entry> Next() override;
  void ReadContent(const platform::PieceSink& take, const ProblemSink& note) override;
  ContainerFormat Format() const override { return ContainerFormat::Bank; }
  std::uint64_t Size() const override { return reader_.Size(); }
  std::uint64_t Position() override { return static_cast<std::uint64_t>(reader_.Position()); }
  const platform::BinaryFile& File() const override { return reader_.File(); }

private:
  BankReader reader_;
  std::string bankName_;
  SoundEntry current_;
  platform::ByteBuffer buffer_;
};

} // namespace dft
