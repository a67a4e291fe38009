#include "tests/readme/freshclone.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "tests/hostrun.h"
#include "tests/readme/sourcetree.h"

namespace {

namespace fs = std::filesystem;

ProgramRun Git(std::string const& folder, std::vector<std::string> args) {
  // The user's own git settings (signing, hooks, a default branch) play no part in the clone.
  std::vector<std::string> const settings = {"-C", folder,
                                             "-c", "user.name=readme",
                                             "-c", "user.email=readme@localhost",
                                             "-c", "commit.gpgsign=false",
                                             "-c", "core.hooksPath=/dev/null"};
  args.insert(args.begin(), settings.begin(), settings.end());
  return RunProgram({"git", args, "", ""});
}

}  // namespace

FreshClone::FreshClone(std::string const& repository, std::string const& outputFolder) {
  // A checkout gives its tracked files; an export of the sources without .git, every file of
  // its tree.
  std::optional<std::vector<std::string>> const tracked = SourceTree::TrackedFiles(repository);
  std::vector<std::string> const files = tracked ? *tracked : SourceTree::Files(repository);
  fs::path const root = folder.Path();
  for (std::string const& file : files) {
    fs::path const source = fs::path(repository) / file;
    std::error_code missing;
    if (!fs::exists(fs::symlink_status(source, missing))) continue;  // deleted, not yet committed
    fs::create_directories((root / file).parent_path());
    fs::copy(source, root / file, fs::copy_options::copy_symlinks);
  }
  for (char const* preset : {"release", "dev"}) {
    fs::create_directories(root / "build" / preset);
    fs::create_directory_symlink(outputFolder, root / "build" / preset / "bin");
  }
  for (std::vector<std::string> const& step :
       {std::vector<std::string>{"init", "-q"}, {"add", "-A"}, {"commit", "-q", "-m", "clone"}}) {
    ProgramRun const run = Git(Root(), step);
    if (run.exitStatus != 0) {
      // git tells whether a command left the clone as it was: without it nothing can be checked.
      problem = "git " + step.front() + " failed (exit status " + std::to_string(run.exitStatus) +
                (run.exitStatus == 127 ? ": no git on PATH" : "") + "): " + run.out + run.err;
      return;
    }
  }
}

std::string FreshClone::Status() const {
  ProgramRun const run = Git(Root(), {"status", "--porcelain"});
  if (run.exitStatus != 0) return "git status failed: " + run.err;
  return run.out;
}

void FreshClone::Restore() const {
  Git(Root(), {"checkout", "-q", "--", "."});
  Git(Root(), {"clean", "-q", "-f", "-d"});
}
