#pragma once

// The state behind a search handle of FindFirstFileA: the pattern, its folder and the open
// directory stream, and the record of each match. The folder is the pattern up to its first
// '*' or '?', cut back to just after the last "/" before it; a pattern without such a "/"
// searches the working directory. Each entry's folder-and-name is matched against the whole
// pattern ('*' and '?' also match a leading dot or a "/"; '\' is an ordinary character).
//
// A match is described by what it is, links followed, except a symbolic link that leads to a
// folder or to nothing: it is described as the link itself (FILE_ATTRIBUTE_REPARSE_POINT),
// so that a walk that copies or deletes does not enter the folder behind it, and a dangling
// link does not end the search.
//
// Threading: one thread at a time per search.

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "platform/wintypes.h"

namespace Corvantis::Framework::Kernel::FileSystem {

class Search {
 public:
  explicit Search(std::string pattern);
  Search(Search const&) = delete;
  Search& operator=(Search const&) = delete;
  ~Search();

  // Fills data with the next match: true, or false with errno 18 (run out; 2 when nothing
  // matched at all) or the reason the folder could not be read.
  bool Next(_WIN32_FIND_DATAA& data);

  // Whether handle is a search that is still open (made by this deliverable and not closed).
  static bool IsOpen(void* handle);
  static void* Open(Search* search);
  // Forgets and frees a search; false for a handle that is none.
  static bool Close(void* handle);

 private:
  std::string pattern;
  std::string folder;
  DIR* stream = nullptr;
  int openError = 0;
  bool matchedAny = false;
};

// The attribute bits of the file type that st describes.
DWORD AttributesOf(struct stat const& st);

// Seconds since 1970 as ticks of 100 ns since 1601.
_FILETIME ToFileTime(long long secondsSince1970);

}  // namespace Corvantis::Framework::Kernel::FileSystem
