#pragma once

// Running one step of a test as an ordinary user, so that what permissions allow or refuse is
// checked also where the tests run as root (as CI does):
//   RunAsNobody(work)  runs work in a child process as user and group 65534 (nobody) with no
//                      supplementary groups, as `setpriv --reuid=65534 --regid=65534
//                      --clear-groups` would, and gives back what work returned
// A test process that is not root has no rights to drop: the child keeps its user.
//
// The step runs in a child process (childstep.h, whose limits on work apply); it returns a
// small number (0 to 254, an error number for instance) for the test to check.

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <functional>

#include "testing/childstep.h"

namespace Corvantis::Framework::Kernel::Testing {

inline constexpr uid_t NobodyId = 65534;

// What work returned in the child, or -1 when the child could not drop its rights or did not
// return (an exception, a signal).
inline int RunAsNobody(std::function<int()> const& work) {
  return RunInChild([&] {
    if (::geteuid() == 0 &&
        !(::setgroups(0, nullptr) == 0 && ::setresgid(NobodyId, NobodyId, NobodyId) == 0 &&
          ::setresuid(NobodyId, NobodyId, NobodyId) == 0 && ::geteuid() == NobodyId))
      return 255;
    return work();
  });
}

}  // namespace Corvantis::Framework::Kernel::Testing
