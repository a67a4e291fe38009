#pragma once

// The file module's operations on paths: whether a path exists, copying and moving files (one
// file, or the files that a pattern matches), deleting the files that a path matches, renaming
// one file, and the result code of the last platform error. Paths are handed to the platform
// unchanged, with "/" as the separator; a path holding '*', '?' or '[' is a pattern whose
// last component is matched as the platform's searches match it ('[' opening a bracket
// expression).
//
// A path holding a zero byte names nothing (Kernel::IsUsablePath): it does not exist, and no
// operation touches a file for it. Otherwise a path goes where the system takes it, through
// links as through folders: a pattern in a folder named through a link copies, moves and
// deletes the files of the folder that link leads to. A pattern reaches one folder only; a
// file is deleted as itself (a link as the link), and a copy writes a new file in the
// target's place, never through a link that has the target's name.
//
// Every file-system call goes through the platform objects given, so that a test can stand in
// for the file system; only Rename renames by the system itself (platform/moves.h), so that
// it never replaces a file.
//
// Threading: no state of their own; the last platform error is the calling thread's, so each
// operation reads it on the thread that made the failing call.

#include <string>

#include "Corvantis.Framework.File.h"
#include "platform/icommonplatformapi.h"
#include "platform/ifilesystemplatformapi.h"

namespace Corvantis::Framework::File {

using Kernel::CommonApi::IPlatformApi;
using ResultCodes = Protocol::G1::ResultCodes;
namespace FileSystemApi = Kernel::FileSystem;

// The two platform objects an operation works through, held by the caller for the whole call.
struct Platforms {
  FileSystemApi::IPlatformApi& files;
  IPlatformApi& common;
};

// Whether the path holds a wildcard of the platform's searches: '*', '?' or the '[' of a
// bracket expression. Exists and Delete search such a path, so both agree on what it names.
bool IsPattern(std::string const& path);

// Whether something is at the path itself (a file, a folder or a device), wildcards taken
// literally. A path ending in "/" never exists.
bool LiteralExists(FileSystemApi::IPlatformApi& files, std::string const& path);

// A pattern exists when a search finds an entry for it; any other path when something is at
// it (LiteralExists). So a folder exists, and a path ending in "/" does not. A name such as
// "[a].txt" is the pattern for "a.txt", as it is for Delete, and does not find itself.
bool FileExists(FileSystemApi::IPlatformApi& files, std::string const& path);

// The characters after the path's last '/': the whole path without one, empty when it ends in
// one.
std::string GetName(std::string const& path);

// The name alone for an empty folder; else the folder, a '/' unless it ends in one, the name.
std::string MakePath(std::string const& folder, std::string const& name);

// The platform error number mapped to a result: 0 and 18 Success; 1, 13, 16 AccessDenied;
// 2, 6, 19 NoSuchPath; any other OtherError.
ResultCodes MapError(unsigned int error);

// Copies source onto destination (trailing '/' dropped), or into it when it is a folder, under
// the source's own name. A source with '*' is a pattern: every entry it matches but folders
// (and links to folders) goes into the destination, which must be a folder: a link to a file
// as that file's content, while a pipe, a device or a link that leads nowhere is not copied
// and fails.
// Without force an existing target is not replaced. With move, each source copied is deleted.
// Success only when every step succeeded; otherwise the first failure's mapped error, and
// OtherError for a failure that left no error that maps to another code (a '*' in the
// destination, a folder as the source, an existing target). A pattern copy goes on after a
// failed file and reports the first failure.
ResultCodes Copy(Platforms platform, std::string const& source, std::string destination, bool force,
                 bool move);
ResultCodes Move(Platforms platform, std::string const& source, std::string const& destination, bool force);

// Deletes every file (no folder, no link to a folder) that the path matches, in its one folder;
// a link goes as the link itself. True also when nothing matched; false when a deletion
// failed, after trying the others.
bool Delete(FileSystemApi::IPlatformApi& files, std::string const& path);

// Gives the file at oldName the name newName. False, with nothing changed, when nothing is at
// oldName or something is at newName already (an existing file is never replaced, also when
// it appears after the test), or when the system refuses.
bool Rename(FileSystemApi::IPlatformApi& files, std::string const& oldName, std::string const& newName);

}  // namespace Corvantis::Framework::File
