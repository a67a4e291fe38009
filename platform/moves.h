#pragma once

// Giving a file or a folder another name, with a choice of what happens to whatever has that
// name already. A move that must not replace may not test first and rename then: a name that
// another process creates between the two would be replaced all the same. So the refusal is
// the rename's own (renameat2 with RENAME_NOREPLACE), and where a file system cannot refuse
// by itself (EINVAL) a file gets its new name as a hard link, which fails on a taken name,
// before its old name goes, and a folder is renamed over an empty folder made for it.
//
// Threading: no state; any thread.

namespace Corvantis::Framework::Kernel::FileSystem {

// What becomes of an entry that has the new name already.
enum class Existing { Replace, Keep };

// renameat(fromFolder, from, toFolder, to); with Keep, an existing to is kept and the rename
// refused (EEXIST). 0, or -1 with errno.
int RenameEntry(int fromFolder, char const* from, int toFolder, char const* to, Existing existing);

// The rename that keeps an existing to where the file system cannot refuse by itself: a file
// is linked under the new name, which fails on a taken name (EEXIST), before its old name is
// removed; a folder is renamed over an empty folder made for it, which fails on a taken name.
int RenameKeepingByHand(int fromFolder, char const* from, int toFolder, char const* to);

// Moves the file or folder from to the path to, as RenameEntry; a file that must cross to
// another file system is copied whole (CopyWholeFile, never replacing with Keep) and its old
// name removed; a folder does not cross (EXDEV). false with errno on failure.
bool MoveEntry(char const* from, char const* to, Existing existing);

}  // namespace Corvantis::Framework::Kernel::FileSystem
