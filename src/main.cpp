/*
 * Passes the command line to RunSelkoran, whose result becomes the exit status.
 */
#include "startup/run.h"

int main(int argc, char** argv) { return sk::startup::RunSelkoran(argc, argv); }
