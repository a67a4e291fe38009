// The file-system module's path and mask checks, which look at the text alone and never at
// the file system. CheckPath gives 1, 0 or -1; three dots in a row are never a path; allowing
// wildcards changes nothing for a path without a "*" and takes nothing away from a path that
// is one without them; the "/" syntax is the "\" syntax with the other divider. CheckMask
// refuses exactly the empty mask and one with a forbidden character.

#include <algorithm>

#include "fuzz/fuzzsupport.h"
#include "modules/filesystem/pathchecks.h"

using namespace Corvantis::Framework::Kernel;
using FuzzSupport::Require;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  std::string const path = FuzzSupport::Text(data, size);
  int const plain = FileSystem::CheckPath(path, false);
  int const wild = FileSystem::CheckPath(path, true);
  Require(plain >= -1 && plain <= 1 && wild >= -1 && wild <= 1);
  if (path.find("...") != std::string::npos) Require(plain == -1 && wild == -1);
  if (path.find('*') == std::string::npos) Require(plain == wild);
  if (plain != -1) Require(wild == plain);
  if (path.find('/') == std::string::npos) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    Require(FileSystem::CheckPath(slashed, false) == plain && FileSystem::CheckPath(slashed, true) == wild);
  }

  bool const forbidden = path.find_first_of(std::string("/|<>:\"?", 7)) != std::string::npos;
  Require(FileSystem::CheckMask(path) == (!path.empty() && !forbidden));
  return 0;
}
