#pragma once

#include <string>

// Writes every sound of a bank beside it as bankPath followed by the sound's
// index and ".wav".
bool ExtractSoundBank(const std::string& bankPath);
