/*
 * Runs one table of paths through SplitRegistryPath and through Utils::GetRootAndRelative and
 * expects the same root, rest and flag from both, so a change to one splitter that the other does
 * not follow fails here.
 */
#include "kernel/registry/registrypath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel {
namespace {

struct SplitCase {
  char const* path;
  char const* root;
  char const* rest;
  // Tells "a/" from "a": both leave rest empty, but only the first has a separator after its root.
  // "///" gives false, since its separators are all leading ones.
  bool hasRest;
};

TEST(RegistryPath, SplitsAtTheFirstSeparatorAfterLeadingOnes) {
  std::vector<SplitCase> const cases = {
      {"", "", "", false},
      {"a", "a", "", false},
      {"/a", "a", "", false},
      {"\\a", "a", "", false},
      {"//\\a", "a", "", false},
      {"a/b", "a", "b", true},
      {"a\\b/c", "a", "b/c", true},
      {"a//b", "a", "/b", true},
      {"a/", "a", "", true},
      {"///", "", "", false},
      {"Kernel/Host/CommandLine", "Kernel", "Host/CommandLine", true},
  };
  for (SplitCase const& c : cases) {
    RegistryPathStep step = SplitRegistryPath(c.path);
    EXPECT_EQ(step.root, c.root) << c.path;
    EXPECT_EQ(step.rest, c.rest) << c.path;
    EXPECT_EQ(step.hasRest, c.hasRest) << c.path;
    // The shared text splitter agrees on every case.
    std::string root, rest;
    EXPECT_EQ(Utils::GetRootAndRelative(c.path, root, rest), c.hasRest) << c.path;
    EXPECT_EQ(root, c.root) << c.path;
    EXPECT_EQ(rest, c.rest) << c.path;
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
