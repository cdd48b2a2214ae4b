/*
 * Runs ExtractBank through RunSimpleTool, which gets only a title, with no extension or batch
 * lines.
 */
#include "formats/bank/ExtractBank.h"
#include "frontend/RunTool.h"

int main(int argc, char** argv) { RunSimpleTool("Miskan v 0.1", ExtractBank, argc, argv); }
