#pragma once

// A fault that the metadata check found in a TreeText file: where it lies, which key holds
// it, and what is wrong, shown the way compilers show theirs ("file:line: error: ..."), so
// that an editor jumps to it.
//
// Threading: plain values.

#include <cstddef>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::MetadataCompiler {

struct Finding {
  std::size_t line = 0;
  std::string key;   // the key's name as the file writes it (UTF-8)
  std::string text;  // what is wrong with it

  bool operator==(Finding const&) const = default;
};

using Findings = std::vector<Finding>;

// "<file>:<line>: error: <key>: <text>".
std::string FormatFinding(std::string const& file, Finding const& finding);

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
