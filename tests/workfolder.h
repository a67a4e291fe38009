#pragma once

// A new, empty folder under the system's temporary folder, removed with everything in it when
// the object goes: the working folder of one run of the console host, as a user's would be.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

class WorkFolder {
 public:
  // prefix names the folder's test in its name (corvantis-<prefix>-XXXXXX).
  explicit WorkFolder(std::string const& prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("corvantis-" + prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for " + prefix);
    path = pattern;
  }
  ~WorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  WorkFolder(WorkFolder const&) = delete;
  WorkFolder& operator=(WorkFolder const&) = delete;

  std::string const& Path() const { return path; }

 private:
  std::string path;
};
