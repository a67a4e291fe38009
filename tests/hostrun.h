#pragma once

// Runs a program as a child process and collects what it writes.
//
// Threading: RunProgram and RunOnTerminal may be called from several threads at once: each run
// has pipes or a terminal of its own, closed on exec, so that no child started meanwhile holds
// another run's open. One thread uses a TerminalSession.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// How long a run of a program under test may take before it counts as hung, as the first
// argument of a timeout(1) launch. Every run takes well under this; the longest waits out one
// 10 s time-out.
inline constexpr char RunLimitSeconds[] = "120";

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

// A program at a pseudo-terminal that the test types at. In line mode the terminal is as a
// shell leaves it: what is typed reaches the program a line at a time, when Enter ("\n") is
// typed, and is echoed; Ctrl-D ("\x04") hands over what was typed of a line, or ends the
// input at the start of one. Raw, the terminal passes every byte unchanged both ways.
// One thread uses a session.
class TerminalSession {
 public:
  enum class Mode { Line, Raw };

  // Starts the program, with the entries of environment added to the caller's.
  TerminalSession(ProgramLaunch const& launch, std::vector<std::string> const& environment, Mode mode);
  // Kills the program if it has not ended.
  ~TerminalSession();
  TerminalSession(TerminalSession const&) = delete;
  TerminalSession& operator=(TerminalSession const&) = delete;

  // False when no terminal could be had or the program could not be started.
  bool Started() const { return child > 0; }
  void Type(std::string const& keys);
  // Waits until the program has written text behind the place where the last text waited for
  // was found, and moves that place behind it; false when it did not come within limit or
  // the program closed the terminal first.
  bool WaitFor(std::string const& text, std::chrono::milliseconds limit);
  // What the program has written so far.
  std::string const& Output() const { return out; }
  // Reads what the program writes until it ends: its exit status, and in out everything it
  // wrote from its start.
  ProgramRun Finish();

 private:
  // Takes what the program has written within limit; false once it closed the terminal.
  bool ReadSome(std::chrono::milliseconds limit);

  int master = -1;
  int child = -1;
  bool closed = false;
  std::string out;
  std::size_t found = 0;
};
