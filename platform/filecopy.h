#pragma once

// The whole-file copy behind CopyFileA and the copies of the folder walks. A copy writes its
// target in place, as a replace does (platform/filereplacement.h), so that an existing target
// stays the file its users know: its inode, hard links and owner stay, and only its content
// and permission bits change. Before a byte of it is overwritten the room the source's data
// needs is reserved on the disk, so that a full disk is answered as the copy's failure with
// the target whole; then the data is written, the rest of the old content cleared or cut
// away, and the file flushed to the disk (fsync) before the copy answers success. Holes of a
// sparse source stay holes, so a large sparse file is copied whole without writing its empty
// ranges. No other file is ever made: a copy killed part-way leaves at most its target, under
// its own name, partly new (see filereplacement.h for what a crash leaves); one that fails
// otherwise leaves an existing target partly new too, and removes a target it made itself.
//
// The copy gets the source's permission bits under the process's umask: a new target is made
// with them, and an existing one takes them where the process may change its mode (its owner,
// or root); another user's file keeps its mode, less a set-user-ID bit that the system drops
// when another user writes. Where the process may change the mode, bits the source does not
// give are taken away before the data is written, and a new target gets its set-user-ID,
// set-group-ID and sticky bits only once the data is whole, so that nobody reads or runs a
// half-written copy through them.
//
// What is copied is what the name leads to, a link followed; it must be a regular file: a
// folder is refused (EISDIR), and a pipe, a socket or a device (EINVAL) is refused before it
// is opened, so a copy never waits for a writer. A folder as the target is refused (EISDIR),
// and so is a device (EINVAL), never opened nor removed; a pipe or a socket there holds no
// content to keep and is never opened: its name is given to the copy. A copy onto the source
// itself, by any name, is refused (EINVAL) before anything is written.
//
// Threading: may be called from any thread; two copies onto one target at once may mix their
// bytes, as two plain writes would. Where /proc is missing, reading the umask sets it for the
// whole process for a moment (to 077, which leaves what others make private to its owner).

#include <string>

#include "platform/filereplacement.h"

namespace Corvantis::Framework::Kernel::FileSystem {

// Copies from, a name in the folder open as fromFolder (AT_FDCWD and a path for the working
// folder), to the name to in the folder open as toFolder, for the walks: a link of that name
// is never written through but replaced by the copy. false with errno when from is no
// regular file (see above), when to is the source itself (EINVAL), when to exists and
// failIfExists is set (EEXIST, also when it appears while the copy is made), or when writing
// failed.
bool CopyFileAt(int fromFolder, char const* from, int toFolder, std::string const& to, bool failIfExists);

// The same between two paths. A link at the name to is taken as links says: Follow writes the
// target as a plain write would, through the link to the file it leads to, and refuses one that
// leads nowhere (ENOENT); Replace puts the copy in the link's place, as a rename would.
bool CopyWholeFile(char const* from, char const* to, bool failIfExists, LinkAtName links);

}  // namespace Corvantis::Framework::Kernel::FileSystem
