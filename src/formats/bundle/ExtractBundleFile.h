#pragma once

#include <string>

// Writes every entry of a .bndl bundle under its stored name below outputDir,
// which ends in the folder separator. False when the bundle does not exist,
// is not a bundle, or holds a name that is missing or would leave outputDir;
// files written for earlier entries stay. Failed file operations raise.
bool ExtractBundleFile(const std::string& bundlePath, const std::string& outputDir);
