/*
 * Puts a finding behind its file's name on one line, with no line break at the end.
 */
#include "tools/ybcc/finding.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

std::string FormatFinding(std::string const& file, Finding const& finding) {
  return file + ":" + std::to_string(finding.line) + ": error: " + finding.key + ": " + finding.text;
}

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
