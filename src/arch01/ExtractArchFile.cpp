#include "arch01/ExtractArchFile.h"

bool ExtractArchFile(const std::string&, const std::string&) { return false; }
