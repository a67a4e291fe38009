#pragma once

// Replacing a file's whole content without ever losing the old one. The new content goes to
// a temporary file beside the target, and the temporary is renamed over the target only once
// every byte is written, flushed and the file closed; after any failure (a full disk, an I/O
// error, a name the folder cannot take) the temporary is deleted and the target is as it was.
// Appending is no replacement and does not come here.
//
// The replaced file keeps its permission bits (and, where the process may set it, its owner);
// a new one gets 0666 under the umask. A file the process may not write is refused (EACCES,
// EROFS), as an open for writing would refuse it. A target that is a symbolic link has the file it
// leads to replaced, the link staying a link; a link that leads nowhere is refused (ENOENT).
// A device or a named pipe has no content to keep and is written in place, opened without
// waiting (a pipe without a reader fails with ENXIO); a folder is refused (EISDIR). The data
// is handed to the system, not forced to the disk; a process killed part-way leaves its
// temporary (a hidden ".replace-" name) behind.
//
//   FileReplacement replacement;
//   int error = replacement.Begin(files, path);
//   if (error == 0) error = replacement.Write(files, text.data(), text.size());
//   error = error == 0 ? replacement.Commit(files) : (replacement.Discard(files), error);
//
// Every file operation goes through the platform object passed in (fopen_s, fwrite, fflush,
// fclose, MoveFileA, DeleteFileA), so that a test can make a write fail part-way; the
// target's kind and mode are read, and the temporary's mode set, by the system's own calls.
// Errors are the C library's numbers, never 0 for a failure (EIO when a replacement platform
// object left errno alone).
//
// Threading: no shared state; a replacement is used by one thread at a time. Two replacements
// of one file at once end with one of the two contents whole.

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/ifilesystemplatformapi.h"

namespace Corvantis::Framework::Kernel::FileSystem {

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(FileReplacement const&) = delete;
  FileReplacement& operator=(FileReplacement const&) = delete;
  // A replacement neither committed nor discarded leaves its temporary behind: the owner ends
  // it with the platform object it began with.
  ~FileReplacement() = default;

  // Starts replacing path: 0, or the error number (nothing is left behind then).
  int Begin(IPlatformApi& files, std::string const& path);
  bool IsOpen() const { return file != nullptr; }
  // The stream that the new content goes to, for writes of the caller's own (null when none
  // is open); Commit and Discard close it.
  FILE* Stream() const { return file; }

  // Writes size bytes, in as many calls as the platform's 32-bit counts need: 0, or the error
  // number of the first short write.
  int Write(IPlatformApi& files, void const* data, std::size_t size);
  // Flushes and closes the new content and puts it in the target's place: 0, or the error
  // number, after which the target is as it was and the temporary gone.
  int Commit(IPlatformApi& files);
  // Closes and deletes the temporary; the target stays as it was. Does nothing when nothing
  // is open.
  void Discard(IPlatformApi& files);

 private:
  FILE* file = nullptr;
  std::string target;
  std::string temporary;  // empty when the target is written in place
};

// Begin, Write and Commit in one call: 0, or the error number of the failing step.
int ReplaceFileContent(IPlatformApi& files, std::string const& path, void const* data, std::size_t size);

}  // namespace Corvantis::Framework::Kernel::FileSystem
