#include "frontend/RunTool.h"
#include "sound/ExtractSoundBank.h"

int main(int argc, char** argv) { RunSimpleTool("Miskan v 0.1", ExtractSoundBank, argc, argv); }
