#pragma once

// The bytes that the text-file I/O module writes for a header script: each line's indentation
// once, before its first piece; a line feed after every line; no indentation on a blank line
// made by NewLine; indentation changes taking effect at the next line that has not started.
// The end-to-end runs compare what the real module writes with the committed headers.

#include <string>

#include "modules/protocolgenerator/headerscript.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator::Testing {

inline std::string Render(HeaderScript const& script) {
  std::string text;
  int indentation = 0;
  bool lineStarted = false;
  auto indent = [&] {
    if (!lineStarted) text.append(static_cast<std::size_t>(indentation), ' ');
    lineStarted = true;
  };
  for (HeaderRequest const& request : script.Requests()) {
    switch (request.kind) {
      case HeaderRequest::Kind::WriteLine:
        indent();
        text += request.text + "\n";
        lineStarted = false;
        break;
      case HeaderRequest::Kind::Write:
        indent();
        text += request.text;
        break;
      case HeaderRequest::Kind::NewLine:
        text += "\n";
        lineStarted = false;
        break;
      case HeaderRequest::Kind::IncreaseIndentation:
        indentation += request.value;
        break;
      case HeaderRequest::Kind::DecreaseIndentation:
        if (request.value <= indentation) indentation -= request.value;
        break;
    }
  }
  return text;
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator::Testing
