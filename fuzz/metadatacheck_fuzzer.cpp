// The metadata build tool's check of a unit's metadata. The input is a unit's TreeText file
// (Windows-1251, as the tool reads it once converted), checked against the kernel and its
// protocol, and against a protocol package that the input may name among its dependencies.
// The check never throws, and every fault it finds names a line of the input.

#include <algorithm>

#include "fuzz/fuzzsupport.h"
#include "tools/ybcc/metadatacheck.h"

namespace Compiler = Corvantis::Framework::Kernel::MetadataCompiler;
using FuzzSupport::Require;

namespace {

constexpr char KernelUnit[] =
    "<root>: Corvantis\\Images\nCorvantis.Framework.Kernel\n  Dependencies\n    Corvantis.Waymark.Kernel : "
    "1\n";
constexpr char KernelProtocol[] =
    "<root>: Kernel\\Protocols\nKernel : 0\n  Messages\n    Start : 3\n      1\n    Stop : 4\n      1\n";
constexpr char Package[] =
    "<root>: Kernel\\Protocols\nFuzz : 0x10\n  Messages\n    Ping : 1\n      1\n        Value : int\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  std::string const text = FuzzSupport::Text(data, size);
  Compiler::UnitIndex index;
  index.Add("Corvantis.Framework.Kernel", KernelUnit);
  index.Add("Corvantis.Waymark.Kernel", KernelProtocol);
  index.Add("Corvantis.Waymark.Fuzz", Package);
  // The index's paths are the texts themselves.
  Compiler::CheckResult const result =
      Compiler::CheckMetadata(text, index, [](std::string const& path) { return path; });
  std::size_t const lines = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  for (Compiler::Finding const& finding : result.findings)
    Require(finding.line >= 1 && finding.line <= lines);
  return 0;
}
