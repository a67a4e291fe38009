/*
 * Finds the directory the host runs from by cutting a path at its last separator. A program path
 * that holds a separator is cut directly, without asking the system. Otherwise the link
 * /proc/self/exe is read, and the process name serves only when that read yields nothing.
 */
#include "host/exepath.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

std::string UpToLastSeparator(std::string const& path) {
  auto const last = path.find_last_of("/\\");
  return last == std::string::npos ? path : path.substr(0, last);
}

std::string ReadSelfExe() {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t const length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // readlink writes no terminator, so length bounds the text. A link of exactly 256 bytes fills
    // the first buffer and is read again with 512.
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);  // the link may have been cut short: read it again
  }
}

}  // namespace

std::string GetExeFileName() {
  std::string name;
  if (std::FILE* comm = std::fopen("/proc/self/comm", "r")) {
    char line[4096];
    if (std::fgets(line, sizeof line, comm)) name = line;
    std::fclose(comm);
  }
  auto const end = name.find_last_not_of(" \n\r\t");
  // For "host\n" end is 3, so erasing starts at 4; a name all of blanks becomes empty.
  name.erase(end == std::string::npos ? 0 : end + 1);
  return name;
}

std::string GetExePath() {
  std::string const exe = ReadSelfExe();
  if (!exe.empty()) return UpToLastSeparator(exe);
  // Without /proc/self/exe the process name is the only hint left.
  std::string const name = UpToLastSeparator(GetExeFileName());
  return name.empty() ? "." : name;
}

std::string GetProgramRoot(char const* programPath) {
  std::string const path = programPath ? programPath : "";
  if (path.find_first_of("/\\") == std::string::npos) return GetExePath();
  return UpToLastSeparator(path);
}
