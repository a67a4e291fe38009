// The metadata build tool: turns a unit's TreeText metadata into its Ybc image and into the
// C++ source that exports the image. Run by cmake/CorvantisMetadata.cmake at build time.
//
//   corvantis-ybcc [--raw] [--ybc <image.ybc>] [--cpp <source.cpp>]
//                  [--check <unit index> [--depfile <file.d>]] <metadata.ytx>
//
// The TreeText file is UTF-8 and its texts are stored as Windows-1251; --raw takes a file
// that is Windows-1251 already. --check first checks the metadata (tools/ybcc/metadatacheck.h)
// against the units it loads, whose sources the unit index names, and writes nothing when it
// finds a fault: it shows each as "<file>:<line>: error: <key>: ..." and ends with 1.
// --depfile then names, for the build, the other sources that the check read.

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/core/nonblockingopen.h"
#include "tools/ybcc/metadatacheck.h"
#include "tools/ybcc/metadatacompiler.h"

namespace {

namespace Kernel = Corvantis::Framework::Kernel;
namespace Compiler = Kernel::MetadataCompiler;

// A regular file, whole; the open does not wait for a pipe's writer.
std::string ReadWhole(std::string const& path) {
  FILE* file = nullptr;
  if (int const error = Kernel::OpenStreamWithoutWaiting(&file, path.c_str(), "rb"))
    throw Compiler::CompileError("cannot open " + path + ": " + std::strerror(error));
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, got);
  bool const failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw Compiler::CompileError("cannot read " + path);
  return text;
}

// Written beside the target and renamed, so that a failed run leaves no partial output
// that a later build would take as up to date. A file that holds the bytes already is left
// as it is, so that what is built from it is not built again.
void WriteWhole(std::string const& path, void const* bytes, std::size_t count) {
  try {
    if (ReadWhole(path) == std::string_view(static_cast<char const*>(bytes), count)) return;
  } catch (Compiler::CompileError const&) {
    // None yet, or none to read: it is written.
  }
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(static_cast<char const*>(bytes), static_cast<std::streamsize>(count));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      throw Compiler::CompileError("cannot write " + path);
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw Compiler::CompileError("cannot write " + path);
  }
}

std::string FileName(std::string const& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Usage() {
  std::cerr << "usage: corvantis-ybcc [--raw] [--ybc <image.ybc>] [--cpp <source.cpp>]\n"
               "                      [--check <unit index> [--depfile <file.d>]] <metadata.ytx>\n";
  return 2;
}

// A path as a depfile writes it: blanks, '#' and '$' escaped.
std::string DepfilePath(std::string const& path) {
  std::string escaped;
  for (char c : path) {
    if (c == ' ' || c == '#') escaped += '\\';
    if (c == '$') escaped += '$';
    escaped += c;
  }
  return escaped;
}

// A depfile of the check's own reading: the output depends on every other source it read.
void WriteDepfile(std::string const& path, std::string const& output, std::string const& input,
                  std::vector<std::string> const& read) {
  std::string text = DepfilePath(output) + ": " + DepfilePath(input);
  for (std::string const& source : read) text += " \\\n  " + DepfilePath(source);
  text += "\n";
  WriteWhole(path, text.data(), text.size());
}

// The sources of other units, UTF-8 as the tree keeps them; a failure names the source.
std::string ReadUnitSource(std::string const& path) {
  try {
    return Compiler::Utf8ToCp1251(ReadWhole(path));
  } catch (Compiler::CompileError const& e) {
    throw Compiler::CompileError(path + ": " + e.what());
  }
}

// Shows the check's findings; true when there were none.
bool Passes(Compiler::CheckResult const& result, std::string const& input) {
  for (Compiler::Finding const& finding : result.findings)
    std::cerr << Compiler::FormatFinding(input, finding) << "\n";
  if (result.findings.empty()) return true;
  for (std::string const& unit : result.missing)
    std::cerr << input << ": note: no unit of the build is " << unit
              << ", which the metadata names among its "
              << "units' dependencies: its protocols were not looked at\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool raw = false;
  std::string ybcPath, cppPath, indexPath, depfilePath, input;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--raw") {
      raw = true;
    } else if ((argument == "--ybc" || argument == "--cpp") && i + 1 < argc) {
      (argument == "--ybc" ? ybcPath : cppPath) = argv[++i];
    } else if ((argument == "--check" || argument == "--depfile") && i + 1 < argc) {
      (argument == "--check" ? indexPath : depfilePath) = argv[++i];
    } else if (!argument.empty() && argument[0] != '-' && input.empty()) {
      input = argument;
    } else {
      return Usage();
    }
  }
  if (input.empty() || (ybcPath.empty() && cppPath.empty()) || (!depfilePath.empty() && indexPath.empty()))
    return Usage();

  try {
    std::string text = ReadWhole(input);
    if (!raw) text = Compiler::Utf8ToCp1251(text);
    std::vector<unsigned char> image = Compiler::CompileTreeText(text);
    if (!indexPath.empty()) {
      Compiler::UnitIndex const index = Compiler::UnitIndex::Parse(ReadWhole(indexPath));
      Compiler::CheckResult const result = Compiler::CheckMetadata(text, index, ReadUnitSource);
      if (!Passes(result, input)) return 1;
      if (!depfilePath.empty())
        WriteDepfile(depfilePath, ybcPath.empty() ? cppPath : ybcPath, input, result.read);
    }
    if (!ybcPath.empty()) WriteWhole(ybcPath, image.data(), image.size());
    if (!cppPath.empty()) {
      std::string source = Compiler::EmitCppSource(image, FileName(input));
      WriteWhole(cppPath, source.data(), source.size());
    }
  } catch (Compiler::CompileError const& e) {
    // As the check's findings are written: "<file>:<line>: error: ..." where the line is known.
    std::cerr << input << (e.Line() != 0 ? ":" + std::to_string(e.Line()) : std::string())
              << ": error: " << e.what() << "\n";
    return 1;
  } catch (std::exception const& e) {
    std::cerr << input << ": error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
