#pragma once

// Running one step of a test in a mount namespace of its own, as `unshare -m` would (or, for a
// user other than root, `unshare -Urm`), so that what it mounts, binds or unmounts (a bind
// mount, a small tmpfs, /proc taken away) changes nothing outside it and goes with it, also
// when the step fails half-way:
//   RunWithPrivateMounts(work)  runs work in a child process whose mounts are its own (all
//                               of them private), and gives back what work returned, or
//                               NoMountNamespace when the machine gives none: the test then
//                               skips
// Root makes the mount namespace itself. Any other user, and a root that lacks the right to
// mount, first becomes root of a user namespace of its own, its user and group mapped to
// root's there, which lets it mount within the new mount namespace; only a machine that
// allows neither (a container that forbids user namespaces, say) gives none.
//
// The step runs in a child process (childstep.h, whose limits on work apply); it returns a
// small number (0 to 253) for the test to check.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "testing/childstep.h"

namespace Corvantis::Framework::Kernel::Testing {

inline constexpr int NoMountNamespace = 254;

namespace PrivateMountsDetail {

inline bool WriteWhole(char const* file, std::string const& text) {
  int const descriptor = ::open(file, O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool const written = ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(descriptor);
  return written;
}

// The calling process root of a new user namespace of its own, its user and group mapped to
// root's there, and alone in a new mount namespace owned by it.
inline bool EnterOwnUserNamespace() {
  uid_t const user = ::geteuid();
  gid_t const group = ::getegid();
  // A process that root's rights were dropped from is not dumpable, and its /proc files,
  // the maps below among them, would stay root's.
  ::prctl(PR_SET_DUMPABLE, 1);
  return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteWhole("/proc/self/setgroups", "deny") &&
         WriteWhole("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") &&
         WriteWhole("/proc/self/gid_map", "0 " + std::to_string(group) + " 1");
}

// The calling process alone in a new mount namespace: root's own where root may make one,
// else (an ordinary user, or a root denied the right to mount, as in some containers) one in
// a new user namespace.
inline bool EnterPrivateMounts() {
  bool const entered = (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0) || EnterOwnUserNamespace();
  return entered && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace PrivateMountsDetail

// What work returned in the child, NoMountNamespace, or -1 when work did not return (an
// exception, a signal).
inline int RunWithPrivateMounts(std::function<int()> const& work) {
  return RunInChild([&] {
    if (!PrivateMountsDetail::EnterPrivateMounts()) return NoMountNamespace;
    int const result = work();
    return result >= 0 && result < NoMountNamespace ? result : 255;
  });
}

}  // namespace Corvantis::Framework::Kernel::Testing
