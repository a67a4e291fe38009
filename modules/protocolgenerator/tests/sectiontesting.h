#pragma once

// What the section tests share: the expected texts, written as raw UTF-8 literals, and the
// rendering of what one section writer wrote.
//
// In an expected text a "~" at the end of a line marks where the line ends, so that blanks in
// front of it stay visible; it is not part of the text. The text starts after its first line
// feed.

#include <functional>
#include <string>

#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/tests/renderedheader.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator::Testing {

inline std::string Expected(char8_t const* text) {
  std::string raw = reinterpret_cast<char const*>(text);
  if (!raw.empty() && raw[0] == '\n') raw.erase(0, 1);
  std::string result;
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '~' && (i + 1 == raw.size() || raw[i + 1] == '\n'))) result += raw[i];
  return result;
}

// The bytes that the writer produces, from an exporter with nothing written yet.
inline std::string Written(std::function<void(ProtocolExporter&)> const& write) {
  ProtocolExporter exporter;
  write(exporter);
  return Render(exporter.Script());
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator::Testing
