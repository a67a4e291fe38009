#include "modules/textformatter/templatefill.h"

namespace Corvantis::Framework::Kernel::TextFormatter {

std::string MarkerOf(std::string_view name) {
  std::string marker;
  marker.reserve(name.size() + 2);
  marker.append("%").append(name).append("%");
  return marker;
}

// The text behind the scan position is always the template's own rest, since replacements
// happen only in front of it; so the result is built in one buffer rather than by replacing
// inside a working copy.
std::string FillTemplate(std::string_view templateText, Variables const& variables) {
  std::string result;
  result.reserve(templateText.size());
  size_t scan = 0;
  for (;;) {
    size_t const open = templateText.find('%', scan);
    size_t const close = open == std::string_view::npos ? open : templateText.find('%', open + 1);
    if (close == std::string_view::npos) break;
    auto const found = variables.find(templateText.substr(open, close - open + 1));
    if (found != variables.end()) {
      result.append(templateText.substr(scan, open - scan)).append(found->second);
      scan = close + 1;
    } else {
      result.append(templateText.substr(scan, close - scan));
      scan = close;
    }
  }
  result.append(templateText.substr(scan));
  return result;
}

}  // namespace Corvantis::Framework::Kernel::TextFormatter
