#include "kernel/registry/filecontents.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "kernel/core/exceptions.h"
#include "kernel/registry/ioplatformapi.h"

namespace Corvantis::Framework::Kernel {

namespace {

// Files are measured with a 32-bit signed position on the kernel's target platform, and the
// text carries one zero byte more than the file.
constexpr long MaxFileSize = INT32_MAX - 1;

// fwrite counts in 32 bits; larger texts go out in pieces.
constexpr size_t MaxWritePiece = size_t{1} << 30;

SmartPointer<Io::IIoPlatformApi> CurrentPlatform() {
  SmartPointer<Io::IIoPlatformApi> api = Io::Platform.Get();
  if (!api) throw NullReferenceException("p");
  return api;
}

int LastErrorOr(int fallback) {
  return errno != 0 ? errno : fallback;
}

}  // namespace

std::string GetFileContents(char const* path) {
  SmartPointer<Io::IIoPlatformApi> api = CurrentPlatform();
  FILE* file = nullptr;
  if (api->fopen_s(&file, path, "rb") != 0 || !file) return std::string();
  if (api->fseek(file, 0, SEEK_END) != 0) {
    api->fclose(file);
    return std::string();
  }
  long size = api->ftell(file);
  api->rewind(file);
  // An unknown size (-1) or one beyond what a text can hold is a failure, not a length.
  if (size < 0 || size > MaxFileSize) {
    api->fclose(file);
    return std::string();
  }
  std::string text(static_cast<size_t>(size) + 1, '\0');
  unsigned int count = static_cast<unsigned int>(size);
  unsigned int read = count == 0 ? 0 : api->fread(text.data(), 1, count, file);
  api->fclose(file);
  if (read != count) return std::string();
  return text;
}

int SetFileContents(char const* path, std::string const& text) {
  SmartPointer<Io::IIoPlatformApi> api = CurrentPlatform();
  FILE* file = nullptr;
  int error = api->fopen_s(&file, path, "wb");
  if (error != 0) return error;
  if (!file) return -1;

  int result = 0;
  for (size_t written = 0; written < text.size();) {
    unsigned int piece = static_cast<unsigned int>(std::min(text.size() - written, MaxWritePiece));
    unsigned int done = api->fwrite(text.data() + written, 1, piece, file);
    written += done;
    if (done != piece) {
      result = -1;
      break;
    }
  }
  // Closing writes what the stream still buffers: a failure here loses data.
  errno = 0;
  if (api->fclose(file) != 0 && result == 0) result = LastErrorOr(-1);
  return result;
}

}  // namespace Corvantis::Framework::Kernel
