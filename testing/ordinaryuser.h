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
// clone may lie in a folder that nobody cannot enter, so the child runs from a copy that it
// can reach (reachablecopy.h): the program and the output folder (CORVANTIS_BIN) placed in a
// temporary folder open to others, made once a test program and removed when it ends, with
// CORVANTIS_BIN and the library search path leading to the copy and the copy's folder as its
// working folder. For one step that needs no bus, RunAsNobody (unprivileged.h) is the lighter
// way.
//
// Header-only (uses GoogleTest). Threading: the test's thread.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "testing/reachablecopy.h"
#include "testing/unprivileged.h"

extern char** environ;

namespace Corvantis::Framework::Kernel::Testing {

// The environment of a rerun: the caller's, with the output folder and the first folder of the
// library search path leading to the copy.
inline std::vector<std::string> EnvironmentForCopy(ReachableCopy const& copy) {
  std::vector<std::string> environment;
  std::string libraries = copy.OutputFolder();
  for (char** entry = environ; *entry; ++entry) {
    std::string const text = *entry;
    if (text.rfind("LD_LIBRARY_PATH=", 0) == 0) {
      libraries += (libraries.empty() ? "" : ":") + text.substr(text.find('=') + 1);
    } else if (text.rfind("CORVANTIS_BIN=", 0) != 0) {
      environment.push_back(text);
    }
  }
  if (!copy.OutputFolder().empty()) environment.push_back("CORVANTIS_BIN=" + copy.OutputFolder());
  environment.push_back("LD_LIBRARY_PATH=" + libraries);
  return environment;
}

inline bool RerunAsOrdinaryUser() {
  if (::geteuid() != 0) return false;
  char program[PATH_MAX];
  ssize_t const length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) {
    ADD_FAILURE() << "the test program cannot find itself";
    return true;
  }
  program[length] = '\0';
  // One copy serves every rerun of this run of the program; it goes when the program ends.
  static std::unique_ptr<ReachableCopy> copy;
  if (!copy) {
    char const* output = std::getenv("CORVANTIS_BIN");
    try {
      copy = std::make_unique<ReachableCopy>(program, output ? output : "");
    } catch (std::exception const& failure) {
      ADD_FAILURE() << "no copy of the test program that an ordinary user can reach: " << failure.what();
      return true;
    }
  }
  ::testing::TestInfo const* current = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + current->test_suite_name() + "." + current->name();
  std::string copiedProgram = copy->Program();
  std::string const folder = copy->ProgramFolder();
  char* const arguments[] = {copiedProgram.data(), filter.data(), nullptr};
  // Everything the child needs is made before the fork: after it, only calls that a child of a
  // threaded process may make.
  std::vector<std::string> environment = EnvironmentForCopy(*copy);
  std::vector<char*> entries;
  for (std::string& entry : environment) entries.push_back(entry.data());
  entries.push_back(nullptr);
  pid_t const child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyId, NobodyId, NobodyId) != 0 ||
        ::setresuid(NobodyId, NobodyId, NobodyId) != 0)
      ::_exit(126);
    if (::chdir(folder.c_str()) != 0) ::_exit(125);
    ::execve(arguments[0], arguments, entries.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "the run as an ordinary user did not start";
    return true;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "as user " << NobodyId << " the case failed (exit status " << status << "; 125: the copy's folder "
      << "could not be entered, 126: the rights could not be dropped, 127: the program could not be run)";
  return true;
}

}  // namespace Corvantis::Framework::Kernel::Testing
