#include "sound/ExtractSoundBank.h"

bool ExtractSoundBank(const std::string&) { return false; }
