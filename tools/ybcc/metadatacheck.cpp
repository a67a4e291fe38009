/*
 * Parses the text, merges it with the units it depends on into one registry, and runs the three
 * checks one after another over the file and that registry. Their findings end up in a single
 * list, next to the record of which sources were read and which units were missing.
 */
#include "tools/ybcc/metadatacheck.h"

#include <algorithm>

#include "tools/ybcc/machinecheck.h"
#include "tools/ybcc/messagenames.h"
#include "tools/ybcc/metadatasource.h"
#include "tools/ybcc/protocolcheck.h"
#include "tools/ybcc/quotecheck.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

CheckResult CheckMetadata(std::string const& text, UnitIndex const& index, SourceReader const& reader) {
  MetadataSource const file(text);
  MergedMetadata merged = MergeWithDependencies(file, index, reader);
  MessageNames const messages(merged.registry);

  CheckResult result;
  for (Findings found : {CheckQuotedTexts(file), CheckProtocolDescriptions(file, merged.registry),
                         CheckStateMachines(file, merged.registry, messages)}) {
    result.findings.insert(result.findings.end(), found.begin(), found.end());
  }
  // Stable, so findings on the same line keep the order of the checks: quoted texts, protocols,
  // machines. Those without a line carry 0 and come first.
  std::stable_sort(result.findings.begin(), result.findings.end(),
                   [](Finding const& a, Finding const& b) { return a.line < b.line; });
  result.read = std::move(merged.read);
  result.missing = std::move(merged.missing);
  return result;
}

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
