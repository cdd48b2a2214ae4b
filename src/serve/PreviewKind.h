#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dft/Entry.h"

namespace dft {

// How the page shows an entry, decided from its kind and its first bytes,
// never from its name.
enum class PreviewKind { Text, Image, Sound, Hex };

std::string_view PreviewName(PreviewKind kind); // "text", "image", "sound", "hex"

// The media type of an image that begins with these bytes: PNG, JPEG, GIF,
// BMP, WebP, or SVG (a text whose first element is <svg>, after an XML
// declaration, comments or a doctype); none for anything else.
std::optional<std::string> ImageType(std::string_view firstBytes);

// How many first bytes ImageType and PreviewOf look at.
inline constexpr std::size_t SniffedBytes = 4096;

PreviewKind PreviewOf(const Entry& entry, std::string_view firstBytes);

} // namespace dft
