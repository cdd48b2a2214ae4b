/*
 * Builds test archives in memory, from zlib streams up to whole files. The stream makers open a
 * deflate stream, feed it parts with a flush for each, collect the output in one string and close
 * the stream. Their results become chunks, runs of chunks become the data of file records, and
 * MakeArch lays the records out, working out the offsets, counts and sizes that the caller left
 * unset. MakeArchLaidOut places the data itself and passes it to MakeArch as part of the gap.
 */
#include "writers/ArchWriter.h"

#include <stdexcept>
#include <zlib.h>

#include "writers/ByteWriter.h"

namespace testing_support {

namespace {

// Runs deflate over part with flush, appending its output to out.
void DeflatePart(z_stream& stream, const std::string& part, int flush, std::string& out) {
  // zlib declares next_in without const by default, but deflate only reads from it, so the cast
  // does not put part at risk.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
  stream.avail_in = static_cast<uInt>(part.size());
  int code;
  // A block filled to its end may mean that more output is pending, so deflate is called again
  // with the same flush. If nothing was pending, that call reports Z_BUF_ERROR and leaves the
  // block empty, which is no failure here; only Z_STREAM_ERROR throws. Z_FINISH goes on until the
  // stream's end is written.
  do {
    char block[4096];
    stream.next_out = reinterpret_cast<Bytef*>(block);
    stream.avail_out = sizeof block;
    code = deflate(&stream, flush);
    if (code == Z_STREAM_ERROR) throw std::runtime_error("deflate");
    out.append(block, sizeof block - stream.avail_out);
  } while (stream.avail_out == 0 || (flush == Z_FINISH && code != Z_STREAM_END));
}

// Runs deflate over each part with its flush; returns the stream and where
// each part's output ended.
std::vector<std::size_t> Deflate(z_stream& stream, const std::vector<std::pair<std::string, int>>& parts, std::string& out) {
  std::vector<std::size_t> ends;
  for (const auto& [part, flush] : parts) {
    DeflatePart(stream, part, flush, out);
    // A position in the whole of out, not the length of this part's output.
    ends.push_back(out.size());
  }
  deflateEnd(&stream);
  return ends;
}

z_stream DeflateStream(int level, int strategy) {
  z_stream stream{};
  // Window bits of 15 give a 32 KiB window and the zlib header and checksum around the data; 8 is
  // zlib's default memory level.
  if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) throw std::runtime_error("deflateInit2");
  return stream;
}

} // namespace

std::string NoisyBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    // Unsigned arithmetic wraps at 2^32. The top byte is taken because the low bits of such a
    // sequence repeat after short periods. The first state is 3554416254, which gives the byte
    // 0xD3. The seed is fixed, so a shorter result is the beginning of a longer one.
    state = state * 1103515245u + 12345u; // a linear congruential sequence
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

std::string RepeatedDigits() {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "0123456789";
  return text;
}

std::string LongRuns(std::size_t size) {
  std::string bytes;
  // The last pass starts below size and adds at most 15 noisy bytes and 1 MiB, so this room spares
  // any reallocation; the resize below cuts off the excess.
  bytes.reserve(size + (std::size_t{1} << 20) + 16);
  for (std::size_t run = 0; bytes.size() < size; ++run) {
    bytes += NoisyBytes(8 + run % 8);
    // The factor 37 is odd, so the values 1, 38, 75 and so on, taken modulo 256, repeat only after
    // 256 runs.
    bytes.append(std::size_t{1} << 20, static_cast<char>(run * 37 + 1));
  }
  bytes.resize(size);
  return bytes;
}

std::string ZlibStream(const std::string& content, int level, int strategy) {
  z_stream stream = DeflateStream(level, strategy);
  std::string out;
  Deflate(stream, {{content, Z_FINISH}}, out);
  return out;
}

FlushedStream ZlibStreamFlushedAfter(const std::string& first, const std::string& second) {
  z_stream stream = DeflateStream(Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY);
  std::string out;
  // The full flush aligns the output to a byte and makes deflate forget first, so the block of
  // second holds no references back into it.
  const auto ends = Deflate(stream, {{first, Z_FULL_FLUSH}, {second, Z_FINISH}}, out);
  return {out, ends[0]};
}

