#pragma once

// A test program and the output folder it loads from, placed where an ordinary user can reach
// them. A clone, and so its build, may lie in a folder that only its owner may enter (a home
// folder of mode 0700, a folder made by mktemp -d): a program run again there as another user
// cannot even be started. ReachableCopy places the program and the output folder's files in a
// new temporary folder open to others,
//   <folder>/tests/<program>   the program
//   <folder>/bin/...           the output folder's files and folders
// which goes with the object.
//
// LinkOrCopyForOthers places one file: a hard link where the file is open to others already
// and lies on the same file system (no bytes are copied, and the file's own rights are left
// as they are), else a copy that its group and others may read, and run where its owner may. What the
// program reads from anywhere else (the source tree, say) must be open to others by itself.
//
// Header-only. Threading: one thread makes a copy and uses it; its paths may be read from any
// thread.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::Kernel::Testing {

// Places source at target (whose folder exists) so that others may read target, and run it
// when source's owner may. Throws std::filesystem::filesystem_error when neither a link nor a
// copy can be made.
inline void LinkOrCopyForOthers(std::filesystem::path const& source, std::filesystem::path const& target) {
  namespace fs = std::filesystem;
  fs::perms const rights = fs::status(source).permissions();
  bool const ownerRuns = (rights & fs::perms::owner_exec) != fs::perms::none;
  fs::perms const othersNeed =
      fs::perms::others_read | (ownerRuns ? fs::perms::others_exec : fs::perms::none);
  if ((rights & othersNeed) == othersNeed) {
    std::error_code linkFailed;
    fs::create_hard_link(source, target, linkFailed);
    if (!linkFailed) return;
  }
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  fs::perms const groupNeeds = fs::perms::group_read | (ownerRuns ? fs::perms::group_exec : fs::perms::none);
  fs::permissions(target, othersNeed | groupNeeds, fs::perm_options::add);
}

// Makes folder (and the folders on the way) when missing, and lets others list and enter it.
inline void MakeFolderOpenToOthers(std::filesystem::path const& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

// Places every file below source into target as LinkOrCopyForOthers does, each folder made
// open to others; links are followed.
inline void LinkOrCopyTreeForOthers(std::filesystem::path const& source,
                                    std::filesystem::path const& target) {
  namespace fs = std::filesystem;
  MakeFolderOpenToOthers(target);
  for (fs::recursive_directory_iterator entry(source, fs::directory_options::follow_directory_symlink), end;
       entry != end; ++entry) {
    fs::path const placed = target / fs::relative(entry->path(), source);
    if (entry->is_directory())
      MakeFolderOpenToOthers(placed);
    else if (entry->is_regular_file())
      LinkOrCopyForOthers(entry->path(), placed);
  }
}

class ReachableCopy {
 public:
  // Places program, and the output folder's files when outputFolder is not empty. Throws
  // std::runtime_error (no temporary folder) or std::filesystem::filesystem_error.
  ReachableCopy(std::string const& program, std::string const& outputFolder) {
    namespace fs = std::filesystem;
    // The folder was made for its owner alone (mkdtemp); others need to pass through it.
    MakeFolderOpenToOthers(folder.Path());
    MakeFolderOpenToOthers(ProgramFolder());
    copiedProgram = ProgramFolder() + "/" + fs::path(program).filename().string();
    LinkOrCopyForOthers(program, copiedProgram);
    if (!outputFolder.empty()) {
      copiedOutputFolder = folder / "bin";
      LinkOrCopyTreeForOthers(outputFolder, copiedOutputFolder);
    }
  }
  ReachableCopy(ReachableCopy const&) = delete;
  ReachableCopy& operator=(ReachableCopy const&) = delete;

  std::string const& Program() const { return copiedProgram; }
  // The folder that holds the program.
  std::string ProgramFolder() const { return folder / "tests"; }
  // The copy of the output folder; empty when none was given.
  std::string const& OutputFolder() const { return copiedOutputFolder; }

 private:
  TemporaryFolder const folder{"ordinary-user"};
  std::string copiedProgram;
  std::string copiedOutputFolder;
};

}  // namespace Corvantis::Framework::Kernel::Testing
