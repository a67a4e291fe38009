#pragma once

// The steps of the metadata build tool: a unit's TreeText metadata becomes its Ybc image
// and the C++ source that exports that image from the unit's library.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::MetadataCompiler {

// A failure of the tool, with a text for the developer and, where the text at fault has one,
// its line (counted from 1; 0 for none).
class CompileError : public std::runtime_error {
 public:
  explicit CompileError(std::string const& text, std::size_t line = 0)
      : std::runtime_error(text), line(line) {}
  std::size_t Line() const { return line; }

 private:
  std::size_t line;
};

// The UTF-8 text in Windows-1251, the code page of the system's stored texts. Throws
// CompileError for malformed UTF-8 and for characters that the code page lacks.
std::string Utf8ToCp1251(std::string const& text);

// The Ybc image of every hive of the TreeText text, in text order. Throws CompileError when
// the text has no hive or a hive fails to parse, naming it by its root path.
std::vector<unsigned char> CompileTreeText(std::string const& text);

// A C++ source defining the exported data `metadata` (the image) and `metadata_size`, its
// length as a 32-bit little-endian number directly behind the image's last byte.
// origin names the TreeText file in the source's header comment.
std::string EmitCppSource(std::vector<unsigned char> const& image, std::string const& origin);

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
