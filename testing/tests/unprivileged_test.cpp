// RunAsNobody: the step runs in a child with no rights left to it, and its number comes back.
#include "testing/unprivileged.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

namespace Corvantis::Framework::Kernel::Testing {
namespace {

TEST(RunAsNobody, TheStepRunsWithoutRootsRightsAndItsNumberComesBack) {
  uid_t const before = ::geteuid();
  uid_t const expected = before == 0 ? NobodyId : before;
  EXPECT_EQ(RunAsNobody([&] {
              uid_t real, effective, saved;
              gid_t group, effectiveGroup, savedGroup;
              ::getresuid(&real, &effective, &saved);
              ::getresgid(&group, &effectiveGroup, &savedGroup);
              bool const dropped = real == expected && effective == expected && saved == expected;
              bool const noGroups = ::geteuid() != NobodyId || (::getgroups(0, nullptr) == 0 &&
                                                                group == NobodyId && savedGroup == NobodyId);
              return dropped && noGroups ? 7 : 1;
            }),
            7);
  // The test process keeps its own user.
  EXPECT_EQ(::geteuid(), before);
  EXPECT_EQ(RunAsNobody([]() -> int { throw std::runtime_error("thrown in the child"); }), -1);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Testing