std::string ZlibStreamOfParts(const std::vector<DeflatedPart>& parts) {
  // Needs at least one part. The first part's settings go in here, so the loop changes settings
  // only from the second part on.
  z_stream stream = DeflateStream(parts.front().Level, parts.front().Strategy);
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const DeflatedPart& part = parts[i];
    if (i > 0) {
      // A change ends the block in progress with the former settings; its
      // output must find room in one call.
      std::string room(1u << 20, '\0');
      stream.next_out = reinterpret_cast<Bytef*>(room.data());
      stream.avail_out = static_cast<uInt>(room.size());
      if (deflateParams(&stream, part.Level, part.Strategy) != Z_OK) throw std::runtime_error("deflateParams");
      out.append(room.data(), room.size() - stream.avail_out);
    }
    DeflatePart(stream, part.Content, i + 1 == parts.size() ? Z_FINISH : part.Flush, out);
  }
  deflateEnd(&stream);
  return out;
}

std::string ZlibStreamWithDictionary(const std::string& content, const std::string& dictionary) {
  z_stream stream = DeflateStream(Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY);
  // Must come after the stream is opened and before the first deflate call, because the header
  // written then carries the dictionary's checksum.
  deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()), static_cast<uInt>(dictionary.size()));
  std::string out;
  Deflate(stream, {{content, Z_FINISH}}, out);
  return out;
}

ArchChunk RawChunk(const std::string& content) {
  const auto size = static_cast<std::int32_t>(content.size());
  // Both sizes are the same: "678" declares 3 and 3.
  return {size, size, content};
}

ArchChunk CompressedChunk(const std::string& content, int level, int strategy) {
  const std::string stream = ZlibStream(content, level, strategy);
  return {static_cast<std::int32_t>(stream.size()), static_cast<std::int32_t>(content.size()), stream};
}

ArchChunk DeclaredChunk(const std::string& data, std::int32_t unpackedSize) {
  // Only PackedSize is taken from data; unpackedSize is written as given, even where the stream
  // yields another length.
  return {static_cast<std::int32_t>(data.size()), unpackedSize, data};
}

std::string ChunkRun(const std::vector<ArchChunk>& chunks, char padding) {
  ByteWriter run;
  for (const auto& chunk : chunks) {
    // The padding is not counted in PackedSize. Five data bytes get (4 - 1) % 4 = 3 bytes, and the
    // chunk takes 8 + 5 + 3 = 16; eight data bytes get (4 - 0) % 4 = 0, where the outer remainder
    // prevents a needless 4.
    run.I32(chunk.PackedSize)                            // PackedSize
        .I32(chunk.UnpackedSize)                         // UnpackedSize
        .Bytes(chunk.Data)                               // chunk data
        .Fill((4 - chunk.Data.size() % 4) % 4, padding); // padding, counted from the chunk's start
  }
  return run.Result();
}

ArchFileRecord StoredFile(const std::string& name, const std::string& data) {
  return {.Name = name, .PackMethod = 0, .Data = data};
}

ArchFileRecord ChunkedFile(const std::string& name, const std::vector<ArchChunk>& chunks,
                           std::optional<std::uint32_t> chunkRunSize) {
  return {.Name = name, .PackMethod = 9, .Data = ChunkRun(chunks), .ChunkRunSize = chunkRunSize};
}

ArchContents OneFolder(const std::string& folder, std::vector<ArchFileRecord> files) {
  return {.Folders = {{.Name = folder, .Files = std::move(files)}}};
}

