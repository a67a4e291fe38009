#pragma once

// The C-library file functions through which the kernel reads and writes whole files. The
// object is replaceable, so a test tool can observe every file access of the kernel.
//
// The default object opens without ever waiting (kernel/core/nonblockingopen.h): a file opened
// for reading must be a regular file, so that a named pipe given as a file to load is refused
// at once instead of hanging the process.

#include <cstdio>

#include "kernel/core/exportable.h"
#include "kernel/core/globalpointer.h"

namespace Corvantis::Framework::Kernel::Io {

// The API id under which the object is swapped; file-system modules extend this interface
// under the same id.
inline constexpr char ApiId[] = "FileSystem";

class IIoPlatformApi : public IExportable {
 public:
  // 0 when a file was opened into *file, otherwise the error number (and *file null).
  virtual int fopen_s(FILE** file, char const* path, char const* mode) = 0;
  virtual unsigned int fread(void* buffer, unsigned int size, unsigned int count, FILE* file) = 0;
  virtual int feof(FILE* file) = 0;
  virtual int fclose(FILE* file) = 0;
  virtual int fseek(FILE* file, long offset, int origin) = 0;
  virtual long ftell(FILE* file) = 0;
  virtual void rewind(FILE* file) = 0;
  virtual unsigned int fwrite(void const* buffer, unsigned int size, unsigned int count, FILE* file) = 0;
  virtual int fflush(FILE* file) = 0;
  // The share flag has no meaning here and is ignored.
  virtual FILE* _fsopen(char const* path, char const* mode, int shareFlag) = 0;
  virtual int _chdir(char const* path) = 0;
};

// Calls the C library.
class PlatformApi : public Exportable<IIoPlatformApi> {
 public:
  int fopen_s(FILE** file, char const* path, char const* mode) override;
  unsigned int fread(void* buffer, unsigned int size, unsigned int count, FILE* file) override;
  int feof(FILE* file) override;
  int fclose(FILE* file) override;
  int fseek(FILE* file, long offset, int origin) override;
  long ftell(FILE* file) override;
  void rewind(FILE* file) override;
  unsigned int fwrite(void const* buffer, unsigned int size, unsigned int count, FILE* file) override;
  int fflush(FILE* file) override;
  FILE* _fsopen(char const* path, char const* mode, int shareFlag) override;
  int _chdir(char const* path) override;
};

// The kernel's file-access object: a default PlatformApi from library load, swapped with
// Platform.Exchange by the kernel's ApiEndpoint.
extern GlobalPointer<IIoPlatformApi, PlatformApi> Platform;

}  // namespace Corvantis::Framework::Kernel::Io
