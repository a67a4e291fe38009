/*
 * Carries a failed platform call to a protocol answer in three steps: the C library's error number
 * becomes a Windows number, that number selects an exception type, and the exception's kind
 * selects the Error value. Callers clear the last error, make the platform call, and read the
 * reason before another call can change it. A number without an exception of its own is handed
 * back, which lets the Validator templates throw the type their caller chose.
 */
#include "modules/filesystem/errors.h"

#include <cerrno>

#include "kernel/core/usablepath.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

constexpr char DefaultText[] = "Отказ модуля FileSystem";

// The Windows numbers that the mapping knows.
enum WindowsError : unsigned long {
  FileNotFound = 2,
  PathNotFound = 3,
  AccessDenied = 5,
  NoMoreFiles = 18,
  GeneralFailure = 31,
  SharingViolation = 32,
  InvalidParameter = 87,
  DiskFull = 112,
  DirNotEmpty = 145,
  AlreadyExists = 183,
  FilenameTooLong = 206,
};

}  // namespace

// Wrapping the text in std::string passes it the same way as the caller's text in the constructor
// below, not as a printf format.
FileSystemException::FileSystemException(FileSystemExceptionKind kind)
    : KernelException(std::string(DefaultText)), kind(kind) {}
FileSystemException::FileSystemException(FileSystemExceptionKind kind, std::string const& text)
    : KernelException(text), kind(kind) {}

CAccessException::CAccessException() : FileSystemException(FileSystemExceptionKind::AccessDenied) {}
InvalidArgumentException::InvalidArgumentException()
    : FileSystemException(FileSystemExceptionKind::InvalidArgument) {}
CNotExistException::CNotExistException() : FileSystemException(FileSystemExceptionKind::NotExists) {}
CAlreadyExistsException::CAlreadyExistsException()
    : FileSystemException(FileSystemExceptionKind::AlreadyExists) {}
COutOfSpaceException::COutOfSpaceException() : FileSystemException(FileSystemExceptionKind::OutOfSpace) {}
CFileSystemFailureException::CFileSystemFailureException()
    : FileSystemException(FileSystemExceptionKind::Failure) {}
// The Validator templates that take a text construct Failure(text), and of the derived types only
// this one accepts it.
CFileSystemFailureException::CFileSystemFailureException(std::string const& text)
    : FileSystemException(FileSystemExceptionKind::Failure, text) {}

// Several causes share one number: EPERM, EISDIR and EROFS all give 5 and so end as
// CAccessException. A number not listed, such as EIO, gives 31.
unsigned long WindowsErrorOf(int error) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return FileNotFound;
    case ENOTDIR:
      return PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return AccessDenied;
    // Passed through unchanged so that a listing can recognise its normal end. Where EXDEV is also
    // 18, adding a case for it would be a duplicate label and not compile.
    case NoMoreFiles:  // what a search leaves when it has run out (EXDEV otherwise)
      return NoMoreFiles;
    case EBUSY:
      return SharingViolation;
    case EINVAL:
      return InvalidParameter;
    case ENOSPC:
    // An exhausted quota is reported like a full disk.
    case EDQUOT:
      return DiskFull;
    case ENOTEMPTY:
      return DirNotEmpty;
    case EEXIST:
      return AlreadyExists;
    case ENAMETOOLONG:
      return FilenameTooLong;
    default:
      return GeneralFailure;
  }
}

unsigned long LastError() {
  return WindowsErrorOf(static_cast<int>(CommonApi::Platform->GetLastError()));
}

void ClearLastError() {
  errno = 0;
}

// ENOSPC arrives as 112 and throws COutOfSpaceException; ENOTEMPTY arrives as 145, matches no case
// and is returned. Codes 15, 16, 39, 55 and 65 are never produced by WindowsErrorOf, so they
// matter only to a caller that passes its own code.
unsigned long Validator::ValidateLastError(unsigned long code) {
  switch (code) {
    case 2:
    case 3:
    case 15:
    case 55:
      throw CNotExistException();
    case 5:
    case 16:
    case 32:
    case 65:
      throw CAccessException();
    case 39:
    case 112:
      throw COutOfSpaceException();
    case 183:
      throw CAlreadyExistsException();
    default:
      return code;
  }
}

bool Validator::InitializeNotification(FileSystemException const& failure, Protocol::G2::Error& error) {
  using Protocol::G2::Errors;
  Errors value;
  // The kinds and the protocol values are numbered differently (InvalidArgument is kind 1 but
  // Error 4), so a cast cannot replace this switch.
  switch (failure.GetKind()) {
    case FileSystemExceptionKind::AccessDenied:
      value = Errors::AccessDenied;
      break;
    case FileSystemExceptionKind::InvalidArgument:
      value = Errors::InvalidArgument;
      break;
    case FileSystemExceptionKind::NotExists:
      value = Errors::NotExists;
      break;
    case FileSystemExceptionKind::AlreadyExists:
      value = Errors::AlreadyExists;
      break;
    case FileSystemExceptionKind::OutOfSpace:
      value = Errors::OutOfSpace;
      break;
    case FileSystemExceptionKind::Failure:
      value = Errors::Failure;
      break;
    default:
      return false;
  }
  error.SetErrorValue(value);
  return true;
}

void Validator::ValidatePath(std::string const& path) {
  if (!IsUsablePath(path)) throw InvalidArgumentException();
}

void Validator::ValidateMask(std::string const& mask) {
  // The length 2 keeps the zero byte in the searched set; without it the string would be just "/".
  // Only the exact mask ".." is refused, so "..x" passes.
  if (mask.find_first_of(std::string("/\0", 2)) != std::string::npos || mask == "..")
    throw InvalidArgumentException();
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
