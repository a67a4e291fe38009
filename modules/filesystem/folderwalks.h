#pragma once

// The walks of whole folders behind the file-system module's folder requests: attributes on
// a folder's content, deleting a folder's content (and the folder), deleting files by mask,
// copying files by mask, copying a folder tree, listing a folder, and ordering files by
// creation time.
//
// Every walk visits its folder's entries in the platform's order, matches their names against
// the mask as the platform's searches do, and skips every name that begins with a dot (but a
// copy by mask, which copies dot names too). Work done before a failure stays done.
//
// The walks that delete or change (attributes, the two deletions) cannot be raced: each opens
// its folder once, its "." and ".." applied to the text first and the folder itself never
// through a link (OpenFolder::Named), and goes on by descriptors, so a symbolic link is never
// entered, whenever it appears: it is deleted as the link itself, or left alone by the
// attribute walk and by a deletion by mask, which deletes only a link to a file (as the
// link), never a link to a folder or one that leads nowhere. Each folder's names come from a
// search of the platform object over that open folder's own path (OpenFolder::SearchPath),
// which the platform reads through the descriptor, so they are its names whatever has its
// name meanwhile, and no /proc is needed. The walks are deep-first loops over a stack of
// folders (folderstack.h) that goes to any depth and holds a bounded number of descriptors,
// so they remove whatever a copy, a loop of folder creations or a move of one tree into
// another can make; a folder moved out of the tree while they run ends them with their
// failure, before they touch anything of what its ".." then leads to.
//
// The copies read what the source names, links followed, as the platform's searches describe
// entries: a link to a file is copied as the file's content, a link to a folder as that
// folder. A tree copy writes its target by descriptors too, from the target folder opened as
// named (a link of its name followed once); a link that stands where one of the folders inside
// would go is never entered. It refuses, before anything of it is copied, a folder that would
// take it back into a folder it has open (a bind mount, a link back up) or, through a link,
// into the source or target tree or a folder above either (platform/foldercontainment.h), so it
// always ends. A pipe, a socket or a device is not opened; it fails the copy after what was
// copied before it, and so does a link that leads nowhere in a tree copy, which a copy by mask
// passes (a search calls it a reparse point). Each file's copy is a new file that takes the
// target's name once whole (platform/filecopy.h).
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
// with skipFolders every entry that is no folder (links followed), dot names included. False,
// nothing copied, when the search did not start (the folder is missing or nothing matched).
bool CopyFilesMasked(std::string const& source, std::string const& target, std::string const& mask,
                     bool skipFolders, bool skipFiles);

// Copies the tree of source into target (created first; an existing target, or the folder a
// link of its name leads to, is reused and its files overwritten). Throws CNotExistException
// when target cannot be made, and InvalidArgumentException, before anything is written, when
// target is source or lies inside it (judged by device and inode, so also through links, bind
// mounts of source and bind mounts of a folder in it), or when the place of one of the
// folders inside the copy is a link. It goes at most 256 folders below source: a deeper
// source fails it there, after what it copied, which the deletions remove.
void RecursiveCopyDirectory(std::string const& source, std::string const& target);

// The full paths of the entries of folder matching mask that are folders (with folders) or
// files (without), in the platform's order; a link is what it leads to, and one that leads
// nowhere is neither.
std::list<std::string> FindObjectsInFolder(std::string const& folder, std::string const& mask, bool folders);

// Creation second to path, the first path of each second kept; GetFileInfo's failures pass.
std::map<long, std::string> MakeFileTimeNameMap(std::list<std::string> const& paths);

}  // namespace Corvantis::Framework::Kernel::FileSystem
