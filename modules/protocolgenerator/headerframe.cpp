// The frame of a generated header: preamble, includes, namespaces, imported types, the
// generation blocks and the macro block.

#include <set>

#include "kernel/core/utils.h"
#include "modulebase/stringutils.h"
#include "modules/protocolgenerator/descriptionkeys.h"
#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/sourcetext.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

std::vector<std::string> ProtocolExporter::SplitNamespace(std::string const& dottedNamespace) {
  return Utils::Split(dottedNamespace, '.');
}

// Appends to the script from top to bottom and sends nothing to a file. The parts of
// dottedNamespace are written as they stand, so the caller has to pass it through CheckNamespace
// first.
void ProtocolExporter::ExportHeader(RegistryKeyWrapper const& protocol, std::string const& dottedNamespace) {
  script.WriteLine("// " + dottedNamespace);
  script.WriteLine("");
  script.WriteLine(
      Utf8(u8"// Данный файл был сгенерирован автоматически! Его ручное изменение запрещено правилами"));
  script.WriteLine(
      Utf8(u8"// процесса разработки. При необходимости изменения следует исправить протокол в формате "
           u8"TreeText, "));
  script.WriteLine(
      Utf8(u8"// расположенный в файле protocol.ytx, и затем повторить этап генерации заголовочного "
           u8"файла по декларативному описанию."));
  script.WriteLine("");
  script.WriteLine("#pragma once");
  script.WriteLine("#include \"kernel/protocolwrapper.h\"");
  script.WriteLine("");

  // Used twice: for the includes, which must stand outside the namespaces or their declarations
  // would land inside them, and for the using-declarations inside Protocol.
  RegistryKeyWrapper const uses = protocol.QuerySubKey("Using");
  if (uses) {
    script.WriteLine(Utf8(u8"// Используемые протоколы"));
    uses.VisitChildren(
        [&](RegistryKeyWrapper const& used) { script.WriteLine("#include \"" + NameOf(used) + ".h\""); });
  }
  script.WriteLine("using namespace Corvantis::Framework::Kernel;");

  std::vector<std::string> const parts = SplitNamespace(dottedNamespace);
  for (std::string const& part : parts) {
    script.WriteLine("namespace " + part);
    script.WriteLine("{");
    script.IncreaseIndentation(IndentStep);
  }
  script.WriteLine("namespace Protocol");
  script.WriteLine("{");
  script.IncreaseIndentation(IndentStep);
  if (uses) ExportImports(uses);
  RegistryKeyWrapper const generations = protocol.QuerySubKey("Generations");
  // The set yields the generations in ascending order without repeats: 2, 1, 2 gives the blocks 1
  // and 2. Without the key the header has its frame but no block.
  if (generations)
    for (int generation : generations.GetValue<std::set<int>>()) ExportGeneration(protocol, generation);
  // Each closing line stands one step deeper than the line it closes.
  script.WriteLine(Utf8(u8"} // пространство имен Protocol"));
  script.DecreaseIndentation(IndentStep);
  // Backwards, so that the closing comment names the namespace being closed: A.B closes B, then A.
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    script.WriteLine(Utf8(u8"} // пространство имен ") + *part);
    script.DecreaseIndentation(IndentStep);
  }
  // The macro's body calls RaiseFail, so it is written just for a protocol with a Fail message. It
  // takes the protocol's key name, not the dotted namespace used above.
  if (protocol.IsKeyExists("Messages/Fail")) ExportMacros(NameOf(protocol));
}

void ProtocolExporter::ExportImports(RegistryKeyWrapper const& uses) {
  script.WriteLine(Utf8(u8"// Подключаем используемые внешние типы из других протоколов"));
  uses.VisitChildren([&](RegistryKeyWrapper const& used) {
    // The key's name is the used protocol and its value the generation: A.B with the value 2 gives
    // "using A::B::Protocol::G2::".
    std::string const prefix = "using " + Utils::ReplaceAll(NameOf(used), ".", "::") + "::Protocol::G" +
                               std::to_string(used.GetValue<int>()) + "::";
    used.QuerySubKey("Enumerations").VisitChildren([&](RegistryKeyWrapper const& enumeration) {
      std::string const name = NameOf(enumeration);
      script.WriteLine(prefix + name + ";");
      script.WriteLine(prefix + "ConvertTo" + name + ";");
      script.WriteLine(prefix + "IsValid" + name + "Value;");
    });
    // No ConvertTo function is generated for flags. Their operator| and IsFlagSet need no line
    // either: argument-dependent lookup finds them in the namespace of the flag type.
    used.QuerySubKey("Flags").VisitChildren([&](RegistryKeyWrapper const& flags) {
      std::string const name = NameOf(flags);
      script.WriteLine(prefix + name + ";");
      script.WriteLine(prefix + "IsValid" + name + "Value;");
    });
  });
}

void ProtocolExporter::ExportGeneration(RegistryKeyWrapper const& protocol, int generation) {
  script.NewLine();
  script.WriteLine("BEGIN_PROTOCOL(" + std::to_string(protocol.GetValue<int>()) + ", " +
                   std::to_string(generation) + ")");
  script.IncreaseIndentation(IndentStep);
  script.WriteLine("");
  // Has to come first: it stores the numbers of the enumeration values in the description for the
  // later sections, and C++ needs the types declared before structures and messages use them.
  ExportEnums(protocol, generation);
  ExportFlags(protocol, generation);
  ExportStructures(protocol, generation);
  script.WriteLine("#pragma region Messages and wrappers");
  script.WriteLine("");
  ExportMessages(protocol, generation);
  ExportWrappers(protocol, generation);
  ExportImplementations(protocol, generation);
  script.WriteLine("#pragma endregion");
  script.DecreaseIndentation(IndentStep);
  script.WriteLine("END_PROTOCOL()");
  script.WriteLine("");
}

void ProtocolExporter::ExportMacros(std::string const& protocolName) {
  // For the name A.B.Orders the guard is USE_A_B_ORDERS_HELPERS and the error type OrdersErrors.
  // The including file has to define the guard before the include to get the macro.
  std::string const helpers = Utils::ToUpper(Utils::ReplaceAll(protocolName, ".", "_"));
  std::string errors;
  std::string::size_type const lastDot = protocolName.rfind('.');
  if (lastDot == 0)
    errors = protocolName;  // a name whose only dot is its first byte is taken as it is
  else if (lastDot == std::string::npos)
    errors = protocolName + "Errors";
  else
    errors = protocolName.substr(lastDot + 1) + "Errors";
  std::string const macroIndent(29, ' ');
  script.WriteLine("#pragma region Macro");
  script.WriteLine("#ifdef USE_" + helpers + "_HELPERS");
  // The escaped backslash comes out as a single one at the end of the line, which carries the
  // macro on; the closing brace has none and so ends it.
  script.WriteLine("#define FAIL_IF(cond, code) if (cond) {\\");
  // Resolved where the macro is used: that place needs an m_Protocol, a Protocol namespace in
  // reach with generation 1 and, for the return, a function without a result.
  script.WriteLine(macroIndent + "m_Protocol.RaiseFail(Protocol::G1::" + errors + "::code);\\");
  script.WriteLine(macroIndent + "return;\\");
  script.WriteLine(std::string(27, ' ') + "}");
  script.WriteLine("#endif");
  script.WriteLine("#pragma endregion");
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
