// The `pimmy` runner: window or headless, scripts, event log, screenshots and dumps.
#pragma once

/// Runs the app with the command-line options; returns the process exit code.
int runPimmy(int argc, char** argv);
