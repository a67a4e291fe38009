#pragma once

// The check that the build runs on the metadata of its units before it compiles them: a
// unit's state machines against the protocols and handlers that the unit loads
// (machinecheck.h), its protocol descriptions against the keys that their readers read
// (protocolcheck.h), and its quoted texts (quotecheck.h). What the check refuses loads at run
// time without a word and misbehaves there; what it passes is what the kernel loads as
// written.
//
// Threading: single-threaded, like the tool.

#include <string>
#include <vector>

#include "tools/ybcc/finding.h"
#include "tools/ybcc/unitsources.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

struct CheckResult {
  Findings findings;                 // in line order
  std::vector<std::string> read;     // the sources of other units that the check read
  std::vector<std::string> missing;  // units that the file's units need and the index lacks
};

// text: the file's text in Windows-1251.
CheckResult CheckMetadata(std::string const& text, UnitIndex const& index, SourceReader const& reader);

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
