#pragma once

#include <string>

// Writes every sound of a bank beside it, as bankPath followed by the sound's
// index in decimal and ".wav": a RIFF WAVE header in the sound's format, then
// the sound's bytes. False when the bank does not exist, or holds a sound too
// long for a WAVE header; files written for earlier sounds stay. Failed file
// operations raise.
bool ExtractBank(const std::string& bankPath);
