#include "dft/RunDft.h"

int main(int argc, char** argv) { RunDftProgram(argc, argv); }
