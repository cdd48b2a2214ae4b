#include "library/FormatTable.h"

#include <array>

#include "formats/arch01/ArchFormat.h"
#include "formats/bank/BankFormat.h"
#include "formats/bundle/BundleFormat.h"

namespace dft {

namespace {

// A bundle's signature is asked before a bank's layout, which any file could
// have by chance.
const std::array<const FormatRow*, 3> Rows{&ArchFormat, &BundleFormat, &BankFormat};

} // namespace

std::span<const FormatRow* const> FormatTable() { return Rows; }

const FormatRow& RowOf(ContainerFormat format) {
  for (const FormatRow* row : Rows)
    if (row->Format == format) return *row;
  return *Rows.front(); // every format has its row
}

} // namespace dft
