// The text formatter's template filling. The first line of the input is the template, every
// further line one variable, its name before the first "=" and its value behind it. A
// template without a marker comes back unchanged, and a filled template holds no more than
// the template with every marker replaced by the longest value.

#include <algorithm>

#include "fuzz/fuzzsupport.h"
#include "modules/textformatter/templatefill.h"

using namespace Corvantis::Framework::Kernel;
using FuzzSupport::Require;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  std::vector<std::string> const lines = FuzzSupport::Split(FuzzSupport::Text(data, size), '\n');
  std::string const& templateText = lines.front();
  TextFormatter::Variables variables;
  size_t longest = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    size_t const equals = lines[i].find('=');
    std::string const name = lines[i].substr(0, equals);
    std::string const value = equals == std::string::npos ? std::string() : lines[i].substr(equals + 1);
    variables[TextFormatter::MarkerOf(name)] = value;
    longest = std::max(longest, value.size());
  }

  std::string const filled = TextFormatter::FillTemplate(templateText, variables);
  size_t const markers = static_cast<size_t>(std::count(templateText.begin(), templateText.end(), '%')) / 2;
  Require(filled.size() <= templateText.size() + markers * longest);
  if (templateText.find('%') == std::string::npos) Require(filled == templateText);
  Require(TextFormatter::FillTemplate(templateText, {}) == templateText);
  return 0;
}
