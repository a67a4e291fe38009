#include "modules/file/contentoperations.h"

#include <fstream>

#include "modules/file/pathoperations.h"
#include "platform/wintypes.h"

namespace Corvantis::Framework::File {

namespace {

bool OpenAndWrite(FileSystemApi::IPlatformApi& files, std::string const& path, char const* mode,
                  char const* data, size_t size) {
  FILE* file = nullptr;
  if (files.fopen_s(&file, path.c_str(), mode) != 0) file = nullptr;
  return WriteData(files, file, data, size);
}

// Something is at the path that can be read as a file's content: not a folder.
bool IsReadableFile(FileSystemApi::IPlatformApi& files, std::string const& path) {
  Kernel::DWORD const attributes = files.GetFileAttributesA(path.c_str());
  return attributes != Kernel::INVALID_FILE_ATTRIBUTES &&
         (attributes & Kernel::FILE_ATTRIBUTE_DIRECTORY) == 0;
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
  return OpenAndWrite(files, path, "wb", data, size);
}

bool AppendToFile(FileSystemApi::IPlatformApi& files, std::string const& path, char const* data, size_t size,
                  bool force) {
  if (!force && !LiteralExists(files, path)) return false;
  return OpenAndWrite(files, path, "ab", data, size);
}

bool WriteToFile(FileSystemApi::IPlatformApi& files, std::string const& path, char const* data, size_t size) {
  return OpenAndWrite(files, path, "wb", data, size);
}

bool WriteLines(std::string const& path, Lines const& lines) {
  std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out) return false;
  for (std::string const& line : lines) {
    out << line << '\n';
    out.flush();
  }
  out.close();
  return !out.fail();
}

ReadBytesResult ReadBytes(FileSystemApi::IPlatformApi& files, std::string const& path) {
  ReadBytesResult read{{}, false};
  if (!LiteralExists(files, path)) return read;
  FILE* file = nullptr;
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
  ReadLinesResult read{{}, true};
  if (!LiteralExists(files, path)) return read;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!IsReadableFile(files, path) || !in) {
    read.result = false;
    return read;
  }
  for (std::string line; std::getline(in, line);) read.lines.push_back(std::move(line));
  read.result = !in.bad();
  return read;
}

ReadTextResult ReadText(FileSystemApi::IPlatformApi& files, std::string const& path) {
  ReadTextResult read{{}, false};
  if (!LiteralExists(files, path)) return read;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!IsReadableFile(files, path) || !in) return read;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    read.text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) {
    read.text.clear();
    return read;
  }
  if (!read.text.empty() && read.text.back() == '\n') read.text.pop_back();
  read.result = true;
  return read;
}

}  // namespace Corvantis::Framework::File
