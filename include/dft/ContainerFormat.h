#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dft/Api.h"

namespace dft {

// The three kinds of container the library reads, and their names.

enum class ContainerFormat { Arch01, Bundle, Bank };

// The name a user gives with --format: "arch01", "bndl", "bank".
DFT_API std::string_view FormatName(ContainerFormat format);
DFT_API std::optional<ContainerFormat> FormatNamed(std::string_view name);

// The format that the name's extension tells (".arch01", ".bndl", any
// letter case); none for any other name, a bank's included.
DFT_API std::optional<ContainerFormat> FormatOfExtension(const std::string& path);

} // namespace dft
