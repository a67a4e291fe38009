#include "tests/readme/freshclone.h"

#include <filesystem>
#include <vector>

#include "tests/hostrun.h"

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

std::vector<std::string> Split(std::string const& text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

FreshClone::FreshClone(std::string const& repository, std::string const& outputFolder) {
  ProgramRun const listed = Git(repository, {"ls-files", "-z"});
  if (listed.exitStatus != 0) {
    problem = repository + " is no git checkout: " + listed.err;
    return;
  }
  fs::path const root = folder.Path();
  for (std::string const& file : Split(listed.out, '\0')) {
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
      problem = "git " + step.front() + " failed: " + run.out + run.err;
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
