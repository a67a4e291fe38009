#pragma once

// Running one step of a test in a mount namespace of its own, as `unshare -m` would, so that
// what it mounts, binds or unmounts (a bind mount, a small tmpfs, /proc taken away) changes
// nothing outside it and goes with it, also when the step fails half-way:
//   RunWithPrivateMounts(work)  runs work in a child process whose mounts are its own (all
//                               of them private), and gives back what work returned, or
//                               NoMountNamespace when the machine gives none (not root, or
//                               a container that forbids it): the test then skips
//
// The child is a copy of the test process made by fork and has only the calling thread, so
// work must not wait for another thread nor use GoogleTest's assertions: it does its step
// with system calls or the code under test and returns a small number (0 to 253) for the test
// to check. RunAsNobody (unprivileged.h) may run inside it to drop the rights after mounting.
//
// Header-only. Threading: the test's thread; no other thread of the test may hold a lock that
// work takes.

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace Corvantis::Framework::Kernel::Testing {

inline constexpr int NoMountNamespace = 254;

// What work returned in the child, NoMountNamespace, or -1 when work did not return (an
// exception, a signal).
inline int RunWithPrivateMounts(std::function<int()> const& work) {
  pid_t const child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      ::_exit(NoMountNamespace);
    int result = 255;
    // The child's one edge: nothing it throws may unwind into the copy of the test runner.
    try {
      result = work();
    } catch (...) {
      result = 255;
    }
    ::_exit(result >= 0 && result < NoMountNamespace ? result : 255);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace Corvantis::Framework::Kernel::Testing
