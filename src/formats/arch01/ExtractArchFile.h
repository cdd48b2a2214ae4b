#pragma once

#include <string>

// Writes every folder that has files and every stored or chunked file of an
// .arch01 archive below outputDir, which ends in the folder separator. True when the whole folder table was worked through and
// every compressed chunk's stream ended at its proper end. False when archivePath names no existing file; when a name holds a
// ".." part or the archive contradicts its own layout (the archive is then closed at once); and, after every entry was still
// written, when a compressed chunk was damaged. Files written before stay. A failed file operation or allocation raises a failure
// instead.
bool ExtractArchFile(const std::string& archivePath, const std::string& outputDir);
