#include "kernel/registry/ioplatformapi.h"

#include <unistd.h>

#include <cerrno>

#include "kernel/core/nonblockingopen.h"

namespace Corvantis::Framework::Kernel::Io {

GlobalPointer<IIoPlatformApi, PlatformApi> Platform;

int PlatformApi::fopen_s(FILE** file, char const* path, char const* mode) {
  return OpenStreamWithoutWaiting(file, path, mode);
}

unsigned int PlatformApi::fread(void* buffer, unsigned int size, unsigned int count, FILE* file) {
  return static_cast<unsigned int>(std::fread(buffer, size, count, file));
}

int PlatformApi::feof(FILE* file) {
  return std::feof(file);
}

int PlatformApi::fclose(FILE* file) {
  return std::fclose(file);
}

int PlatformApi::fseek(FILE* file, long offset, int origin) {
  return std::fseek(file, offset, origin);
}

long PlatformApi::ftell(FILE* file) {
  return std::ftell(file);
}

void PlatformApi::rewind(FILE* file) {
  std::rewind(file);
}

unsigned int PlatformApi::fwrite(void const* buffer, unsigned int size, unsigned int count, FILE* file) {
  return static_cast<unsigned int>(std::fwrite(buffer, size, count, file));
}

int PlatformApi::fflush(FILE* file) {
  return std::fflush(file);
}

FILE* PlatformApi::_fsopen(char const* path, char const* mode, int) {
  FILE* file = nullptr;
  if (int const error = OpenStreamWithoutWaiting(&file, path, mode)) errno = error;
  return file;
}

int PlatformApi::_chdir(char const* path) {
  return ::chdir(path);
}

}  // namespace Corvantis::Framework::Kernel::Io
