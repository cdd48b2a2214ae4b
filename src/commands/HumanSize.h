#pragma once

#include <cstdint>
#include <string>

namespace dft {

// A size in bytes as ls -h writes it: under 1024 as it is; else in units of
// 1024 (K, M, G, T, P, E), with one decimal below 10 and none from 10 on,
// rounded up, so that a size is never shown smaller than it is.
std::string HumanSize(std::uint64_t bytes);

} // namespace dft
