#pragma once

// The C-library file functions through which the kernel reads and writes whole files. The
// object is replaceable, so a test tool can observe every file access of the kernel.
//
// The default object is CStreamCalls (kernel/registry/cstreamcalls.h), the one implementation
// that the platform layer's file-system object shares: it opens without ever waiting, so that
// a named pipe given as a file to load is refused at once instead of hanging the process, and
// it refuses a null stream or path with an error number instead of crashing.

#include <cstdio>

#include "kernel/core/exportable.h"
#include "kernel/core/globalpointer.h"
#include "kernel/core/visibility.h"
#include "kernel/registry/cstreamcalls.h"

namespace Corvantis::Framework::Kernel::Io {

// The API id under which the object is swapped; file-system modules extend this interface
// under the same id.
inline constexpr char ApiId[] = "FileSystem";

// A null stream fails with EBADF (fflush excepted: there it means every output stream), a
// null path or mode with EINVAL; none of them crashes.
class CORVANTIS_SHARED_TYPE IIoPlatformApi : public IExportable {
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

// Calls the C library, as CStreamCalls says.
class PlatformApi : public CStreamCalls<IIoPlatformApi> {};

// The kernel's file-access object: a default PlatformApi from library load, swapped with
// Platform.Exchange by the kernel's ApiEndpoint.
extern GlobalPointer<IIoPlatformApi, PlatformApi> Platform;

}  // namespace Corvantis::Framework::Kernel::Io
