/*
 * Stores a template and variables as requests bring them and fills the template on Generate. Each
 * handler that takes input checks it before it changes the stored state, so a refused request
 * leaves that state as it was. The filling itself is left to FillTemplate, which works on the
 * stored values without changing them.
 */
#include "modules/textformatter/machine.h"

namespace Corvantis::Framework::Kernel::TextFormatter {

namespace Codes = Protocol::G1::Codes;
using Protocol::G1::TextFormatterErrors;

Machine::Machine(IKernelApi* api) : SystemObject(UnitName, api) {}

Machine::~Machine() {
  variables.clear();
  templateText.clear();
}

void Machine::OnConnected() {
  SystemObject::OnConnected();
  BindToSelf(protocol);
}

// Each request starts and ends in Idle, so a client may send them in any order and repeat them.
void Machine::LoadHandlers() {
  AddEventHandler("Idle", "Idle", Codes::Generate, &Machine::Adapt<&Machine::GenerateHandler>);
  AddEventHandler("Idle", "Idle", Codes::SetVariable, &Machine::Adapt<&Machine::SetVariableHandler>);
  AddEventHandler("Idle", "Idle", Codes::SetTemplate, &Machine::Adapt<&Machine::SetTemplateHandler>);
  AddEventHandler("Idle", "Idle", Codes::Reset, &Machine::Adapt<&Machine::ResetHandler>);
}

void Machine::GenerateHandler(Protocol::G1::Generate const& request) {
  if (variables.empty()) {
    protocol.SendFail(request.GetSourceId(), TextFormatterErrors::NoVariables);
    return;
  }
  if (templateText.empty()) {
    protocol.SendFail(request.GetSourceId(), TextFormatterErrors::EmptyTemplate);
    return;
  }
  requester = request.GetSourceId();
  protocol.SendGenerationResult(requester.c_str(), FillTemplate(templateText, variables));
}

void Machine::SetVariableHandler(Protocol::G1::SetVariable const& request) {
  std::string const name = request.GetVariableName();
  if (name.empty()) {
    protocol.SendFail(request.GetSourceId(), TextFormatterErrors::EmptyVariableName);
    return;
  }
  // Both arguments are read before anything is stored.
  std::string value = request.GetVariableValue();
  // The key carries the percent signs because FillTemplate looks up whole markers: the name "Name"
  // is stored as "%Name%". Setting a name again replaces its value.
  variables.insert_or_assign(MarkerOf(name), std::move(value));
}

void Machine::SetTemplateHandler(Protocol::G1::SetTemplate const& request) {
  // Taken into a local first, so the old template is still there if the text turns out empty.
  std::string text = request.GetTemplateValue();
  if (text.empty()) {
    protocol.SendFail(request.GetSourceId(), TextFormatterErrors::EmptyTemplateValue);
    return;
  }
  templateText = std::move(text);
}

void Machine::ResetHandler() {
  variables.clear();
}

}  // namespace Corvantis::Framework::Kernel::TextFormatter
