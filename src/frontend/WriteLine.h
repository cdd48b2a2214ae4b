#pragma once

#include <string_view>

// Writes one console line to standard output: the text's bytes unchanged,
// then the line end. A failed write raises EInOutError.
void WriteLine(std::string_view text);
