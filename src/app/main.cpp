/*
 * Program entry: passes the command line to MainProgram and returns its result.
 */
#include "app/program.h"

int main(int argc, char** argv) { return vc::app::MainProgram(argc, argv); }