std::string MakeArch(const ArchContents& contents) {
  // The file records in table order: each folder's, then the unclaimed ones.
  std::vector<const ArchFileRecord*> files;
  // These pointers lead into contents, and their order decides the table order, the name order in
  // the pool and the order of the data.
  for (const auto& folder : contents.Folders)
    for (const auto& file : folder.Files)
      files.push_back(&file);
  for (const auto& file : contents.Unclaimed)
    files.push_back(&file);

  // The default pool and where each name lies in it.
  std::string pool;
  std::vector<std::uint32_t> folderNames, fileNames;
  for (const auto& folder : contents.Folders) {
    folderNames.push_back(static_cast<std::uint32_t>(pool.size()));
    pool += folder.Name + '\0';
  }
  for (const auto* file : files) {
    fileNames.push_back(static_cast<std::uint32_t>(pool.size()));
    pool += file->Name + '\0';
  }
  // The name offsets above still describe the default pool, so a caller with a pool of its own
  // must keep to that layout or set each NameOffset.
  if (contents.Pool) pool = *contents.Pool;

  // The header takes 48 bytes, a file record 32 and a folder record 16. Folder "d" with one file
  // "a" has a pool of 4 bytes, so its data starts at 48 + 4 + 32 + 16 = 100. The real numbers of
  // records count here, not an overridden FileCount or FolderCount.
  const std::size_t dataStart = 48 + pool.size() + 32 * files.size() + 16 * contents.Folders.size() + contents.Gap.size();
  const std::uint32_t filler = contents.Filler;

  ByteWriter arch;
  arch.U32(filler)
      .U32(filler)                                                                             // bytes 0 to 7: not examined
      .I32(contents.StringPoolSize.value_or(static_cast<std::int32_t>(pool.size())))           // StringPoolSize
      .U32(contents.FolderCount.value_or(static_cast<std::uint32_t>(contents.Folders.size()))) // FolderCount
      .U32(contents.FileCount.value_or(static_cast<std::uint32_t>(files.size())));             // FileCount
  for (int i = 0; i < 7; ++i)
    arch.U32(filler); // bytes 20 to 47: not examined
  arch.Bytes(pool);   // StringPool

  std::size_t dataOffset = dataStart;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const ArchFileRecord& file = *files[i];
    // Any other packing method gets the filler in both size fields unless they are set.
    const bool stored = file.PackMethod == 0, chunked = file.PackMethod == 9;
    const auto size = static_cast<std::int32_t>(file.Data.size());
    arch.U32(file.NameOffset.value_or(fileNames[i]))                                          // NameOffset
        .I32(file.DataOffset.value_or(static_cast<std::int32_t>(dataOffset)))                 // DataOffset
        .U32(filler)                                                                          // bytes 8 to 11: not examined
        .U32(file.ChunkRunSize.value_or(chunked ? static_cast<std::uint32_t>(size) : filler)) // ChunkRunSize
        .U32(filler)                                                                          // bytes 16 to 19: not examined
        .I32(file.StoredSize.value_or(stored ? size : static_cast<std::int32_t>(filler)))     // StoredSize
        .U32(filler)                                                                          // bytes 24 to 27: not examined
        .U32(file.PackMethod);                                                                // PackMethod
    // Advances by the real size even if this record's DataOffset was overridden, so one false
    // offset leaves the defaults of the later records right.
    dataOffset += file.Data.size();
  }
  for (std::size_t i = 0; i < contents.Folders.size(); ++i) {
    const ArchFolderRecord& folder = contents.Folders[i];
    arch.U32(folder.NameOffset.value_or(folderNames[i])) // NameOffset
        .U32(filler)
        .U32(filler)                                                                      // bytes 4 to 11: not examined
        .U32(folder.FileCount.value_or(static_cast<std::uint32_t>(folder.Files.size()))); // FileCount
  }
  arch.Bytes(contents.Gap); // gap, never read
  for (const auto* file : files)
    arch.Bytes(file->Data); // entry data
  return arch.Result();
}

std::string MakeArchLaidOut(ArchContents contents, const std::vector<std::size_t>& dataOrder,
                            const std::vector<std::string>& after, const std::string& trailer) {
  // The order must be the one MakeArch uses, since dataOrder counts in it. The pointers lead into
  // the by-value copy, so the caller's contents stay unchanged.
  std::vector<ArchFileRecord*> files;
  std::size_t poolSize = 0;
  for (auto& folder : contents.Folders) {
    poolSize += folder.Name.size() + 1;
    for (auto& file : folder.Files)
      files.push_back(&file);
  }
  for (auto& file : contents.Unclaimed)
    files.push_back(&file);
  for (const auto* file : files)
    poolSize += file->Name.size() + 1;
  // The data region goes in the gap, each record pointed at its place in it.
  const std::size_t dataStart = 48 + poolSize + 32 * files.size() + 16 * contents.Folders.size() + contents.Gap.size();
  std::string region;
  // after needs an entry for each one in dataOrder, and an index may occur only once. With the
  // data "AAA" and "BB", the order {1, 0} and "x" after the first, record 1 lies at dataStart and
  // record 0 at dataStart + 3. A record left out keeps its data, which MakeArch puts behind the
  // gap.
  for (std::size_t order = 0; order < dataOrder.size(); ++order) {
    ArchFileRecord& file = *files[dataOrder[order]];
    const auto size = static_cast<std::int32_t>(file.Data.size());
    file.DataOffset = static_cast<std::int32_t>(dataStart + region.size());
    // The sizes must be fixed before Data is cleared, or MakeArch would take them as 0.
    if (file.PackMethod == 9 && !file.ChunkRunSize) file.ChunkRunSize = static_cast<std::uint32_t>(size);
    if (file.PackMethod == 0 && !file.StoredSize) file.StoredSize = size;
    region += file.Data + after[order];
    // Otherwise MakeArch would write the bytes a second time, behind the gap.
    file.Data.clear();
  }
  // The region goes behind the caller's own gap, whose length dataStart already includes.
  contents.Gap += region + trailer;
  return MakeArch(contents);
}

} // namespace testing_support
