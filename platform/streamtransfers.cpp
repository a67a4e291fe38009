/*
 * Moves a block in pieces of at most 1 GiB, so that each count fits the platform call's 32 bits,
 * and stops at the first piece that comes up short.
 */
#include "platform/streamtransfers.h"

#include <algorithm>
#include <cerrno>

namespace Corvantis::Framework::Kernel::FileSystem {

namespace {

// The most bytes one platform call moves.
constexpr std::size_t MaxChunk = std::size_t(1) << 30;

}  // namespace

int LastFailure() {
  return errno != 0 ? errno : EIO;
}

int WriteAll(IPlatformApi& files, void const* data, std::size_t size, FILE* file) {
  auto const* bytes = static_cast<unsigned char const*>(data);
  while (size > 0) {
    std::size_t const chunk = std::min(size, MaxChunk);
    // Without this, a number left by an earlier call could be returned as this write's error.
    errno = 0;
    std::size_t const written = files.fwrite(bytes, 1, static_cast<unsigned int>(chunk), file);
    if (written != chunk) return LastFailure();
    bytes += chunk;
    size -= chunk;
  }
  return 0;
}

std::size_t ReadAll(IPlatformApi& files, void* data, std::size_t size, FILE* file) {
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  errno = 0;
  while (done < size) {
    std::size_t const chunk = std::min(size - done, MaxChunk);
    std::size_t const read = files.fread(bytes + done, 1, static_cast<unsigned int>(chunk), file);
    // Added before the check, so that a short piece counts too: with 1.5 GiB left of 3 asked for,
    // 1 + 0.5 is returned.
    done += read;
    if (read != chunk) break;
  }
  return done;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
