#include "modules/file/contentoperations.h"

#include "kernel/core/usablepath.h"
#include "modules/file/pathoperations.h"
#include "platform/filereplacement.h"
#include "platform/wintypes.h"

namespace Corvantis::Framework::File {

namespace {

bool Replace(FileSystemApi::IPlatformApi& files, std::string const& path, char const* data, size_t size) {
  return Kernel::IsUsablePath(path) && FileSystemApi::ReplaceFileContent(files, path, data, size) == 0;
}

// The lines of the bytes: each ends at a line feed, which is dropped; a last line without one
// counts, a final line feed adds none.
Lines SplitLines(Bytes const& bytes) {
  Lines lines;
  auto const* text = reinterpret_cast<char const*>(bytes.data());
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = start;
    while (end < bytes.size() && text[end] != '\n') ++end;
    lines.emplace_back(text + start, end - start);
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool WriteData(FileSystemApi::IPlatformApi& files, FILE* file, char const* data, size_t size) {
  if (!file) return false;
  bool written = size == 0 || files.fwrite(data, 1, static_cast<unsigned int>(size), file) == size;
  // Buffered bytes reach the file only now: a failing close loses them.
  if (files.fclose(file) != 0) written = false;
  return written;
}

bool CreateNewFile(FileSystemApi::IPlatformApi& files, std::string const& path, char const* data, size_t size,
                   bool force) {
  if (!force && LiteralExists(files, path)) return false;
  return Replace(files, path, data, size);
}

bool AppendToFile(FileSystemApi::IPlatformApi& files, std::string const& path, char const* data, size_t size,
                  bool force) {
  if (!Kernel::IsUsablePath(path) || (!force && !LiteralExists(files, path))) return false;
  FILE* file = nullptr;
  if (files.fopen_s(&file, path.c_str(), "ab") != 0) file = nullptr;
  return WriteData(files, file, data, size);
}

bool WriteToFile(FileSystemApi::IPlatformApi& files, std::string const& path, char const* data, size_t size) {
  return Replace(files, path, data, size);
}

bool WriteLines(FileSystemApi::IPlatformApi& files, std::string const& path, Lines const& lines) {
  std::string content;
  for (std::string const& line : lines) {
    content += line;
    content += '\n';
  }
  return Replace(files, path, content.data(), content.size());
}

ReadBytesResult ReadBytes(FileSystemApi::IPlatformApi& files, std::string const& path) {
  ReadBytesResult read{{}, false};
  if (!LiteralExists(files, path)) return read;
  FILE* file = nullptr;
  // Anything but a regular file (a folder, a pipe) is refused by the open, which never waits.
  if (files.fopen_s(&file, path.c_str(), "rb") != 0 || !file) return read;
  read.result = true;
  unsigned char buffer[65536];
  for (;;) {
    unsigned int const got = files.fread(buffer, 1, sizeof buffer, file);
    if (got < sizeof buffer && !files.feof(file)) {
      // A short read that is not the end of the file: the bytes of this read are not kept.
      read.result = false;
      break;
    }
    read.data.insert(read.data.end(), buffer, buffer + got);
    if (got < sizeof buffer) break;
  }
  files.fclose(file);
  return read;
}

ReadLinesResult ReadLines(FileSystemApi::IPlatformApi& files, std::string const& path) {
  if (!LiteralExists(files, path)) return {{}, Kernel::IsUsablePath(path)};
  ReadBytesResult const read = ReadBytes(files, path);
  if (!read.result) return {{}, false};
  return {SplitLines(read.data), true};
}

ReadTextResult ReadText(FileSystemApi::IPlatformApi& files, std::string const& path) {
  ReadBytesResult const read = ReadBytes(files, path);
  if (!read.result) return {{}, false};
  ReadTextResult text{std::string(read.data.begin(), read.data.end()), true};
  if (!text.text.empty() && text.text.back() == '\n') text.text.pop_back();
  return text;
}

}  // namespace Corvantis::Framework::File
