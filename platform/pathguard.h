#pragma once

// The one guard of every request that deletes from, clears or changes a whole tree of folders
// (the file-system module's ClearFolder, DeleteFolder, DeleteFiles, SetFolderContentAttributes).
// A request that reads or copies goes where the user named it, links and all, and is not
// guarded here: a copy refuses only to copy a folder into itself, by device and inode
// (platform/openfolder.h). The guard judges a path by where the system takes it, never by its text alone: a
// text such as "work/l/.." reads as "work", but when l is a symbolic link the system goes up from the folder
// l leads to, and the request would act there.
//
// Before anything is touched, a tree is refused when
//   - it is empty or holds a zero byte (Unnamed);
//   - a ".." in it follows a symbolic link, "x/link/.." or "link/sub/../.." (ParentOfLink):
//     there the text and the system disagree about where the path leads;
//   - what it names, once its "." and ".." are applied, is a symbolic link (Link): "link/."
//     and "link/sub/.." are "link", and a request never works on the folder a link leads to;
//   - it resolves to the root folder: "/", "//", "/x/..", or a link that stands for "/" (Root).
// A folder to delete is refused too when it is named "." or "..", or ends in "/." or "/.."
// (DotName). A link in the middle of a path that no ".." follows ("/var/run/x" when /var/run
// is a link) is no reason to refuse.
//
// Resolving a path is what the system does when it opens one: from the working folder (for a
// relative path), component by component, each link replaced by where it leads before the
// next "." or ".." is applied. The part of a path that does not exist yet is joined to the
// resolved existing part as text.
//
// The guard reads paths; the walks that follow it do not trust it to hold: they open the
// named tree once, never through a link, and go on by descriptors (OpenFolder::Named), so a
// link that another process puts in place after the check fails the open or is never
// entered.
//
// Threading: pure functions of the file system's state; any thread.

#include <string>

namespace Corvantis::Framework::Kernel::PathGuard {

enum class Verdict { Allowed, Unnamed, ParentOfLink, Link, Root, DotName };

// A tree that a request deletes from, clears or changes.
Verdict CheckTree(std::string const& tree);
// A folder that a request deletes with everything in it: CheckTree and the names "." and "..".
Verdict CheckFolderToDelete(std::string const& folder);

// The absolute path that path leads to, as the system resolves it (see above), without a
// trailing "/" (except for the root itself).
std::string ResolvedPath(std::string const& path);
// Whether some ".." of path takes back a component that is a symbolic link.
bool ClimbsOutOfLink(std::string const& path);
// The text that names what path names, once its "." and ".." are applied and nothing is
// resolved: path up to the end of the last component that still stands ("a/./" gives "a",
// "a/l/sub/.." gives "a/l"); "/" or "." when none stands ("/x/..", "a/.."); up to its last
// ".." when a relative path climbs above its start ("../.."). Meaningful only for a path that
// does not climb out of a link.
std::string NamedPath(std::string const& path);

// Whether something has the name path (a link counts, whether or not it leads anywhere).
bool PathIsPresent(std::string const& path);
// Whether path names a symbolic link (the last component is not followed).
bool IsSymbolicLink(std::string const& path);

}  // namespace Corvantis::Framework::Kernel::PathGuard
