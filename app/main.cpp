/*
 * Passes the command line on and returns the runner's exit code.
 */
#include "app/Runner.h"

int main(int argc, char** argv) { return runPimmy(argc, argv); }
