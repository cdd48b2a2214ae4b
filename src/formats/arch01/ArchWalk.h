#pragma once

#include <memory>

#include "formats/ContainerWalk.h"
#include "formats/arch01/ArchReader.h"
#include "formats/arch01/readahead/ChunkJobs.h"
#include "platform/ByteBuffer.h"

namespace dft {

// The walk over an .arch01 archive's file records, in table order. Every
// record has its own data position, so a fault in one entry hides nothing
// about the others.
class ArchWalk : public ContainerWalk {
public:
  // Raises EUnreadableContainer for a negative pool size or a table too long.
  explicit ArchWalk(const std::string& path);

  std::optional<Entry> Next() override;
  void Measure(Entry& entry) override;
  void ReadContent(const platform::PieceSink& take, const ProblemSink& note) override;
  ContainerFormat Format() const override { return ContainerFormat::Arch01; }
  std::uint64_t Size() const override { return reader_.Size(); }
  std::uint64_t Position() override;
  const platform::BinaryFile& File() const override { return reader_.File(); }

private:
  ArchReader reader_;
  ArchEntry current_;
  std::uint64_t nextIndex_ = 0;
  platform::ByteBuffer input_;
  platform::ByteBuffer output_;
  // The jobs of the chunks read ahead, with their buffers, for every entry;
  // made at the first chunked entry read, so that a listing starts no thread.
  std::unique_ptr<ChunkJobs> jobs_;
};

} // namespace dft
