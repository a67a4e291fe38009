#pragma once

// Running one step of a test in a mount namespace of its own, as `unshare -m` would, so that
// what it mounts, binds or unmounts (a bind mount, a small tmpfs, /proc taken away) changes
// nothing outside it and goes with it, also when the step fails half-way:
//   RunWithPrivateMounts(work)  runs work in a child process whose mounts are its own (all
//                               of them private), and gives back what work returned, or
//                               NoMountNamespace when the machine gives none (not root, or
//                               a container that forbids it): the test then skips
//
// The step runs in a child process (childstep.h, whose limits on work apply); it returns a
// small number (0 to 253) for the test to check. RunAsNobody (unprivileged.h) may run inside it
// to drop the rights after mounting.

#include <sched.h>
#include <sys/mount.h>

#include <functional>

#include "testing/childstep.h"

namespace Corvantis::Framework::Kernel::Testing {

inline constexpr int NoMountNamespace = 254;

// What work returned in the child, NoMountNamespace, or -1 when work did not return (an
// exception, a signal).
inline int RunWithPrivateMounts(std::function<int()> const& work) {
  return RunInChild([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return NoMountNamespace;
    int const result = work();
    return result >= 0 && result < NoMountNamespace ? result : 255;
  });
}

}  // namespace Corvantis::Framework::Kernel::Testing
