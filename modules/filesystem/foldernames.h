#pragma once

// How the folder walks read names: a search of a pattern through the replaceable platform
// object (PatternSearch), and the names of a folder the walk holds open (FolderNames), read
// by a search of the platform object over that folder's own path (OpenFolder::SearchPath), so
// that they are that folder's names whatever has its name meanwhile; the platform reads them
// through the descriptor, without /proc. And the two checks every walk makes around a search:
// the one after a search that did not start, and the one after its last name.
//
// Threading: an object belongs to one thread; the checks read the calling thread's last
// error.

#include <memory>
#include <string>

#include "platform/openfolder.h"
#include "platform/wintypes.h"

namespace Corvantis::Framework::Kernel::FileSystem {

// The texts of a walk's failures to start a search and to read one to its end.
inline constexpr char StartFailed[] = "Could not start directory enumeration";
inline constexpr char EnumerationFailed[] = "Error enumerating directory";

// After a search that did not start: a folder that is not there, or a mask that matches
// nothing (the platform's "file not found"), is no failure; any other reason throws
// StartFailed.
void StartCheck();
// After the last name of a search: a folder that could not be read to its end throws
// EnumerationFailed.
void EndCheck();

// One search of a pattern through the platform object: the record lives on the heap, and the
// search is ended on every way out.
class PatternSearch {
 public:
  PatternSearch(std::string const& pattern, _FINDEX_INFO_LEVELS level);
  PatternSearch(PatternSearch const&) = delete;
  PatternSearch& operator=(PatternSearch const&) = delete;
  ~PatternSearch();

  bool Started() const { return search != INVALID_HANDLE_VALUE; }
  WIN32_FIND_DATAA const& Entry() const { return *record; }
  std::string Name() const { return record->cFileName; }
  // The next entry; false at the end (the last error then tells why).
  bool Next();

 private:
  std::unique_ptr<WIN32_FIND_DATAA> record;
  void* search = INVALID_HANDLE_VALUE;
};

// The names of an open folder that match mask, in the platform's order. Started() false: the
// search did not start, the reason in the last error.
class FolderNames {
 public:
  FolderNames(OpenFolder const& folder, std::string const& mask);

  bool Started() const { return search && search->Started(); }
  // The next name; false at the end, after EndCheck.
  bool Next(std::string& name);

 private:
  std::unique_ptr<PatternSearch> search;
  bool first = true;
};

}  // namespace Corvantis::Framework::Kernel::FileSystem
