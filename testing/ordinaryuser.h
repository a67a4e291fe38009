#pragma once

// A test case run again as an ordinary user, for the cases where rights matter: root may
// read, write and remove what an ordinary user may not, so a case that only ever runs as root
// (as CI runs) never sees the refusals an ordinary user meets.
//
//   TEST_F(Suite, Case) {
//     if (Kernel::Testing::RerunAsOrdinaryUser()) return;  // only as an ordinary user
//     ...
//   }
//   TEST_F(Suite, Other) {
//     Kernel::Testing::RerunAsOrdinaryUser();  // as an ordinary user too, then here as root
//     ...
//   }
//
// Run by root, RerunAsOrdinaryUser starts this test program again for the current case alone,
// as the user and group 65534 (nobody) without supplementary groups, waits for it, fails the
// current case when that run fails, and returns true. Run by any other user it returns false
// at once. The child is a new program (fork, then exec at once), so the threads of the test
// are no concern; it makes its own fixture, its own temporary folders and its own bus. The
// test program and the folders it loads from must be open to others. For one step that needs
// no bus, RunAsNobody (unprivileged.h) is the lighter way.
//
// Header-only (uses GoogleTest). Threading: the test's thread.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "testing/unprivileged.h"

namespace Corvantis::Framework::Kernel::Testing {

inline bool RerunAsOrdinaryUser() {
  if (::geteuid() != 0) return false;
  char program[PATH_MAX];
  ssize_t const length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) {
    ADD_FAILURE() << "the test program cannot find itself";
    return true;
  }
  program[length] = '\0';
  ::testing::TestInfo const* current = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + current->test_suite_name() + "." + current->name();
  char* const arguments[] = {program, filter.data(), nullptr};
  pid_t const child = ::fork();
  if (child == 0) {
    // Between fork and exec only calls that a child of a threaded process may make.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyId, NobodyId, NobodyId) != 0 ||
        ::setresuid(NobodyId, NobodyId, NobodyId) != 0)
      ::_exit(126);
    ::execv(program, arguments);
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "the run as an ordinary user did not start";
    return true;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "as user " << NobodyId << " the case failed (exit status " << status << "; 126: the rights "
      << "could not be dropped, 127: the program could not be run)";
  return true;
}

}  // namespace Corvantis::Framework::Kernel::Testing
