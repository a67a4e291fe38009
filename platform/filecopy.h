#pragma once

// The whole-file copy behind CopyFileA. The copy is written beside the target under a
// temporary name and put in the target's place only when it is complete, so a failure at any
// step (the source missing, a full disk, a short transfer) leaves the old target as it was
// and no partial file behind. Holes of a sparse source stay holes, so a large sparse file is
// copied whole without writing its empty ranges.
//
// Threading: may be called from any thread; two copies onto one target at once end with one
// of the two complete copies in place.

namespace Corvantis::Framework::Kernel::FileSystem {

// true when from was copied to to with from's permission bits. false, with errno, when from
// is no readable regular file (EISDIR for a folder, EINVAL for a pipe, a socket or a device,
// refused without waiting for a writer), when from and to are the same file (EINVAL), when to
// exists and failIfExists is set (EEXIST), or when writing failed.
bool CopyWholeFile(char const* from, char const* to, bool failIfExists);

}  // namespace Corvantis::Framework::Kernel::FileSystem
