#pragma once

// Collects what the process writes to standard output for a while: file descriptor 1 is a
// pipe meanwhile, read by a thread of the capture, so a test sees the bytes exactly as a
// program reading the process's output would. Write no test expectations while a capture
// runs: the test framework reports them on standard output too.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

namespace Corvantis::Framework::Kernel::Testing {

class StdoutCapture {
 public:
  StdoutCapture() {
    std::fflush(stdout);
    int ends[2];
    if (pipe(ends) != 0) return;
    readEnd = ends[0];
    saved = dup(STDOUT_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    reader = std::thread([this] {
      char buffer[4096];
      for (ssize_t n; (n = read(readEnd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(n));
    });
  }
  StdoutCapture(StdoutCapture const&) = delete;
  StdoutCapture& operator=(StdoutCapture const&) = delete;
  ~StdoutCapture() { Finish(); }

  // Puts standard output back and gives everything written since the capture began.
  std::string Finish() {
    if (saved < 0) return bytes;
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    saved = -1;
    // The pipe's last writer is gone: the reader sees its end.
    reader.join();
    close(readEnd);
    return bytes;
  }

 private:
  int readEnd = -1;
  int saved = -1;
  std::thread reader;
  std::string bytes;
};

}  // namespace Corvantis::Framework::Kernel::Testing
