#pragma once

// Runs a program as a child process and collects what it writes.
#include <string>
#include <vector>

struct ProgramRun {
  int exitStatus = -1;  // the low eight bits of the exit code; 128 + the signal when killed
  std::string out;
  std::string err;
};

struct ProgramLaunch {
  std::string program;            // a path, or a bare name looked up in searchPath
  std::vector<std::string> args;  // after the program path
  std::string workingDirectory;   // empty: the caller's
  std::string searchPath;         // empty: the caller's PATH
};

ProgramRun RunProgram(ProgramLaunch const& launch);

// Runs the program with a pseudo-terminal as its standard input, output and error, as a
// person at a terminal would, with the entries of environment ("NAME=value") added to the
// caller's. The terminal is raw, so out holds the bytes exactly as the program wrote them;
// err stays empty. exitStatus is -1 when no terminal could be had.
ProgramRun RunOnTerminal(ProgramLaunch const& launch, std::vector<std::string> const& environment);
