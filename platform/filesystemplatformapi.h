#pragma once

// FileSystem::PlatformApi: the default file-system platform object, an emulation of the
// Windows-style file, folder, path and search functions on POSIX, together with the C-stream
// functions of the file-access interface, which it shares with the kernel's default object
// (kernel/registry/cstreamcalls.h). A module does not create it: it calls through
// FileSystem::Platform (platform/platformpointers.h), which holds one from the moment the
// module is loaded, and which a test may swap for a double.
//
// Beyond what ifilesystemplatformapi.h promises: no open ever waits (kernel/core/
// nonblockingopen.h), so fopen_s and _fsopen for reading take regular files alone (EISDIR for
// a folder, EINVAL for a pipe, a socket or a device), and for writing fail at once on a pipe
// without a reader (ENXIO); _chdir follows the C library (0, or -1 with errno); the stream
// functions refuse a null stream (EBADF) instead of crashing, as CStreamCalls says; the share
// mode and template of CreateFileA are ignored; a search of a folder this process holds open,
// named "/proc/self/fd/N/", reads it through the descriptor, so it needs no /proc
// (platform/search.h); CopyFileA is platform/filecopy.h's copy, which gives the target's
// name a new file once it is whole, never writing through what had the name.
//
// Threading: no state of its own; searches and open files live in the process's handle table
// (platform/handletable.h), which is safe for concurrent calls.

#include "kernel/registry/cstreamcalls.h"
#include "platform/ifilesystemplatformapi.h"

namespace Corvantis::Framework::Kernel::FileSystem {

// The C streams come from CStreamCalls; the rest of IPlatformApi is here.
class PlatformApi : public Io::CStreamCalls<IPlatformApi> {
 public:
  // -- paths --
  char* PathCombineA(char* dst, char const* folder, char const* name) override;
  BOOL PathCanonicalizeA(char* dst, char const* src) override;
  char* PathFindFileNameA(char const* path) override;
  BOOL PathRemoveFileSpecA(char* path) override;

  // -- searches --
  void* FindFirstFileExA(char const* pattern, _FINDEX_INFO_LEVELS level, void* data,
                         _FINDEX_SEARCH_OPS operation, void* filter, DWORD flags) override;
  void* FindFirstFileA(char const* pattern, _WIN32_FIND_DATAA* data) override;
  BOOL FindNextFileA(void* search, _WIN32_FIND_DATAA* data) override;

  // -- files and folders --
  BOOL SetFileAttributesA(char const* path, DWORD value) override;
  BOOL CreateDirectoryA(char const* path, _SECURITY_ATTRIBUTES* attributes) override;
  BOOL CopyFileA(char const* from, char const* to, BOOL failIfExists) override;
  BOOL DeleteFileA(char const* path) override;
  BOOL RemoveDirectoryA(char const* path) override;
  BOOL MoveFileA(char const* from, char const* to) override;
  BOOL FindClose(void* search) override;
  void* CreateFileA(char const* path, DWORD access, DWORD share, _SECURITY_ATTRIBUTES* attributes,
                    DWORD disposition, DWORD flags, void* templateFile) override;
  BOOL GetFileTime(void* handle, _FILETIME* creation, _FILETIME* access, _FILETIME* write) override;
  DWORD GetFileSize(void* handle, DWORD* high) override;
  DWORD GetFileAttributesA(char const* path) override;
  int SHCreateDirectoryExA(void* window, char const* path, _SECURITY_ATTRIBUTES const* attributes) override;
  DWORD GetCurrentDirectoryA(DWORD size, char* buffer) override;
  BOOL SetCurrentDirectoryA(char const* path) override;

  // The C library's rename: 0, or -1 with errno.
  int rename(char const* from, char const* to);
};

}  // namespace Corvantis::Framework::Kernel::FileSystem
