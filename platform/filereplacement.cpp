#include "platform/filereplacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/paths.h"
#include "platform/streamtransfers.h"

namespace Corvantis::Framework::Kernel::FileSystem {

namespace {

// How many names are tried before a folder full of look-alike temporaries is given up on.
constexpr int NameAttempts = 64;

// A hidden name of fixed length, so that a target whose name is as long as the folder allows
// still gets a temporary beside it.
std::string TemporaryName(std::string const& folder) {
  static std::atomic<unsigned long long> counter{0};
  unsigned long long value =
      static_cast<unsigned long long>(::getpid()) * 1000003ULL + counter.fetch_add(1) +
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  static char const digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = folder + "/.replace-";
  for (int i = 0; i < 10; ++i, value /= 36) name += digits[value % 36];
  return name;
}

// Where the content of path lives: path itself, or the file a link at path leads to.
// 0, or the error number.
int ContentPath(std::string const& path, std::string& where, struct stat& st, bool& exists) {
  where = path;
  exists = false;
  struct stat link;
  if (::lstat(path.c_str(), &link) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(link.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return errno;
    where = resolved.get();
  }
  if (::stat(where.c_str(), &st) != 0) return errno;
  exists = true;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // A file the process may not write is not replaced either, as an open for writing would
  // refuse it.
  return ::access(where.c_str(), W_OK) == 0 ? 0 : errno;
}

}  // namespace

int FileReplacement::Begin(IPlatformApi& files, std::string const& path) {
  if (file) Discard(files);
  if (path.empty()) return ENOENT;
  struct stat st {};
  bool exists = false;
  if (int const error = ContentPath(path, target, st, exists)) return error;

  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe: nothing to keep, nowhere to rename to.
    temporary.clear();
    errno = 0;
    int const error = files.fopen_s(&file, target.c_str(), "wb");
    if (error != 0 || !file) {
      file = nullptr;
      return error != 0 ? error : LastFailure();
    }
    return 0;
  }

  std::string const folder = Paths::FolderOf(target);
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    std::string const name = TemporaryName(folder);
    errno = 0;
    int const error = files.fopen_s(&file, name.c_str(), "wbx");
    if (error == EEXIST) continue;
    if (error != 0 || !file) {
      file = nullptr;
      return error != 0 ? error : LastFailure();
    }
    temporary = name;
    if (exists) {
      // The new content keeps the old file's access; an owner the process may not give away
      // stays the process's own.
      ::chmod(temporary.c_str(), st.st_mode & 07777);
      if (::geteuid() == 0) (void)::chown(temporary.c_str(), st.st_uid, st.st_gid);
    }
    return 0;
  }
  return EEXIST;
}

int FileReplacement::Write(IPlatformApi& files, void const* data, std::size_t size) {
  if (!file) return EBADF;
  return WriteAll(files, data, size, file);
}

int FileReplacement::Commit(IPlatformApi& files) {
  if (!file) return EBADF;
  FILE* const closing = file;
  file = nullptr;
  // Buffered bytes meet a full disk only at the flush or the close: each result counts.
  errno = 0;
  int failure = files.fflush(closing) != 0 ? LastFailure() : 0;
  errno = 0;
  if (files.fclose(closing) != 0 && failure == 0) failure = LastFailure();
  if (temporary.empty()) return failure;
  if (failure == 0) {
    errno = 0;
    if (!files.MoveFileA(temporary.c_str(), target.c_str())) failure = LastFailure();
  }
  if (failure != 0) files.DeleteFileA(temporary.c_str());
  temporary.clear();
  return failure;
}

void FileReplacement::Discard(IPlatformApi& files) {
  if (!file) return;
  int const kept = errno;
  files.fclose(file);
  file = nullptr;
  if (!temporary.empty()) files.DeleteFileA(temporary.c_str());
  temporary.clear();
  errno = kept;
}

int ReplaceFileContent(IPlatformApi& files, std::string const& path, void const* data, std::size_t size) {
  FileReplacement replacement;
  if (int const error = replacement.Begin(files, path)) return error;
  if (int const error = replacement.Write(files, data, size)) {
    replacement.Discard(files);
    return error;
  }
  return replacement.Commit(files);
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
