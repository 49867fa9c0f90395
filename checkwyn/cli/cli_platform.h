// What the console verifier needs from the platform.
#pragma once

#include <string>
#include <vector>

// The arguments after the program name, in UTF-8.
std::vector<std::string> CliArguments(int argc, char** argv);
// Writes UTF-8 text; "\n" becomes the platform's line end.
void CliWriteOut(const std::string& text);
void CliWriteErr(const std::string& text);
bool CliStderrIsTerminal();
void CliFlushOut();

// From now on Ctrl+C (and, outside Windows, SIGTERM) asks the run to stop
// instead of ending the program at once; a second Ctrl+C ends it.
void CliCatchInterrupt();
bool CliInterruptRequested();
