// The description's text as the header takes it: its encoding and its documentation lines.

#include "modules/protocolgenerator/sourcetext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::ProtocolGenerator {
namespace {

TEST(SourceText, ADescriptionReachesTheHeaderInUtf8) {
  struct {
    char const* name;
    std::string text;
    std::string utf8;
  } const cases[] = {
      {"ascii", "Ping : 1\n", "Ping : 1\n"},
      {"utf-8 passes unchanged", Utf8(u8"| Привет\n"), Utf8(u8"| Привет\n")},
      // The bytes of the system's code page; this source's literals are compiled to it.
      {"windows-1251 is converted", "| Привет\n", Utf8(u8"| Привет\n")},
      // The whole text is in one code page: a single byte that is no UTF-8 decides.
      {"one byte that is no utf-8 decides", "\xC2\xAB \xE9", Utf8(u8"В« й")},
      {"empty", "", ""},
  };
  for (auto const& c : cases) EXPECT_EQ(DescriptionAsUtf8(c.text), c.utf8) << c.name;
}

TEST(SourceText, EveryLineOfADocumentationTextStandsInAComment) {
  struct {
    char const* name;
    std::string text;
    std::vector<std::string> lines;
  } const cases[] = {
      {"one line", "a, b", {"a, b"}},
      {"empty", "", {""}},
      {"line feeds", "a\nb\n", {"a", "b", ""}},
      {"carriage return and line feed", "a\r\nb", {"a", "b"}},
      {"lone carriage return", "a\rb", {"a", "b"}},
      {"backslash at the end", "C:\\dir\\", {"C:\\dir\\."}},
      {"backslash and blanks at the end", "a\\ \t\nb", {"a\\.", "b"}},
      {"backslash inside", "a\\b", {"a\\b"}},
  };
  for (auto const& c : cases) EXPECT_EQ(CommentLines(c.text), c.lines) << c.name;
  EXPECT_EQ(CommentText("a\r\nb\\", " "), "a b\\.");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
