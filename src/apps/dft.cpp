/*
 * Hands the whole command line to RunDftProgram; if that call returns, the exit status is 0.
 */
#include "commands/RunDft.h"

int main(int argc, char** argv) { dft::RunDftProgram(argc, argv); }
