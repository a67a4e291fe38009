#pragma once

// The state behind a search handle of FindFirstFileA: the pattern, its folder and the open
// directory stream, and the record of each match. The folder is the pattern up to its first
// '*' or '?', cut back to just after the last "/" before it; a pattern without such a "/"
// searches the working directory. Each entry's folder-and-name is matched against the whole
// pattern ('*' and '?' also match a leading dot or a "/"; '\' is an ordinary character).
//
// A folder named as the system names a folder this process holds open, "/proc/self/fd/N/"
// (and what lies below it), is read through the descriptor N itself, so that the walks that
// hold their folders open (platform/openfolder.h) read them also where there is no /proc.
//
// A match is described as stat describes it, links followed: a link to a folder is a folder,
// a link to a file that file. A link that leads nowhere (or into a loop of links) is described
// as the link itself (FILE_ATTRIBUTE_REPARSE_POINT), so that it does not end the search.
// Entries are looked at relative to the open folder, never by their path again.
//
// Threading: one thread at a time per search.

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "platform/wintypes.h"

namespace Corvantis::Framework::Kernel::FileSystem {

// The system's name of the folder (or file) this process holds open as descriptor,
// "/proc/self/fd/N": a search of a folder so named reads it through the descriptor itself.
std::string HeldFolderName(int descriptor);

class Search {
 public:
  explicit Search(std::string pattern);
  Search(Search const&) = delete;
  Search& operator=(Search const&) = delete;
  ~Search();

  // Fills data with the next match: true, or false with errno 18 (run out; 2 when nothing
  // matched at all) or the reason the folder could not be read.
  bool Next(_WIN32_FIND_DATAA& data);

  // Whether handle is a search that is still open (made and not closed, in any unit of the
  // process: platform/handletable.h).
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

// The permission bits that the attribute bits make of permissions: READONLY removes every
// write bit, its absence gives the owner write access back; the other bits change nothing.
mode_t PermissionsWith(mode_t permissions, DWORD attributes);

// Seconds since 1970 as ticks of 100 ns since 1601.
_FILETIME ToFileTime(long long secondsSince1970);

}  // namespace Corvantis::Framework::Kernel::FileSystem
