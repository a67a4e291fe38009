#pragma once

// A new file written beside the name it is to take, which it takes only once it is whole, so
// that whatever had the name stays as it was until then, and stays whole when the writing
// fails: the whole-file copy's target (platform/filecopy.h).
//
// The file is made in the folder of its name by the writer, with the mode given under the
// umask (and a default ACL of the folder), as every new file is made. Where the folder's file
// system has them it is an unnamed file (O_TMPFILE), which nothing can reach and a crash or a
// kill takes away with it; elsewhere, and where the process cannot give an unnamed file a name
// (an older kernel lets only a process with CAP_DAC_READ_SEARCH link one by its descriptor,
// and the other way, /proc/self/fd, needs /proc), it has a temporary name beside its own:
//
//   <name>.copy-XXXXXX     the name, cut to its first 243 bytes where it is longer, then
//                          ".copy-" and six letters or digits
//
// Place gives the file its name: an unnamed file is linked under it, or, where something has
// the name already, under a temporary name first and renamed from there; a named one is
// renamed. A rename replaces whatever has the name, in one step: a file (other names of it
// keep its bytes), a symbolic link (never followed), a pipe; a folder refuses it (EISDIR).
// With Existing::Keep a taken name is refused instead (EEXIST), also when it is taken while
// the file is written. The folder is flushed to the disk after (where it may be opened), so
// that the name survives a power cut.
//
// A file that is never placed, or whose placing failed, goes when the object goes: an unnamed
// one with its descriptor, a temporary name removed. A kill leaves at most one temporary name:
// while the file is written under it, or between an unnamed file's link under it and the
// rename.
//
// Threading: an object belongs to one thread. Once a process finds that it cannot name an
// unnamed file, every later object of it makes named ones (a flag shared by all threads).

#include <sys/types.h>

#include <string>

#include "platform/moves.h"

namespace Corvantis::Framework::Kernel::FileSystem {

// How a pending file is made.
enum class PendingFileKind {
  UnnamedWherePossible,  // unnamed where the file system and the process allow, else named
  Named,                 // always under a temporary name
};

class PendingFile {
 public:
  // What Place answers when an unnamed file could not be given a name here (neither by its
  // descriptor nor through /proc): the file is lost, and one made Named would do.
  static constexpr int CannotBeNamed = -1;

  PendingFile() = default;
  PendingFile(PendingFile const&) = delete;
  PendingFile& operator=(PendingFile const&) = delete;
  ~PendingFile();

  // Makes the file, empty and open for writing, in the folder open as folder (a descriptor,
  // O_PATH will do) to take name there: 0, or the error number (EACCES where the folder may
  // not be written).
  int Make(int folder, std::string const& name, mode_t mode, PendingFileKind kind);
  int Descriptor() const { return descriptor; }

  // Gives the file, written and flushed, its name: 0, CannotBeNamed, or the error number, the
  // file then gone and what had the name untouched.
  int Place(Existing existing);

 private:
  int LinkUnder(std::string const& name);
  int RenameToItsName(Existing existing);
  void Remove();

  int folder = -1;
  int descriptor = -1;
  std::string name;
  std::string temporary;  // the file's temporary name; empty while it has none
  bool placed = false;
};

}  // namespace Corvantis::Framework::Kernel::FileSystem
