#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// Writes bytes to path, making the folders above it first.
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

// Writes an entry below root under its stored name, whose "\" separate folders:
// the tree that a peer's container holds and a tool writes.
void WriteTreeFile(const std::filesystem::path& root, const std::string& storedName, const std::string& bytes);

// Multiplies sizes by one factor so that they add up to about total; none
// grows beyond largest.
void ScaleToTotal(std::vector<std::uint64_t>& sizes, std::uint64_t total, std::uint64_t largest);

// The size in the middle when sorted.
std::uint64_t MedianOf(std::vector<std::uint64_t> sizes);

} // namespace bench
