#pragma once

// Replacing a file's whole content in the file itself, as a plain write ("wb") does, so that
// the file stays the one its users know: its inode and hard links stay, and its owner, group
// and mode are what a plain write leaves (a write by root keeps a set-user-ID bit, one by
// another user drops it, as the system does for every write). A file the process may write is
// replaced wherever it lies, in a folder the process may not write too, and a file it may not
// write is refused (EACCES, EROFS) as its open for writing is.
//
// Nothing of the old content is overwritten before the new length is reserved on the disk
// (fallocate), so a full disk (ENOSPC, EDQUOT) or a length the file system cannot take (EFBIG)
// is answered with the old content whole. Then the new content is written from the start, the
// file cut to its length and flushed to the disk (fsync) before the call returns, so that a
// replace that returned 0 survives a power cut. A write, flush or cut that fails after the
// reservation gives the room reserved beyond the file's end back (the file is cut to the
// length it has then). What cannot be kept whole:
//   - a crash, or an I/O error, part-way leaves the file partly new: the new content's first
//     bytes over the old, the rest of the old behind them. A growing replace cut short may so
//     leave a file shorter than the new content, all of it new bytes, and a shrinking one the
//     old length; after a crash the room reserved beyond the end stays taken until the file is
//     next cut or replaced;
//   - where the file system cannot reserve, the content is written unreserved, and a full
//     disk part-way leaves it partly new as well; so can a copy-on-write file system, whose
//     overwrites need space of their own.
// Nothing is left beside the file.
//
// A missing file is created with mode 0666 under the umask, as by a plain write. A symbolic
// link is followed to the file it leads to, the link staying a link; one that leads nowhere is
// refused (ENOENT) instead of creating a file wherever it points. A folder is refused (EISDIR).
// A pipe or a device has no content to keep and is written as it is, opened without waiting (a
// pipe without a reader fails at once with ENXIO).
//
// The file is opened, reserved, cut and flushed by the system's own calls, since no platform
// function opens a file for writing without emptying it; its bytes go through the fwrite,
// fflush and fclose of the platform object passed in, so that a test can make a write fail.
// Errors are the C library's numbers, never 0 for a failure (EIO when a replacement platform
// object left errno alone).
//
// ReserveRange below serves the whole-file copy too (platform/filecopy.h), which reserves the
// room of its new file the same way.
//
// Threading: no state; any thread. Two replaces of one file at the same time may mix their
// bytes, as two plain writes would.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/ifilesystemplatformapi.h"

namespace Corvantis::Framework::Kernel::FileSystem {

// Makes the size bytes at data the whole content of the file at path: 0, or the error number
// of the failing step.
int ReplaceFileContent(IPlatformApi& files, std::string const& path, void const* data, std::size_t size);

// Reserves room on the disk for the bytes from offset to offset + length of the open regular
// file, its length unchanged. 0, also where the file system cannot reserve, or the error
// number, with the room reserved beyond the file's end given back (before: the file as it was
// opened).
int ReserveRange(int descriptor, off_t offset, off_t length, struct stat const& before);

}  // namespace Corvantis::Framework::Kernel::FileSystem
