#pragma once

// Running one step of a test in a child process, so that what the step changes about its
// process (its user, its mounts) goes with the child:
//   RunInChild(work)  forks, runs work in the child and gives back what it returned (0 to
//                     254), or -1 when the child could not be made or work did not return a
//                     number in that range (an exception, a signal, 255)
//
// The child is a copy of the test process made by fork and has only the calling thread, so
// work must not wait for another thread (a bus, a module) nor use GoogleTest's assertions: it
// does its one step with system calls or the code under test and returns a small number for
// the test to check. The test process should run no other thread when it forks: a lock that
// one of them holds then (the sanitizers' allocator's, say) stays held in the child for ever.
// unprivileged.h and privatemounts.h prepare the child on it.
//
// Header-only. Threading: the test's thread; no other thread of the test may hold a lock that
// work takes (the copy of that lock would stay held in the child).

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace Corvantis::Framework::Kernel::Testing {

// What work returned in the child, or -1.
inline int RunInChild(std::function<int()> const& work) {
  pid_t const child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    int result = 255;
    // The child's one edge: nothing it throws may unwind into the copy of the test runner.
    try {
      result = work();
    } catch (...) {
      result = 255;
    }
    ::_exit(result >= 0 && result < 255 ? result : 255);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace Corvantis::Framework::Kernel::Testing
