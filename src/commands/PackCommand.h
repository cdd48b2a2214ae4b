#pragma once

#include "commands/Command.h"
#include "commands/Output.h"
#include "commands/Tally.h"

namespace dft {

// dft pack: writes a fresh container of the format given from the files
// below a folder. An archive or a bundle takes every regular file below it,
// under its path relative to the folder, in byte order of the paths; a bank
// the WAVE files directly in it, in natural order of their names, so that
// v2.wav comes before v10.wav. Symbolic links are left out, each named on
// standard error (Faulty), unless followed with --dereference. Anything the
// format cannot hold, a file that cannot be read and a special file are
// named on standard error (Unreadable), and the container is not written:
// what its name held stays as it was. With --dry-run, each entry is printed
// as "add PATH" on standard output (a sound as its file), and nothing is
// written.
Outcome RunPack(const Command& command, Output& output);

} // namespace dft
