#pragma once

// The check of the quoted texts of a file's key lines. TreeText lets a quoted text run over
// line ends to its closing quote (two quotes inside stand for one), so a quote left open takes
// the rest of the file as its text, or the lines up to the next quote mark, which then closes
// it in the middle of another key's line; either way the keys it took are never read. A fault
// is found in a quoted value that:
//   - is never closed: it runs to the end of the text;
//   - runs over a line end to a closing quote that other text follows on its line.
//
// Threading: reads the file on the caller's thread.

#include "tools/ybcc/finding.h"
#include "tools/ybcc/metadatasource.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

Findings CheckQuotedTexts(MetadataSource const& file);

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
