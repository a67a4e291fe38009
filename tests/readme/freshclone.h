#pragma once

// A fresh clone of the repository as a user has it after the README's quick start: the tracked
// files of the repository (as its working tree holds them, edits not yet committed included),
// or every file of an export of the sources that has no .git (sourcetree.h), committed in a
// git repository of their own, with build/release/bin/ and build/dev/bin/ leading to the test
// build's output folder. The folder goes with the object. It needs the git program, not a
// repository of the sources.
//
// Threading: one thread uses a clone.

#include <string>

#include "testing/temporaryfolder.h"

class FreshClone {
 public:
  // Copies the files of repository and links both output folders to outputFolder. Ready()
  // tells whether that worked; Problem() says why not (no git on PATH, say).
  FreshClone(std::string const& repository, std::string const& outputFolder);

  bool Ready() const { return problem.empty(); }
  std::string const& Problem() const { return problem; }
  std::string const& Root() const { return folder.Path(); }

  // What `git status --porcelain` says of the clone: empty while nothing was left behind, or
  // changed, outside the ignored folders. Starts with "git status failed" when git does.
  std::string Status() const;
  // Back to its committed state: tracked files restored, untracked ones removed (ignored ones,
  // build/ among them, stay).
  void Restore() const;

 private:
  Corvantis::Framework::Kernel::Testing::TemporaryFolder const folder{"readme-clone"};
  std::string problem;
};
