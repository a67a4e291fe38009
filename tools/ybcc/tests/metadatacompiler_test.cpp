#include "tools/ybcc/metadatacompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/codepage.h"

namespace Compiler = Corvantis::Framework::Kernel::MetadataCompiler;

namespace {

using Corvantis::Framework::Kernel::CodePage::Utf8;

struct ConversionCase {
  char const* name;
  std::string utf8;
  std::string cp1251;
};

TEST(MetadataCompiler, Utf8TextsBecomeWindows1251) {
  ConversionCase const cases[] = {
      {"ascii passes unchanged", "Goal : \"t0001\"\n", "Goal : \"t0001\"\n"},
      {"cyrillic letters", Utf8(u8"Ключ Ёё"), "\xCA\xEB\xFE\xF7 \xA8\xB8"},
      {"guillemets and copyright", Utf8(u8"«R» ©"),
       "\xAB"
       "R\xBB \xA9"},
      {"empty text", "", ""},
  };
  for (auto const& c : cases) EXPECT_EQ(Compiler::Utf8ToCp1251(c.utf8), c.cp1251) << c.name;
}

TEST(MetadataCompiler, TextsThatHaveNoWindows1251FormAreRefused) {
  std::string const cases[] = {
      "\xFF\xFE broken",         // not UTF-8
      "ab\xD0",                  // a sequence cut short
      Utf8(u8"\u6F22"),          // a character the code page lacks
      "\xEF\xBB\xBF<root>: A\n"  // a byte-order mark
  };
  for (auto const& text : cases) EXPECT_THROW(Compiler::Utf8ToCp1251(text), Compiler::CompileError) << text;
}

TEST(MetadataCompiler, TreeTextBecomesTheYbcImageOfItsHives) {
  std::vector<unsigned char> const expected = {
      'Y', 'B', 'C',                             //
      1,   0,   0,   0, 'R',                     // root "R"
      0,   0,   0,   0, 0x80,                    // data key: children
      1,   0,   0,   0, 'a',  0x01, 5, 0, 0, 0,  // a = 5
  };
  EXPECT_EQ(Compiler::CompileTreeText("<root>: R\na : 5\n"), expected);
}

TEST(MetadataCompiler, TextsWithoutHivesOrWithBrokenHivesAreRefused) {
  struct Case {
    char const* text;
    std::string mentions;
    std::size_t line;
  } const cases[] = {
      {"a : 1\n", "no hive", 0},
      // The line of the key that broke the hive, and the reader's text in UTF-8.
      {"<root>: Good\na : 1\n\n<root>: Broken/Path\na : 1\na : 2\n",
       Utf8(u8"hive 2 (\"Broken/Path\"): Ключ a дублируется в источнике!"), 6},
  };
  for (auto const& c : cases) {
    try {
      Compiler::CompileTreeText(c.text);
      ADD_FAILURE() << c.text;
    } catch (Compiler::CompileError const& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      EXPECT_EQ(e.Line(), c.line) << e.what();
    }
  }
}

TEST(MetadataCompiler, TheSourceExportsTheImageAndItsLength) {
  std::string const source = Compiler::EmitCppSource({0x59, 0x42, 0x43, 0xFF}, "Unit.ytx");
  EXPECT_EQ(source,
            "// Generated from Unit.ytx by the metadata build tool: do not edit.\n"
            "// The image and its length, declared in the header, laid out by the assembler so that the\n"
            "// length lies right behind the image's last byte, aligned: two C++ variables may be padded\n"
            "// apart.\n"
            "#include \"kernel/unit/unitmetadata.h\"\n\n"
            "asm(\".pushsection .rodata\\n.balign 4\\n\"\n"
            "    \".globl metadata\\n.type metadata, @object\\n.size metadata, 4\\n\"\n"
            "    \"metadata:\\n\"\n"
            "    \".byte 0x59,0x42,0x43,0xFF\\n\"\n"
            "    \".globl metadata_size\\n.type metadata_size, @object\\n.size metadata_size, 4\\n\"\n"
            "    \"metadata_size:\\n.long 4\\n\"\n"
            "    \".popsection\\n\");\n");
}

// An image starts as many bytes past a boundary as make its end, and the length behind it,
// aligned; an image whose length is a multiple of four skips nothing, not a skip of 0, of which
// the assembler warns.
TEST(MetadataCompiler, TheImageStartsSoThatItsLengthIsAligned) {
  struct Case {
    std::size_t size;
    char const* layout;
  };
  Case const cases[] = {
      {5, ".balign 4\\n.skip 3\\n\"\n"},
      {6, ".balign 4\\n.skip 2\\n\"\n"},
      {7, ".balign 4\\n.skip 1\\n\"\n"},
      {8, ".balign 4\\n\"\n"},
  };
  for (Case const& c : cases) {
    std::string const source = Compiler::EmitCppSource(std::vector<unsigned char>(c.size, 1), "Unit.ytx");
    EXPECT_NE(source.find(c.layout), std::string::npos) << c.size << ":\n" << source;
    EXPECT_EQ(source.find(".skip 0"), std::string::npos) << c.size;
  }
}

}  // namespace
