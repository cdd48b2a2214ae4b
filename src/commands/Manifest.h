#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

namespace dft {

// The lines of dft test --manifest: one per file that extraction writes, its
// checksum and its path below the output folder, as sha256sum and its
// siblings print them and read them back with -c. An entry extracted later
// to the same path replaces the file, and so its line; a damaged entry
// leaves its path out, as what lies there then is not what the container
// meant.
class Manifest {
public:
  // The entry's file, path as extraction makes it, holds bytes of this
  // checksum.
  void Add(const std::string& path, const std::string& hex);
  // What the file at path holds is not known.
  void Drop(const std::string& path);
  // The lines, without their line ends, in the order of the entries that
  // wrote them; emptied.
  std::vector<std::string> TakeLines();

private:
  std::list<std::string> lines_;
  std::map<std::string, std::list<std::string>::iterator> byPath_;
};

// "HEX  PATH". A path holding a backslash, a line feed or a carriage return
// has them written as "\\", "\n" and "\r", and the line begins with a
// backslash to say so, as the checksum programs write and read such names.
std::string ManifestLine(const std::string& hex, const std::string& path);

} // namespace dft
