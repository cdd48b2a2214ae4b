#pragma once

#include <string>

// Writes every folder that has files and every stored or chunked file of an
// .arch01 archive below outputDir, which ends in the folder separator.
bool ExtractArchFile(const std::string& archivePath, const std::string& outputDir);
