// The walk that lists a copy of the sources: what it leaves out, and that in a checkout it
// finds the sources git tracks, so that the tests reading the tree agree in a clone and in an
// export without .git.
#include "tests/readme/sourcetree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/temporaryfolder.h"
#include "tests/hostrun.h"

namespace {

namespace fs = std::filesystem;
using Corvantis::Framework::Kernel::Testing::TemporaryFolder;

TEST(SourceTree, ListsTheSourcesAndLeavesOutRepositoriesDotFoldersAndBuildTrees) {
  TemporaryFolder const tree("source-tree");
  for (char const* file : {"CMakeLists.txt", ".clang-format", "kernel/a.cpp", "kernel/tests/b.h",
                           "kernel/build/c.cpp",  // build/ is left out at the root only
                           ".git/HEAD", ".cache/d.cpp", ".ci/run", "build/dev/e.cpp", "build/f.cpp",
                           "out/CMakeCache.txt", "out/CMakeFiles/g.cpp", "kernel/.git"})
    tree.Write(file, "x");
  fs::create_directory_symlink(tree / "kernel", tree / "linked");
  fs::create_symlink(tree / "gone", tree / "dangling");
  fs::create_directory_symlink(tree / "loop", tree / "loop");
  ASSERT_EQ(::mkfifo((tree / "kernel/pipe").c_str(), 0600), 0);
  std::vector<std::string> const expected = {
      ".clang-format",      "CMakeLists.txt",   "dangling", "kernel/a.cpp",
      "kernel/build/c.cpp", "kernel/tests/b.h", "linked",   "loop"};
  EXPECT_EQ(SourceTree::Files(tree.Path()), expected);
  EXPECT_EQ(SourceTree::Files(tree.Path() + "/"), expected);
  EXPECT_EQ(SourceTree::FilesMatching(tree.Path(), "*/tests/*.h"),
            std::vector<std::string>{"kernel/tests/b.h"});
  EXPECT_EQ(SourceTree::FilesMatching(tree.Path(), "*.cpp"),
            (std::vector<std::string>{"kernel/a.cpp", "kernel/build/c.cpp"}));
}

// Runs git in folder with args: its exit status 0, or the test fails with what git said. git is
// one of the test build's dependencies (tools/install-deps.sh dev installs it).
std::string CheckedGit(std::string const& folder, std::vector<std::string> args) {
  std::string command = "git";
  for (std::string const& arg : args) command += " " + arg;
  args.insert(args.begin(), {"-C", folder});
  ProgramRun const run = RunProgram({"git", args, "", ""});
  EXPECT_EQ(run.exitStatus, 0) << command << " in " << folder << ": " << run.err
                               << (run.exitStatus == 127 ? " (no git on PATH: tools/install-deps.sh dev)"
                                                         : "");
  return run.out;
}

// What git tracks of root: its own list at the top of a checkout; elsewhere (an export of the
// sources) what a repository of its own, kept in a folder apart, would take of the tree as it
// stands, by its .gitignore, leaving the tree itself as it was.
std::vector<std::string> WhatGitTracks(std::string const& root, TemporaryFolder const& aside) {
  if (std::optional<std::vector<std::string>> tracked = SourceTree::TrackedFiles(root)) return *tracked;
  std::string const repository = "--git-dir=" + aside.Path() + "/repository";
  CheckedGit(root, {repository, "init", "-q"});
  CheckedGit(root, {repository, "--work-tree=.", "add", "-A"});
  std::vector<std::string> tracked;
  std::istringstream lines(CheckedGit(root, {repository, "--work-tree=.", "ls-files"}));
  for (std::string file; std::getline(lines, file);) tracked.push_back(file);
  return tracked;
}

// The same answer as git's: every file git tracks, or would track of an export, that the
// working tree holds is found, but those of dot folders (.ci/run), which hold no source a test
// reads.
TEST(SourceTree, FindsEverySourceThatGitTracks) {
  TemporaryFolder const aside("git-aside");
  std::vector<std::string> const tracked = WhatGitTracks(REPOSITORY_DIR, aside);
  ASSERT_FALSE(tracked.empty()) << "git lists nothing of " << REPOSITORY_DIR;
  std::vector<std::string> const found = SourceTree::Files(REPOSITORY_DIR);
  for (std::string const& file : tracked) {
    std::error_code none;
    bool inDotFolder = false;
    for (fs::path const& folder : fs::path(file).parent_path())
      inDotFolder = inDotFolder || folder.string()[0] == '.';
    if (inDotFolder) continue;
    if (!fs::exists(fs::symlink_status(fs::path(REPOSITORY_DIR) / file, none)))
      continue;  // deleted, not committed
    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), file)) << file << " is tracked but not found";
  }
}

// Below the top of a checkout, in a folder git ignores, a copy of the sources is no checkout
// of its own: git would list the enclosing repository's files there.
TEST(SourceTree, TrackedFilesOnlyAtTheTopOfACheckout) {
  TemporaryFolder const outer("outer-checkout");
  outer.Write("tracked.cpp", "x");
  outer.Write(".gitignore", "/build/\n");
  outer.Write("build/export/a.cpp", "x");
  CheckedGit(outer.Path(), {"init", "-q"});
  CheckedGit(outer.Path(), {"add", "-A"});
  ASSERT_FALSE(testing::Test::HasFailure());
  EXPECT_EQ(SourceTree::TrackedFiles(outer.Path()), (std::vector<std::string>{".gitignore", "tracked.cpp"}));
  EXPECT_EQ(SourceTree::TrackedFiles(outer / "build/export"), std::nullopt);
  EXPECT_EQ(SourceTree::Files(outer / "build/export"), std::vector<std::string>{"a.cpp"});
}

}  // namespace
