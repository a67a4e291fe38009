/*
 * Runs FillTemplate alone, without a kernel or a bus, over a table of templates with their
 * variables and expected results. The variables are keyed by whole markers, percent signs
 * included, because the map is passed straight to FillTemplate and not built through MarkerOf.
 */
#include "modules/textformatter/templatefill.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvantis::Framework::Kernel::TextFormatter {
namespace {

struct FillCase {
  char const* name;
  std::string templateText;
  Variables variables;
  std::string result;
};

TEST(TemplateFill, ReplacesKnownMarkersAndLeavesEveryOtherPercentSignAsItIs) {
  // In "%X%Name%" the marker "%X%" is unknown, so "%X" is copied and the second sign opens
  // "%Name%", giving "%Xy". In "%A%B%" the value "%" replaces "%A%" and the scan goes on at "B%",
  // whose single sign opens nothing, giving "%B%".
  FillCase const cases[] = {
      {"one marker", "Hello %Name%!", {{"%Name%", "World"}}, "Hello World!"},
      {"every occurrence", "%Name% and %Name%", {{"%Name%", "x"}}, "x and x"},
      {"unknown marker's closing sign opens the next", "50% off %Name%", {{"%Name%", "y"}}, "50% off y"},
      {"unknown marker right before a known one", "%X%Name%", {{"%Name%", "y"}}, "%Xy"},
      {"value not expanded again", "[%A%]", {{"%A%", "%A%%B%"}, {"%B%", "b"}}, "[%A%%B%]"},
      {"value with a sign joins nothing behind it", "%A%B%", {{"%A%", "%"}, {"%B%", "b"}}, "%B%"},
      {"single sign at the end", "%Name% 100%", {{"%Name%", "n"}}, "n 100%"},
      {"one sign only", "50%", {{"%Name%", "n"}}, "50%"},
      {"no sign", "plain", {{"%Name%", "n"}}, "plain"},
      {"empty marker %% is a name too", "a%%b", {{"%%", "-"}}, "a-b"},
      {"empty value", "<%Name%>", {{"%Name%", ""}}, "<>"},
      {"names are case-sensitive", "%name%/%Name%", {{"%Name%", "N"}}, "%name%/N"},
      {"bytes pass unchanged", "\xC0%V%\xFF", {{"%V%", "\x01"}}, "\xC0\x01\xFF"},
  };
  for (FillCase const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FillTemplate(c.templateText, c.variables), c.result);
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::TextFormatter
