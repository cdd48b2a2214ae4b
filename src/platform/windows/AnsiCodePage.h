#pragma once

namespace platform::windows {

// Whether a byte opens a character of two bytes in the system's ANSI code page.
bool IsAnsiLeadByte(unsigned char byte);

} // namespace platform::windows
