#include "modules/io/wholefile.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "platform/filereplacement.h"

namespace Corvantis::Framework::Kernel::System::Io {

namespace {

// Closes the file when the read ends, however it ends. A read-only stream has nothing left
// to lose at its close, so the result is not looked at.
class ReadingFile {
 public:
  ReadingFile(FilePlatformApi& api, FILE* file) : api(api), file(file) {}
  ReadingFile(ReadingFile const&) = delete;
  ReadingFile& operator=(ReadingFile const&) = delete;
  ~ReadingFile() { api.fclose(file); }

 private:
  FilePlatformApi& api;
  FILE* file;
};

// The size of the open file, its position back at the start; -1 with errno on failure.
long MeasureFile(FilePlatformApi& api, FILE* file) {
  // A folder opens for reading but gives no byte: reading one tells it from a file before its
  // size (which a folder reports as anything) is trusted.
  unsigned char probe;
  errno = 0;
  if (api.fread(&probe, 1, 1, file) == 0 && !api.feof(file)) return -1;
  errno = 0;
  if (api.fseek(file, 0, SEEK_END) != 0) return -1;
  long const size = api.ftell(file);
  if (size < 0) return -1;
  api.rewind(file);
  return size;
}

template <class Bytes>
int ReadInto(FilePlatformApi& api, std::string const& path, Bytes& content) {
  content.clear();
  if (!IsUsablePath(path)) return EINVAL;
  FILE* file = nullptr;
  errno = 0;
  int const opened = api.fopen_s(&file, path.c_str(), "rb");
  if (opened != 0) return opened;
  if (!file) return LastFailure();
  ReadingFile const closing(api, file);

  long const size = MeasureFile(api, file);
  if (size < 0) return LastFailure();
  try {
    content.resize(static_cast<std::size_t>(size));
  } catch (std::bad_alloc const&) {
    return ENOMEM;
  } catch (std::length_error const&) {
    return ENOMEM;
  }
  if (ReadAll(api, content.data(), content.size(), file) != content.size()) {
    // Shorter than measured: a read error, or a file that shrank meanwhile.
    int const failure = LastFailure();
    content.clear();
    return failure;
  }
  return 0;
}

}  // namespace

int ReadWholeFile(FilePlatformApi& api, std::string const& path, std::string& content) {
  return ReadInto(api, path, content);
}

int ReadWholeFile(FilePlatformApi& api, std::string const& path, std::vector<unsigned char>& content) {
  return ReadInto(api, path, content);
}

int WriteWholeFile(FilePlatformApi& api, std::string const& path, void const* data, std::size_t size) {
  if (!IsUsablePath(path)) return EINVAL;
  return FileSystem::ReplaceFileContent(api, path, data, size);
}

}  // namespace Corvantis::Framework::Kernel::System::Io
