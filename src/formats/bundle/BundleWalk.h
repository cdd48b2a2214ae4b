#pragma once

#include "formats/ContainerWalk.h"
#include "formats/bundle/BundleReader.h"
#include "platform/ByteBuffer.h"

namespace dft {

// The walk over a .bndl bundle's entries, in file order. An entry is found
// behind the one before, so the walk ends at an entry that is cut short or
// has no name.
class BundleWalk : public ContainerWalk {
public:
  // Raises EUnreadableContainer for a file that does not begin with the magic.
  explicit BundleWalk(const std::string& path);

  std::optional<Entry> Next() override;
  void ReadContent(const platform::PieceSink& take, const ProblemSink& note) override;
  ContainerFormat Format() const override { return ContainerFormat::Bundle; }
  std::uint64_t Size() const override { return reader_.Size(); }
  std::uint64_t Position() override { return static_cast<std::uint64_t>(reader_.Position()); }
  const platform::BinaryFile& File() const override { return reader_.File(); }

private:
  BundleReader reader_;
  BundleEntry current_;
  platform::ByteBuffer buffer_;
};

} // namespace dft
