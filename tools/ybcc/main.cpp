// The metadata build tool: turns a unit's TreeText metadata into its Ybc image and into the
// C++ source that exports the image. Run by cmake/CorvantisMetadata.cmake at build time.
//
//   corvantis-ybcc [--raw] [--ybc <image.ybc>] [--cpp <source.cpp>] <metadata.ytx>
//
// The TreeText file is UTF-8 and its texts are stored as Windows-1251; --raw takes a file
// that is Windows-1251 already.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/ybcc/metadatacompiler.h"

namespace {

namespace Compiler = Corvantis::Framework::Kernel::MetadataCompiler;

std::string ReadWhole(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Compiler::CompileError("cannot open " + path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Compiler::CompileError("cannot read " + path);
  return text;
}

// Written beside the target and renamed, so that a failed run leaves no partial output
// that a later build would take as up to date.
void WriteWhole(std::string const& path, void const* bytes, std::size_t count) {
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
  std::cerr << "usage: corvantis-ybcc [--raw] [--ybc <image.ybc>] [--cpp <source.cpp>] <metadata.ytx>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool raw = false;
  std::string ybcPath, cppPath, input;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--raw") {
      raw = true;
    } else if ((argument == "--ybc" || argument == "--cpp") && i + 1 < argc) {
      (argument == "--ybc" ? ybcPath : cppPath) = argv[++i];
    } else if (!argument.empty() && argument[0] != '-' && input.empty()) {
      input = argument;
    } else {
      return Usage();
    }
  }
  if (input.empty() || (ybcPath.empty() && cppPath.empty())) return Usage();

  try {
    std::string text = ReadWhole(input);
    if (!raw) text = Compiler::Utf8ToCp1251(text);
    std::vector<unsigned char> image = Compiler::CompileTreeText(text);
    if (!ybcPath.empty()) WriteWhole(ybcPath, image.data(), image.size());
    if (!cppPath.empty()) {
      std::string source = Compiler::EmitCppSource(image, FileName(input));
      WriteWhole(cppPath, source.data(), source.size());
    }
  } catch (std::exception const& e) {
    std::cerr << input << ": error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
