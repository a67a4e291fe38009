#pragma once

// TemporaryFolder: a new, empty folder under the system's temporary folder, for one test, one
// run of a program or one benchmark, removed with everything in it when the object goes.
// Each has a name of its own (mkdtemp), so that test programs running at the same time, or
// the same program twice, never share one; the purpose in its name tells whose a folder left
// behind by a killed run was.
//
// Removal does not follow links, so that nothing a link in the folder points to is touched,
// and gives folders that a test made read-only their owner's rights back first.
//
// Threading: one thread makes and drops a folder; its path may be read from any thread.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Corvantis::Framework::Kernel::Testing {

class TemporaryFolder {
 public:
  // The folder <temporary folder>/corvantis-<purpose>-XXXXXX; throws std::runtime_error when
  // it cannot be made.
  explicit TemporaryFolder(std::string const& purpose) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("corvantis-" + purpose + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for " + purpose);
    path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    auto const writable = [&](std::filesystem::path const& folder) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    };
    writable(path);
    for (std::filesystem::recursive_directory_iterator entry(path, ignored), end; entry != end;
         entry.increment(ignored))
      if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) writable(entry->path());
    std::filesystem::remove_all(path, ignored);
  }
  TemporaryFolder(TemporaryFolder const&) = delete;
  TemporaryFolder& operator=(TemporaryFolder const&) = delete;

  std::string const& Path() const { return path; }
  // The path of name inside the folder.
  std::string operator/(std::string const& name) const { return path + "/" + name; }

  // Writes bytes as the file name inside the folder, making the folders on the way; returns
  // the file's path.
  std::string Write(std::string const& name, std::string const& bytes) const {
    std::filesystem::path const file = *this / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  // The bytes of the file name inside the folder; empty when there is none.
  std::string Read(std::string const& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path;
};

}  // namespace Corvantis::Framework::Kernel::Testing
