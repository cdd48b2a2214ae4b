#pragma once

#include <functional>
#include <string>

#include "formats/EntryToWrite.h"

namespace dft {

// Writes a container at path through write: under a temporary name beside
// it, flushed to stable storage and then put in place over what was there,
// so that path never holds half a container and may name the container
// being read. Nothing is left behind when it fails. Raises WriteFailed when
// the container cannot be written, and the failures of write as Errors.
// beforeRename runs once the container is written and flushed, right before
// it is put in place: to let go of what holds the file it replaces.
// progress is told the bytes written so far (see WriteOptions::Progress).
void WriteContainerFile(const std::string& path, const std::function<void(ContainerOutput&)>& write,
                        const std::function<void()>& beforeRename = {},
                        const std::function<void(std::uint64_t written)>& progress = {});

} // namespace dft
