// The protocol header generator's check of a description, and the header it writes from a
// description that passes. The input is a description file: read as the generator reads one
// (UTF-8, a Windows-1251 text converted), its "Kernel\Protocols" hive is checked protocol by
// protocol. The check never throws; the writer does not throw for a protocol the check
// passes, and its header is UTF-8 with every line a line of its own: no carriage return
// anywhere, no line but the helper macro's continued by a backslash.

#include "fuzz/fuzzsupport.h"
#include "kernel/core/codepage.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registryhive.h"
#include "modules/protocolgenerator/descriptioncheck.h"
#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/sourcetext.h"
#include "modules/protocolgenerator/tests/renderedheader.h"

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::ProtocolGenerator;
using FuzzSupport::Require;

namespace {

void RequireSeparateLines(std::string const& header) {
  Require(CodePage::IsUtf8(header) && header.find('\r') == std::string::npos);
  bool inMacro = false;
  for (std::string const& line : FuzzSupport::Split(header, '\n')) {
    if (line == "#pragma region Macro") inMacro = true;
    if (!inMacro) Require(line.empty() || line.back() != '\\');
  }
}

void CheckProtocols(RegistryKeyWrapper const& protocols) {
  (void)CheckNamespacesAreDistinct(protocols);
  protocols.VisitChildren([](RegistryKeyWrapper const& protocol) {
    if (!protocol->IsSubKeyExists("Namespace")) return;
    std::string dotted;
    try {
      dotted = CorrectedNamespace(protocol.GetSubKeyValue<std::string>("Namespace"));
    } catch (std::exception const&) {
      return;  // the generator ends such a run with the conversion's text
    }
    if (!IsValidNamespace(dotted) || !CheckProtocol(protocol).empty()) return;
    ProtocolExporter exporter;
    exporter.ExportHeader(protocol, dotted);
    RequireSeparateLines(Testing::Render(exporter.Script()));
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(DescriptionAsUtf8(FuzzSupport::Text(data, size))));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    if (hive->GetParseResult() != TreeTextParserErrors::NoError || !hive->GetRoot()) continue;
    if (std::string(hive->GetRoot()) != "Kernel\\Protocols") continue;
    CheckProtocols(RegistryKeyWrapper::Adopt(hive->GetData()));
  }
  return 0;
}
