#pragma once

// Running one step of a test as an ordinary user, so that what permissions allow or refuse is
// checked also where the tests run as root (as CI does):
//   RunAsNobody(work)  runs work in a child process as user and group 65534 (nobody) with no
//                      supplementary groups, as `setpriv --reuid=65534 --regid=65534
//                      --clear-groups` would, and gives back what work returned
// A test process that is not root has no rights to drop: the child keeps its user.
//
// The child is a copy of the test process made by fork and has only the calling thread, so
// work must not wait for another thread (a bus, a module) nor use GoogleTest's assertions: it
// does its one step with system calls or the platform layer and returns a small number
// (0 to 254, an error number for instance) for the test to check.
//
// Header-only. Threading: the test's thread; no other thread of the test may hold a lock that
// work takes (the copy of that lock would stay held in the child).

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace Corvantis::Framework::Kernel::Testing {

inline constexpr uid_t NobodyId = 65534;

// What work returned in the child, or -1 when the child could not drop its rights or did not
// return (an exception, a signal).
inline int RunAsNobody(std::function<int()> const& work) {
  pid_t const child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    bool dropped = true;
    if (::geteuid() == 0)
      dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(NobodyId, NobodyId, NobodyId) == 0 &&
                ::setresuid(NobodyId, NobodyId, NobodyId) == 0 && ::geteuid() == NobodyId;
    int result = 255;
    // The child's one edge: nothing it throws may unwind into the copy of the test runner.
    try {
      if (dropped) result = work();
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
