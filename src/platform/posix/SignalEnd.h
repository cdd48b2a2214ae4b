#pragma once

namespace platform::posix {

// Ends the process by the signal, as its default action ends it, whatever
// the process did with it before: a shell sees 128 and its number. For after
// the steps of PrepareEnd.
[[noreturn]] void EndBySignal(int signal);

} // namespace platform::posix
