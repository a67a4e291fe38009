#pragma once

// FileSystem::IPlatformApi: the Windows-style file, folder, path and search functions that
// modules call through the replaceable object FileSystem::Platform (platform/platformpointers.h),
// on top of the C-stream functions of Io::IIoPlatformApi (kernel/registry/ioplatformapi.h).
// The default object is FileSystem::PlatformApi (platform/filesystemplatformapi.h). The order
// of the operations is a binary contract between deliverables: never insert or reorder them.
//
// Paths use "/" as the separator. Results follow the Windows conventions (BOOL 1 or 0, the
// invalid handle, 0xFFFFFFFF); after a failure errno holds the reason, which GetLastError of
// the common platform object reports. Nothing here throws; a null path is a failure (EINVAL).
//
// Threading: an implementation may be called from any thread. A search handle is used by one
// thread at a time; GetCurrentDirectoryA, SetCurrentDirectoryA and _chdir act on the process's
// one working directory.

#include "kernel/core/visibility.h"
#include "kernel/registry/ioplatformapi.h"
#include "platform/wintypes.h"

namespace Corvantis::Framework::Kernel::FileSystem {

// The API id under which ApiEndpoint swaps the object; the same as Io::ApiId, since this
// interface extends the file-access one.
inline constexpr char ApiId[] = "FileSystem";

class CORVANTIS_SHARED_TYPE IPlatformApi : public Io::IIoPlatformApi {
 public:
  // dst (MaxPathBuffer bytes) gets folder, a "/" unless folder is empty or ends in one, and
  // name. Returns dst, or null (dst emptied, errno ENAMETOOLONG) when the result does not fit.
  virtual char* PathCombineA(char* dst, char const* folder, char const* name) = 0;
  // dst (MaxPathBuffer bytes) gets src without its "." components and with each ".."
  // removed together with the component before it. FALSE (dst emptied) when it does not fit.
  virtual BOOL PathCanonicalizeA(char* dst, char const* src) = 0;
  // A pointer into path at its last component (with a trailing "/" when path ends in one).
  virtual char* PathFindFileNameA(char const* path) = 0;
  // Cuts path at its last "/" unless that is the first character; nonzero when it cut.
  virtual BOOL PathRemoveFileSpecA(char* path) = 0;
  // As FindFirstFileA; data is a _WIN32_FIND_DATAA, the other arguments are ignored.
  virtual void* FindFirstFileExA(char const* pattern, _FINDEX_INFO_LEVELS level, void* data,
                                 _FINDEX_SEARCH_OPS operation, void* filter, DWORD flags) = 0;
  // Starts a search of the pattern's folder ("." when the pattern names none) for entries
  // whose folder-and-name matches the pattern ('*' and '?' match any character, a leading
  // dot included; '\' is an ordinary character). The first match fills data and a search
  // handle is returned; otherwise the invalid handle, data untouched, errno 2 when nothing
  // matched or the reason the folder could not be read.
  virtual void* FindFirstFileA(char const* pattern, _WIN32_FIND_DATAA* data) = 0;
  // The next match into data; FALSE with errno 18 when the search has run out.
  virtual BOOL FindNextFileA(void* search, _WIN32_FIND_DATAA* data) = 0;
  // Maps the attribute bits onto the permission bits: READONLY removes every write bit,
  // its absence gives the owner write access back; the other bits change nothing.
  virtual BOOL SetFileAttributesA(char const* path, DWORD value) = 0;
  // Creates one folder (missing parents are not made). TRUE also when the folder exists;
  // FALSE (EEXIST) when something else has the name. The attributes are ignored.
  virtual BOOL CreateDirectoryA(char const* path, _SECURITY_ATTRIBUTES* attributes) = 0;
  // Copies a regular file whole onto another path: the target's name gets a new file of the
  // caller's with the source's permission bits under the umask, once it is whole; what had
  // the name (a file, a link) is replaced, never written through, and its other names keep
  // its bytes; with failIfExists an existing name makes the copy fail. A full disk or any
  // other failure leaves the old target whole; a folder or a device at the target's name,
  // copying a file onto itself and a source that is no regular file (a pipe is refused,
  // never waited for) fail with everything untouched.
  virtual BOOL CopyFileA(char const* from, char const* to, BOOL failIfExists) = 0;
  // Removes a file (not a folder).
  virtual BOOL DeleteFileA(char const* path) = 0;
  // Removes an empty folder.
  virtual BOOL RemoveDirectoryA(char const* path) = 0;
  // Renames a file or folder; an existing target file is replaced.
  virtual BOOL MoveFileA(char const* from, char const* to) = 0;
  // Ends a search; FALSE for null, the invalid handle or a handle that is no search.
  virtual BOOL FindClose(void* search) = 0;
  // Opens a file, or with FILE_FLAG_BACKUP_SEMANTICS also a folder, for GetFileTime and
  // GetFileSize; CloseHandle of the common platform object releases it. The invalid handle
  // on failure.
  virtual void* CreateFileA(char const* path, DWORD access, DWORD share, _SECURITY_ATTRIBUTES* attributes,
                            DWORD disposition, DWORD flags, void* templateFile) = 0;
  // Writes each time whose pointer is not null; the creation time is the last modification
  // time (no other is kept). FALSE for a handle that is no open file.
  virtual BOOL GetFileTime(void* handle, _FILETIME* creation, _FILETIME* access, _FILETIME* write) = 0;
  // The low 32 bits of the size; the high 32 bits go to *high when it is not null.
  // INVALID_FILE_SIZE on failure.
  virtual DWORD GetFileSize(void* handle, DWORD* high) = 0;
  // 0x10 folder, 0x40 device, 0x80 regular file, 0x04 pipe or socket (links followed);
  // INVALID_FILE_ATTRIBUTES when the path cannot be examined.
  virtual DWORD GetFileAttributesA(char const* path) = 0;
  // As CreateDirectoryA, but 0 on success and the error number on failure.
  virtual int SHCreateDirectoryExA(void* window, char const* path,
                                   _SECURITY_ATTRIBUTES const* attributes) = 0;
  // The working directory into buffer (size bytes): its length, or 0 on failure (ERANGE when
  // the buffer is too small).
  virtual DWORD GetCurrentDirectoryA(DWORD size, char* buffer) = 0;
  virtual BOOL SetCurrentDirectoryA(char const* path) = 0;
};

}  // namespace Corvantis::Framework::Kernel::FileSystem
