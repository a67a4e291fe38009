#include "modules/io/fileplatform.h"

#include <algorithm>
#include <cerrno>

namespace Corvantis::Framework::Kernel::System::Io {

namespace {

// The most bytes one platform call moves: its counts are 32-bit.
constexpr std::size_t MaxChunk = std::size_t(1) << 30;

}  // namespace

int LastFailure() {
  return errno != 0 ? errno : EIO;
}

int WriteAll(FilePlatformApi& api, void const* data, std::size_t size, FILE* file) {
  auto const* bytes = static_cast<unsigned char const*>(data);
  while (size > 0) {
    std::size_t const chunk = std::min(size, MaxChunk);
    errno = 0;
    std::size_t const written = api.fwrite(bytes, 1, static_cast<unsigned int>(chunk), file);
    if (written != chunk) return LastFailure();
    bytes += chunk;
    size -= chunk;
  }
  return 0;
}

std::size_t ReadAll(FilePlatformApi& api, void* data, std::size_t size, FILE* file) {
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  errno = 0;
  while (done < size) {
    std::size_t const chunk = std::min(size - done, MaxChunk);
    std::size_t const read = api.fread(bytes + done, 1, static_cast<unsigned int>(chunk), file);
    done += read;
    if (read != chunk) break;
  }
  return done;
}

void CreateParentFolder(FilePlatformApi& api, std::string const& path) {
  std::size_t const divider = path.rfind('/');
  if (divider == std::string::npos || divider == 0) return;
  // The result does not matter here: a folder that could not be made fails the open behind.
  api.CreateDirectoryA(path.substr(0, divider).c_str(), nullptr);
}

}  // namespace Corvantis::Framework::Kernel::System::Io
