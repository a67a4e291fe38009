// The console form of a message: its name and code, header fields and every argument, with
// carried messages dumped below the argument that carries them.
#include <chrono>

#include "kernel/messages/kernelprotocol.h"
#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

// Looks in the cache first and asks the reflection only on a miss. The answer is stored even when
// it is empty, so a code and index are resolved once and later dumps reuse the result.
std::string Machine::QueryMessageArgumentName(std::string const& fullName, unsigned int code, int generation,
                                              int index) {
  // The generation is not part of the key: names are those of the first generation asked.
  unsigned long long const key = (static_cast<unsigned long long>(code) << 32) | static_cast<uint32_t>(index);
  // The key holds the code in its upper 32 bits and the index in the lower: code 2 with index 3
  // gives 0x200000003. The uint32_t cast keeps a negative index from spreading its sign bits over
  // the code.
  auto found = m_argumentNames.find(key);
  if (found != m_argumentNames.end()) return found->second;
  IProtocolReflection* reflection = m_values.Reflection();
  std::string name =
      reflection ? reflection->QueryMessageArgumentName(fullName.c_str(), generation, index) : "";
  m_argumentNames.emplace(key, name);
  return name;
}

// Calls itself for a carried message with two more spaces of indent, so depth shows as
// indentation. A null message prints nothing.
void Machine::DumpMessage(std::string const& indent, IMessage* message) {
  if (!message) return;
  IProtocolReflection* reflection = m_values.Reflection();
  auto const code = static_cast<unsigned int>(message->GetKind());
  std::string const name = reflection ? reflection->QueryMessageName(code) : "";
  m_console.WriteLine(indent + "  Message: " + name + "<" + std::to_string(code) + ">");
  if (message->GetGeneration() != 1)
    m_console.WriteLine(indent + "  Generation: " + std::to_string(message->GetGeneration()));
  char const* source = message->GetSourceId();
  char const* target = message->GetTargetId();
  // Appending a null char pointer to a std::string is undefined, so an absent id is printed as
  // empty text.
  m_console.WriteLine(indent + "  Source: " + (source ? source : ""));
  m_console.WriteLine(indent + "  Target: " + (target ? target : ""));
  Variant sendTime(message->GetSendTime());
  m_console.WriteLine(indent + "  Send time: " + sendTime.ConvertTo<std::string>());
  if (message->GetPriority() > 0)
    m_console.WriteLine(indent + "  Priority: " + std::to_string(message->GetPriority()));
  unsigned int const count = message->GetArgumentsCount();
  if (count == 0) return;
  m_console.WriteLine(indent + "  Arguments: " + std::to_string(count));
  for (unsigned int i = 0; i < count; ++i) {
    SmartPointer<IVariant> value;
    value.Attach(message->GetArgument(i));
    std::string const argument =
        QueryMessageArgumentName(name, code, message->GetGeneration(), static_cast<int>(i));
    std::string line =
        indent + "  -> Arguments[" + std::to_string(i) + "] - " + argument + " - : " + ToString(value);
    // The Event argument of StateChanged holds a message code, so the name of that message is
    // added in brackets. The value and the reflection are tested first because the added text
    // needs both.
    if (code == static_cast<unsigned int>(Kernel::Protocol::G1::Codes::StateChanged) && argument == "Event" &&
        value && reflection)
      line += " (" + reflection->QueryMessageName(static_cast<unsigned int>(Variant::ConvertTo<int>(value))) +
              ")";
    m_console.WriteLine(line);
    if (value && value->GetType() == VariantType::Exportable) {
      SmartPointer<IExportable> held;
      held.Attach(Variant::ConvertTo<IExportable*>(value));
      // An exportable that is not a message gives null here and keeps just its own line. The
      // pointer in held outlives the recursive call that reads the object.
      if (auto* carried = dynamic_cast<IMessage*>(held.operator->())) DumpMessage(indent + "  ", carried);
    }
  }
}

}  // namespace Corvantis::Framework::Kernel::Tester
