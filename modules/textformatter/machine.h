#pragma once

// The text formatter module, Corvantis.Framework.Kernel.TextFormatter (protocol
// Kernel.TextFormatter, 0x1B): a client sets a template and named variables, then asks for
// the filled text. The template and the variables stay in the object between requests, so
// every client of one object shares them. Failures are answered with Fail and change nothing.
//
// Threading: the kernel runs every handler on the object's own receiver thread, one message
// at a time (the module base holds the object's lock); the stored template and variables are
// touched by the handlers only and need no lock of their own.

#include <string>

#include "Corvantis.Framework.Kernel.TextFormatter.h"
#include "modulebase/handleradapters.h"
#include "modulebase/systemobject.h"
#include "modules/textformatter/templatefill.h"

namespace Corvantis::Framework::Kernel::TextFormatter {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.TextFormatter";

class Machine : public SystemObject<Machine, ISystemObject, void (Machine::*)(IMessage*), IProtocolEndPoint>,
                public HandlerAdapters<Machine> {
 public:
  explicit Machine(IKernelApi* api);
  ~Machine() override;

  // Binds the machine, then the protocol sender to the module's own address.
  void OnConnected() override;
  void LoadHandlers() override;

 private:
  // GenerationResult with the filled template; Fail NoVariables while no variable is set
  // (checked first), Fail EmptyTemplate while there is no template.
  void GenerateHandler(Protocol::G1::Generate const& request);
  // No answer on success; Fail EmptyVariableName for an empty name. An empty value is kept.
  void SetVariableHandler(Protocol::G1::SetVariable const& request);
  // No answer on success; Fail EmptyTemplateValue for an empty text, which keeps the old one.
  void SetTemplateHandler(Protocol::G1::SetTemplate const& request);
  // Forgets every variable; the template stays.
  void ResetHandler();

  Protocol::G1::Implementation protocol;
  Variables variables;
  std::string templateText;
  // The requester of the last Generate that got past its checks.
  std::string requester;
};

}  // namespace Corvantis::Framework::Kernel::TextFormatter
