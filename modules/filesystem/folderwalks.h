#pragma once

// The walks of whole folders behind the file-system module's folder requests: attributes on
// a folder's content, deleting a folder's content (and the folder), deleting files by mask,
// copying files by mask, copying a folder tree, listing a folder, and ordering files by
// creation time.
//
// A walk searches its folder joined with a mask through the platform object, in the
// platform's order, and skips every name that begins with a dot. A walk never goes through a
// symbolic link: a link to a folder, or one that leads nowhere, is described by the search as
// a reparse point (0x400) and is deleted as the link itself, never entered, never copied and
// never given attributes; a link to a file is deleted as the link, never copied and never
// given attributes, so nothing outside the walked folder is read or changed. The copies also
// leave out pipes, sockets and devices, which have no content to copy (and an open of a pipe
// could wait forever), and a tree copy never enters a link that stands where one of its
// folders would go in the target. Work done before a failure stays done.
//
// Failures are the exceptions of errors.h: "Could not start directory enumeration", "Error
// enumerating directory", "Could not remove directory", "Could not copy file" (by mask) and
// "Could  not copy file" (a tree), unless the platform's reason maps to another kind first.
//
// Threading: every walk runs on its caller's thread and keeps no state.

#include <list>
#include <map>
#include <string>

namespace Corvantis::Framework::Kernel::FileSystem {

// Gives every entry of folder matching mask, and the whole content of each matching subfolder,
// the attribute bits (read-only set or cleared; the other bits change nothing); a folder gets
// them before its content.
void RecursiveAttributes(std::string const& folder, unsigned long attributes, std::string const& mask);

// Deletes the entries of folder matching mask, depth first (with mask "*" the whole tree);
// a subfolder is entered when its name matches and removed only with mask "*". removeSelf
// then removes folder itself. A folder that matches nothing, or does not exist, is no failure.
void RecursiveDeleteDirectory(std::string const& folder, bool removeSelf, std::string const& mask);

// Deletes the files of folder matching mask, and with recursive those of every subfolder;
// the number deleted.
int RecursiveDeleteFilesByMask(std::string const& folder, std::string const& mask, bool recursive);

// Copies the entries of source matching mask into target under their own names, overwriting:
// with skipFolders the regular files only, dot names included; links never. False, nothing
// copied, when the search did not start (the folder is missing or nothing matched).
bool CopyFilesMasked(std::string const& source, std::string const& target, std::string const& mask,
                     bool skipFolders, bool skipFiles);

// Copies the tree of source into target (created first; an existing target is reused and its
// files overwritten). Throws CNotExistException when target cannot be made, and
// InvalidArgumentException when target, or the place of one of its folders in it, is a link.
void RecursiveCopyDirectory(std::string const& source, std::string const& target);

// The full paths of the entries of folder matching mask that are folder-like (with folders)
// or files (without), in the platform's order.
std::list<std::string> FindObjectsInFolder(std::string const& folder, std::string const& mask, bool folders);

// Creation second to path, the first path of each second kept; GetFileInfo's failures pass.
std::map<long, std::string> MakeFileTimeNameMap(std::list<std::string> const& paths);

}  // namespace Corvantis::Framework::Kernel::FileSystem
