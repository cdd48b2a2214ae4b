// Writes the hostile .arch01 archives of the memory benchmark into a folder:
//   declared-huge.arch01  small chunks, each declaring an UnpackedSize of
//                         almost 2 GiB;
//   bomb.arch01           one chunk of about 1 MiB that declares 10 bytes
//                         and inflates to 1 GiB.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

#include "writers/ArchWriter.h"

namespace {

using namespace testing_support;

// A zlib stream of size bytes of one value, made without holding them.
std::string LargeStream(std::size_t size) {
  z_stream stream{};
  if (deflateInit(&stream, 9) != Z_OK) throw std::runtime_error("deflateInit");
  const std::string block(1u << 20, 'b');
  std::string out;
  char buffer[65536];
  for (std::size_t done = 0; done < size; done += block.size()) {
    const bool last = done + block.size() >= size;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    stream.avail_in = static_cast<uInt>(block.size());
    int code;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      code = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0 || (last && code != Z_STREAM_END));
  }
  deflateEnd(&stream);
  return out;
}

std::string OneChunkedFile(const std::vector<ArchChunk>& chunks) {
  return MakeArch({.Folders = {{.Name = "d", .Files = {{.Name = "f", .PackMethod = 9, .Data = ChunkRun(chunks)}}}}});
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-hostile-archives FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  const std::string small = ZlibStream(std::string(1000, 's'));
  const std::vector<ArchChunk> declaredHuge(100, ArchChunk{static_cast<std::int32_t>(small.size()), 0x7FFFFFF0, small});
  Write(folder / "declared-huge.arch01", OneChunkedFile(declaredHuge));

  const std::string large = LargeStream(std::size_t{1} << 30);
  Write(folder / "bomb.arch01", OneChunkedFile({{static_cast<std::int32_t>(large.size()), 10, large}}));
  return 0;
}
