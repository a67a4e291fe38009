/*
 * Checks how the host derives its root folder from a program path and how it reads its own process
 * name.
 */
#include "host/exepath.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

TEST(GetProgramRoot, TakesThePathUpToItsLastSeparator) {
  struct Case {
    char const* path;
    char const* root;
  } const cases[] = {
      {"/opt/app/Corvantis.Framework.Kernel.ConsoleHost", "/opt/app"},
      {"bin/host", "bin"},
      {"C:\\app\\host", "C:\\app"},
      {"a/b\\host", "a/b"},
      {"/host", ""},  // the kernel is then looked for at the file-system root
  };
  for (auto const& c : cases) EXPECT_EQ(GetProgramRoot(c.path), c.root) << c.path;
}

// A bare name, an empty one and null all fall back to the running program's folder, so the test
// binary has to lie in HOST_TESTS_DIR.
TEST(GetProgramRoot, WithoutSeparatorUsesTheProgramsOwnDirectory) {
  char resolved[PATH_MAX];
  ASSERT_TRUE(realpath(HOST_TESTS_DIR, resolved));
  EXPECT_EQ(GetProgramRoot("host_unit_tests"), resolved);
  EXPECT_EQ(GetProgramRoot(""), resolved);
  EXPECT_EQ(GetProgramRoot(nullptr), resolved);
}

TEST(GetExeFileName, ReadsTheProcessName) {
  EXPECT_EQ(GetExeFileName(), "host_unit_tests");
}
