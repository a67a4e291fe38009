#include "tools/ybcc/metadatacompiler.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "kernel/core/codepage.h"
#include "kernel/core/enumeration.h"
#include "kernel/core/exceptions.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/formats/treetextsourcemap.h"
#include "kernel/formats/ybcdatasource.h"
#include "kernel/registry/registryhive.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

std::string Utf8ToCp1251(std::string const& text) {
  iconv_t converter = iconv_open("CP1251", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1))
    throw CompileError("the C library has no conversion from UTF-8 to CP1251");
  // A Windows-1251 text is never longer than its UTF-8 form.
  std::string out(text.size(), '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  std::size_t result = iconv(converter, &in, &inLeft, &to, &outLeft);
  iconv_close(converter);
  // A positive result counts characters replaced by a lookalike: refused as well.
  if (result != 0 || inLeft != 0) {
    throw CompileError("byte " + std::to_string(text.size() - inLeft) +
                       ": not UTF-8, or a character that Windows-1251 lacks");
  }
  out.resize(out.size() - outLeft);
  return out;
}

std::vector<unsigned char> CompileTreeText(std::string const& text) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(text));
  TreeTextSourceMap map;
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load(map));
  int count = hives->GetCount();
  if (count == 0) throw CompileError("no hive: the text has no \"<root>:\" header");
  for (int i = 0; i < count; ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    if (hive->GetParseResult() != TreeTextParserErrors::NoError) {
      std::size_t const* failure = map.FailureOf(hive);
      throw CompileError("hive " + std::to_string(i + 1) + " (\"" + CodePage::Cp1251ToUtf8(hive->GetRoot()) +
                             "\"): " + CodePage::Cp1251ToUtf8(hive->GetParserMessage()),
                         failure ? map.LineOf(*failure) : 0);
    }
  }
  try {
    return YbcDataSource::BuildImage(hives);
  } catch (KernelException const& e) {
    throw CompileError(e.what());
  }
}

std::string EmitCppSource(std::vector<unsigned char> const& image, std::string const& origin) {
  if (image.size() > std::numeric_limits<std::uint32_t>::max())
    throw CompileError("the image is 4 GiB or larger");
  std::string const size = std::to_string(image.size());
  std::string out;
  out += "// Generated from " + origin + " by the metadata build tool: do not edit.\n";
  out += "// The image and its length, declared in the header, laid out by the assembler so that the\n";
  out += "// length lies right behind the image's last byte, aligned: two C++ variables may be padded\n";
  out += "// apart.\n";
  out += "#include \"kernel/unit/unitmetadata.h\"\n\n";
  // The image starts where its end, and so the length behind it, falls on a 4-byte boundary.
  // No skip at all where none is needed: the assembler warns of a skip of nothing.
  std::size_t const lead = (4 - image.size() % 4) % 4;
  std::string const skip = lead == 0 ? "" : ".skip " + std::to_string(lead) + "\\n";
  out += "asm(\".pushsection .rodata\\n.balign 4\\n" + skip + "\"\n";
  out += "    \".globl metadata\\n.type metadata, @object\\n.size metadata, " + size + "\\n\"\n";
  out += "    \"metadata:\\n\"\n";
  char byte[8];
  for (std::size_t i = 0; i < image.size(); ++i) {
    std::snprintf(byte, sizeof(byte), "0x%02X", image[i]);
    out += i % 16 == 0 ? "    \".byte " : ",";
    out += byte;
    if (i % 16 == 15 || i + 1 == image.size()) out += "\\n\"\n";
  }
  out += "    \".globl metadata_size\\n.type metadata_size, @object\\n.size metadata_size, 4\\n\"\n";
  out += "    \"metadata_size:\\n.long " + size + "\\n\"\n";
  out += "    \".popsection\\n\");\n";
  return out;
}

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
