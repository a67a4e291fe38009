#pragma once

// Stand-ins for a disk that fills up, for the tests of everything that replaces a file's
// content:
//   ShortWrites  the file-system platform object as it is, except that its writes take only
//                so many bytes in all and then fail with ENOSPC, as on a full disk
//   SmallDisk    a tmpfs of a given size mounted on a folder of the test's own, where the
//                process may mount one (a root test on Linux); otherwise Mounted() is false
//                and the test skips itself
//
// Header-only; the test program links the platform layer (corvantis_platform), as every
// module's tests do.
//
// Threading: ShortWrites counts under a lock, so any thread may write through it; a
// SmallDisk belongs to the test's thread.

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <mutex>
#include <string>

#include "platform/filesystemplatformapi.h"

namespace Corvantis::Framework::Kernel::Testing {

class ShortWrites : public FileSystem::PlatformApi {
 public:
  explicit ShortWrites(std::size_t allowed) : left(allowed) {}

  unsigned int fwrite(void const* buffer, unsigned int size, unsigned int count, FILE* file) override {
    std::size_t const wanted = static_cast<std::size_t>(size) * count;
    std::size_t taken;
    {
      std::lock_guard<std::mutex> hold(lock);
      taken = std::min(wanted, left);
      left -= taken;
    }
    unsigned int const written =
        taken == 0 ? 0 : PlatformApi::fwrite(buffer, 1, static_cast<unsigned int>(taken), file);
    if (written < wanted) errno = ENOSPC;
    return size == 0 ? 0 : written / size;
  }

 private:
  std::mutex lock;
  std::size_t left;
};

class SmallDisk {
 public:
  SmallDisk(std::string folder, std::size_t bytes) : folder(std::move(folder)) {
    ::mkdir(this->folder.c_str(), 0755);
    std::string const options = "size=" + std::to_string(bytes);
    mounted = ::mount("tmpfs", this->folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  SmallDisk(SmallDisk const&) = delete;
  SmallDisk& operator=(SmallDisk const&) = delete;
  ~SmallDisk() {
    if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
    ::rmdir(folder.c_str());
  }

  bool Mounted() const { return mounted; }
  std::string const& Folder() const { return folder; }

 private:
  std::string folder;
  bool mounted = false;
};

}  // namespace Corvantis::Framework::Kernel::Testing
