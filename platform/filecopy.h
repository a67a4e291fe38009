#pragma once

// The whole-file copy behind CopyFileA (and so the file-system module's CopyFile,
// CopyFileToFolder and pattern copies, the file module's Copy and a move to another file
// system) and the file copies of the folder walks. A copy gives its target's name a new file
// of the copier's and never writes, opens, chmods or chowns what had the name before.
//
// The source is what its name leads to, a link followed. It is held without being opened
// (O_PATH) and judged on that descriptor: a folder is refused (EISDIR), a pipe, a socket or a
// device (EINVAL) before it is ever opened, so a copy neither waits for a writer nor sets a
// device going; then the file judged is opened for reading, through /proc/self/fd. Where
// /proc is missing it is opened by its name again, without waiting, and refused unless it is
// a regular file still (a device swapped in at that moment is opened, read-only, and refused).
//
// What has the target's name is looked at, never opened: nothing, a file (hard links of it
// included), a symbolic link (live or leading nowhere), a pipe or a socket are replaced; a
// folder is refused (EISDIR), and so is a device (EINVAL), neither opened nor removed; the
// source itself, by any name (a hard link, a link to it), is refused (EINVAL) before anything
// is written. With failIfExists anything at the name is refused (EEXIST), also when it appears
// while the copy is made. The new content is written into a file of its own in the target's
// folder (platform/pendingfile.h: unnamed where the file system allows, else under the name
// "<target>.copy-XXXXXX"), made with the source's permission bits under the umask; the room
// the source's data takes is reserved first, so that a full disk (ENOSPC) is answered before
// anything is written; holes of a sparse source stay holes; the set-user-ID, set-group-ID and
// sticky bits come once the data is whole. Flushed to the disk (fsync), the file then takes
// the target's name in one rename. A failure at any step leaves the old target whole and no
// new name; a kill leaves the old target or the new one, and at most the temporary name.
//
// In a folder the copier may not write no file can be made, so there the copy is refused
// (EACCES) with the target untouched, also where the target itself is writable; so is a copy
// over another user's file in a folder with the sticky bit (EPERM), but for the folder's
// owner and root. Something swapped in at the
// target's name after it was looked at (another process that may change the folder) may be
// replaced by the rename: a device node too, never opened.
//
// Threading: no state; any thread. Two copies onto one target at once end with one of the two
// whole copies at the name.

#include <string>

#include "platform/pendingfile.h"

namespace Corvantis::Framework::Kernel::FileSystem {

// Copies from, a name in the folder open as fromFolder (AT_FDCWD and a path for the working
// folder), to the name to in the folder open as toFolder. false with errno (see above); kind
// chooses how the new file is made, which only tests choose.
bool CopyFileAt(int fromFolder, char const* from, int toFolder, std::string const& to, bool failIfExists,
                PendingFileKind kind = PendingFileKind::UnnamedWherePossible);

// The same between two paths; the folder of to is reached as named, links on the way followed.
bool CopyWholeFile(char const* from, char const* to, bool failIfExists,
                   PendingFileKind kind = PendingFileKind::UnnamedWherePossible);

}  // namespace Corvantis::Framework::Kernel::FileSystem
