#pragma once

// The failures of the file-system library and how a platform error becomes one.
//
// Every failure of the library is a FileSystemException of one kind; the module's request
// adapters answer it with the protocol's Error and the value of its kind
// (Validator::InitializeNotification). The platform reports the reason of a failed call as
// the C library's error number (GetLastError of the common platform object); LastError()
// reads it in the Windows numbering that the library maps (2 file not found, 3 path not
// found, 5 access denied, 18 no more files, 32 in use, 112 disk full, 145 folder not empty,
// 183 already exists), so that errno 5 (an I/O error) is never taken for "access denied" and
// errno 17 (exists) maps to 183. ClearLastError() is called before each platform call whose
// reason is read, so that a reason left over from an earlier call is never reported.
//
// Texts of dynamic content (paths) are passed to KernelException as text, never as its
// printf format.
//
// Threading: no state; the last error is the calling thread's.

#include <string>

#include "Corvantis.Framework.Kernel.FileSystem.h"
#include "kernel/core/exceptions.h"

namespace Corvantis::Framework::Kernel::FileSystem {

enum class FileSystemExceptionKind : int {
  AccessDenied = 0,     // Error 1
  InvalidArgument = 1,  // Error 4
  NotExists = 2,        // Error 5
  AlreadyExists = 3,    // Error 2
  OutOfSpace = 4,       // Error 6
  Failure = 5,          // Error 3
};

class FileSystemException : public KernelException {
 public:
  // The text "Отказ модуля FileSystem".
  explicit FileSystemException(FileSystemExceptionKind kind);
  FileSystemException(FileSystemExceptionKind kind, std::string const& text);

  FileSystemExceptionKind GetKind() const { return kind; }

 private:
  FileSystemExceptionKind kind;
};

class CAccessException : public FileSystemException {
 public:
  CAccessException();
};
class InvalidArgumentException : public FileSystemException {
 public:
  InvalidArgumentException();
};
class CNotExistException : public FileSystemException {
 public:
  CNotExistException();
};
class CAlreadyExistsException : public FileSystemException {
 public:
  CAlreadyExistsException();
};
class COutOfSpaceException : public FileSystemException {
 public:
  COutOfSpaceException();
};
class CFileSystemFailureException : public FileSystemException {
 public:
  CFileSystemFailureException();
  explicit CFileSystemFailureException(std::string const& text);
};

// The reason of the calling thread's last failed platform call in the Windows numbering;
// 0 when none is recorded since ClearLastError.
unsigned long LastError();
void ClearLastError();
// The Windows number of a C library error number (0 for 0; 31, a general failure, for a
// number without its own).
unsigned long WindowsErrorOf(int error);

class Validator {
 public:
  Validator() = delete;

  // Throws the exception that code maps to; returns code when it maps to none (0 included).
  static unsigned long ValidateLastError(unsigned long code);

  // Throws the exception of the last error when it maps to one, else Failure().
  template <class Failure>
  [[noreturn]] static void ThrowExceptionByLastError() {
    ValidateLastError(LastError());
    throw Failure();
  }
  template <class Failure>
  [[noreturn]] static void ThrowExceptionByLastError(char const* text) {
    ValidateLastError(LastError());
    throw Failure(text);
  }

  // Returns when the last error is 0 or expected; otherwise throws as
  // ThrowExceptionByLastError(text).
  template <class Failure>
  static void ThrowExceptionIfLastErrorIsNot(unsigned long expected, char const* text) {
    unsigned long const code = LastError();
    if (code == 0 || code == expected) return;
    ValidateLastError(code);
    throw Failure(text);
  }

  // Writes the Error value of the failure's kind into error; false, nothing written, for a
  // kind outside the six.
  static bool InitializeNotification(FileSystemException const& failure, Protocol::G2::Error& error);

  // A path from a request: accepted unless it holds a zero byte (IsUsablePath), which would
  // name a shorter path to the system (InvalidArgumentException).
  static void ValidatePath(std::string const& path);
  // A mask from a request is one name pattern: InvalidArgumentException for one that holds
  // "/" or NUL, or is "..", which would make a walk act outside its folder.
  static void ValidateMask(std::string const& mask);
};

}  // namespace Corvantis::Framework::Kernel::FileSystem
