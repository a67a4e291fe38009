#pragma once

// The whole-file copy behind CopyFileA and the copies of the folder walks. The copy is written
// beside the target under a temporary name and put in the target's place only when it is
// complete, so a failure at any step (the source missing, a full disk, a short transfer)
// leaves the old target as it was and no partial file behind. Holes of a sparse source stay
// holes, so a large sparse file is copied whole without writing its empty ranges.
//
// What is copied is what the name leads to, a link followed; it must be a regular file: a
// folder is refused (EISDIR), and a pipe, a socket or a device (EINVAL) is refused before it
// is opened, so a copy never waits for a writer. The target is always a name of a folder:
// a link of that name is replaced, never written through.
//
// Threading: may be called from any thread; two copies onto one target at once end with one
// of the two complete copies in place.

#include <string>

namespace Corvantis::Framework::Kernel::FileSystem {

// Copies from, a name in the folder open as fromFolder (AT_FDCWD and a path for the working
// folder), to the name to in the folder open as toFolder, with the source's permission bits.
// false with errno when from is no regular file (see above), when to is the source itself
// (EINVAL), when to exists and failIfExists is set (EEXIST, also when it appears while the
// copy is made), or when writing failed.
bool CopyFileAt(int fromFolder, char const* from, int toFolder, std::string const& to, bool failIfExists);

// The same between two paths.
bool CopyWholeFile(char const* from, char const* to, bool failIfExists);

}  // namespace Corvantis::Framework::Kernel::FileSystem
