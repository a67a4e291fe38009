#pragma once

// CStreamCalls<Interface>: the one implementation of the C-stream functions of
// Io::IIoPlatformApi, for every default object that implements that interface or one that
// extends it (the kernel's Io::PlatformApi, the platform layer's FileSystem::PlatformApi).
// Written once so that the objects cannot come to disagree on an edge case.
//
//   class PlatformApi : public Io::CStreamCalls<IPlatformApi> { ... the rest of IPlatformApi ... };
//
// What it does beyond the C library: no open ever waits (kernel/core/nonblockingopen.h), so
// fopen_s and _fsopen for reading take regular files alone; a null stream is refused with
// EBADF instead of crashing (fread and fwrite give 0, feof 1, fclose EOF, fseek and ftell -1,
// rewind does nothing), except in fflush, where null means every output stream as in the C
// library; a null path or mode is refused with EINVAL (_chdir -1, _fsopen null); the share
// flag of _fsopen is ignored.
//
// Threading: no state of its own; any thread, as the C library's streams allow.

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "kernel/core/exportable.h"
#include "kernel/core/nonblockingopen.h"

namespace Corvantis::Framework::Kernel::Io {

// Interface is Io::IIoPlatformApi (kernel/registry/ioplatformapi.h, which includes this header
// for its own default object) or an interface derived from it.
template <class Interface>
class CStreamCalls : public Exportable<Interface> {
 public:
  int fopen_s(FILE** file, char const* path, char const* mode) override {
    return OpenStreamWithoutWaiting(file, path, mode);
  }

  unsigned int fread(void* buffer, unsigned int size, unsigned int count, FILE* file) override {
    if (!file) return Fail(EBADF, 0u);
    return static_cast<unsigned int>(std::fread(buffer, size, count, file));
  }

  int feof(FILE* file) override {
    if (!file) return Fail(EBADF, 1);
    return std::feof(file);
  }

  int fclose(FILE* file) override {
    if (!file) return Fail(EBADF, EOF);
    return std::fclose(file);
  }

  int fseek(FILE* file, long offset, int origin) override {
    if (!file) return Fail(EBADF, -1);
    return std::fseek(file, offset, origin);
  }

  long ftell(FILE* file) override {
    if (!file) return Fail(EBADF, -1L);
    return std::ftell(file);
  }

  void rewind(FILE* file) override {
    if (!file) {
      errno = EBADF;
      return;
    }
    std::rewind(file);
  }

  unsigned int fwrite(void const* buffer, unsigned int size, unsigned int count, FILE* file) override {
    if (!file) return Fail(EBADF, 0u);
    return static_cast<unsigned int>(std::fwrite(buffer, size, count, file));
  }

  int fflush(FILE* file) override { return std::fflush(file); }

  FILE* _fsopen(char const* path, char const* mode, int) override {
    FILE* file = nullptr;
    int const error = OpenStreamWithoutWaiting(&file, path, mode);
    return error == 0 ? file : Fail(error, static_cast<FILE*>(nullptr));
  }

  int _chdir(char const* path) override {
    if (!path) return Fail(EINVAL, -1);
    return ::chdir(path);
  }

 protected:
  // errno = error, and the failure value to return.
  template <class T>
  static T Fail(int error, T result) {
    errno = error;
    return result;
  }
};

}  // namespace Corvantis::Framework::Kernel::Io
