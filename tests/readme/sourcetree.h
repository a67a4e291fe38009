#pragma once

// The files of a copy of the sources, found by walking its folders, so that a test that reads
// the tree needs neither git nor a repository: a clone, and an export without .git (a release
// tarball, a distribution's build) give the same list. Where git's own list is wanted, and
// there is one, TrackedFiles gives it.
//
// Threading: plain functions over the file system; TrackedFiles runs git as a child process.

#include <optional>
#include <string>
#include <vector>

namespace SourceTree {

// Every file and link below root, as paths from root ("tests/readme/sourcetree.h"), sorted.
// Links are listed, not followed; pipes and sockets are left out. Left out: ".git" (a repository, or a
// worktree's file that leads to one), every folder whose name starts with a dot (a tool's own, and .ci, which
// holds no source a test reads), and build trees: build/ at the root, and any folder that holds a
// CMakeCache.txt, wherever a user put it.
std::vector<std::string> Files(std::string const& root);

// The files of Files(root) whose paths match pattern as git reads a pathspec: a shell pattern
// whose "*" also matches "/" ("*/tests/*.h" matches "a/b/tests/c.h").
std::vector<std::string> FilesMatching(std::string const& root, std::string const& pattern);

// What git tracks of root (`git ls-files`), as paths from root, files deleted but not yet
// committed among them; nothing when root is not the top of a git checkout (an export, a copy
// inside another repository's ignored build folder) or git cannot be run.
std::optional<std::vector<std::string>> TrackedFiles(std::string const& root);

}  // namespace SourceTree
