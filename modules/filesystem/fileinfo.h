#pragma once

// What the file-system module's handlers, walks and comparisons share: the information record
// of one file or folder, scope-bound owners of platform handles, file times, path joining and
// the existence test. Everything reaches the file system through the replaceable platform
// objects FileSystem::Platform and CommonApi::Platform, except the few questions those
// objects cannot answer (platform/pathguard.h).
//
// Threading: no shared state; every function runs on its caller's thread.

#include <string>

#include "kernel/core/exportable.h"
#include "platform/wintypes.h"

namespace Corvantis::Framework::Kernel::FileSystem {

// One file's or folder's information, reference counted (one reference at construction).
class CFileInfo : public Exportable<IExportable> {
 public:
  CFileInfo() = default;

  // The information of the file or folder at path, with one reference for the caller.
  // Throws CFileSystemFailureException (or the exception its reason maps to) when the path
  // cannot be opened, CAccessException when its times or attributes cannot be read.
  static CFileInfo* GetFileInfo(std::string const& path);

  FILETIME GetTimeCreate() const { return timeCreate; }
  FILETIME GetTimeModify() const { return timeModify; }
  unsigned long GetSizeHigh() const { return sizeHigh; }
  unsigned long GetSizeLow() const { return sizeLow; }
  void SetSizeLow(unsigned long const& value) { sizeLow = static_cast<DWORD>(value); }
  unsigned long GetAttributes() const { return attributes; }
  void SetAttributes(unsigned long const& value) { attributes = static_cast<DWORD>(value); }
  bool GetIsFolder() const { return isFolder; }
  void SetIsFolder(bool const& value) { isFolder = value; }

 private:
  FILETIME timeCreate{};
  FILETIME timeModify{};
  DWORD sizeHigh = 0;
  DWORD sizeLow = 0;
  DWORD attributes = 0;
  bool isFolder = false;
};

// Owns a handle of CreateFileA; closes it (CloseHandle) unless it is the invalid handle.
class HandlePtr {
 public:
  explicit HandlePtr(void* handle) : handle(handle) {}
  HandlePtr(HandlePtr const&) = delete;
  HandlePtr& operator=(HandlePtr const&) = delete;
  ~HandlePtr();
  operator void*() const { return handle; }

 private:
  void* handle;
};

// Owns a search handle; ends the search (FindClose) unless it is the invalid handle.
class FileSearchHandlePtr {
 public:
  explicit FileSearchHandlePtr(void* handle) : handle(handle) {}
  FileSearchHandlePtr(FileSearchHandlePtr const&) = delete;
  FileSearchHandlePtr& operator=(FileSearchHandlePtr const&) = delete;
  ~FileSearchHandlePtr();
  operator void*() const { return handle; }

 private:
  void* handle;
};

// Owns a C stream of the platform object; closes it unless null.
class FilePtr {
 public:
  FilePtr() = default;
  explicit FilePtr(FILE* file) : file(file) {}
  FilePtr(FilePtr const&) = delete;
  FilePtr& operator=(FilePtr const&) = delete;
  ~FilePtr();
  operator FILE*() const { return file; }
  // fopen_s of the platform object: 0, or the C library's error number.
  int Open(char const* path, char const* mode);

 private:
  FILE* file = nullptr;
};

// Seconds since 1970-01-01 00:00 UTC of a file time (whole seconds, rounded down).
long FileTimeToTimet(FILETIME const& time);

// folder and name joined by "/": the folder alone for an empty name; "*" after a folder that
// ends in a divider ("/" or "\"); the name alone for an empty folder. Any length.
std::string CreatePath(std::string const& folder, std::string const& name);

// folder + name when folder ends in "/", else folder + "/" + name; the name alone for an
// empty folder, so that a walk of "" never becomes one of "/".
std::string SimplePathApply(std::string const& folder, std::string const& name);

// Whether text ends in ending (always for an empty ending).
bool HasEnding(std::string const& text, std::string const& ending);

// Whether some entry matching path (which may hold a mask) is a folder (when folders) or a
// file (when files); a link is what it leads to, and one that leads nowhere is neither. Every
// failure gives false.
bool IsFileExists(std::string const& path, bool folders, bool files);

}  // namespace Corvantis::Framework::Kernel::FileSystem
