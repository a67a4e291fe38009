// The built-ins of handler expressions that build objects as values and read through them:
// MakeDictionary, MakeSelector, Select and MakeEvent.

#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/selectors.h"
#include "kernel/engine/statemachine.h"
#include "kernel/expressions/valueforms.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/messages/iprotocolreflection.h"

namespace Corvantis::Framework::Kernel {

namespace {

// An argument as a value to store in a selector: one that gives no value is stored as
// Empty, so that every entry and the default are real values.
SmartPointer<Variant> StoredValue(StateMachine& machine, std::string const& text, char const* protocol,
                                  int generation) {
  SmartPointer<Variant> value = Adopt(machine.SelectString(text, protocol, generation));
  if (!value) value = Adopt(new Variant());
  return value;
}

std::string WithoutOuterQuotes(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// Pairs of key and value, and a last odd argument as the default, evaluated default first.
template <class Table, class ReadKey>
int MakeSelectorValue(StateMachine& machine, std::string const& args, char const* protocol, int generation,
                      Variant* result, ReadKey readKey) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  size_t pairs = items.size();
  SmartPointer<Table> table = Adopt(new Table());
  if (pairs % 2 != 0) {
    --pairs;
    table->SetDefaultValue(StoredValue(machine, items[pairs], protocol, generation));
  } else {
    table->SetDefaultValue(Adopt(new Variant()));
  }
  for (size_t i = 0; i < pairs; i += 2) {
    auto const key = readKey(items[i]);
    table->RegisterTransform(key, StoredValue(machine, items[i + 1], protocol, generation));
  }
  result->SetExportableValue(static_cast<ISelector*>(table));
  return 0;
}

}  // namespace

int StateMachine::EvalMakeDictionary(std::string const& args, char const* protocol, int generation,
                                     Variant* result) {
  return MakeSelectorValue<Dictionary>(
      *this, args, protocol, generation, result,
      [this](std::string const& text) { return WithoutOuterQuotes(EvalStr(text)); });
}

int StateMachine::EvalMakeSelector(std::string const& args, char const* protocol, int generation,
                                   Variant* result) {
  return MakeSelectorValue<EnumSelector>(*this, args, protocol, generation, result,
                                         [this](std::string const& text) { return EvalNum(text); });
}

int StateMachine::EvalSelect(std::string const& args, char const* protocol, int generation, Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.size() == 1) {
    SmartPointer<Variant> path = Adopt(SelectString(items[0], protocol, generation));
    if (!path) return 1;
    SmartPointer<IVariant> found;
    found.Attach(GetReflector()->QueryKey(path->ConvertTo<std::string>().c_str()));
    *result = static_cast<IVariant const*>(found);
    return 0;
  }
  if (items.size() != 2) return 1;

  // Braced, a bare name finds the machine variable of that name.
  SmartPointer<Variant> holder = Adopt(SelectString("<" + items[0] + ">", protocol, generation));
  if (holder && holder->GetType() != VariantType::Exportable)
    holder = Adopt(SelectString(items[0], protocol, generation));
  if (!holder || holder->GetType() != VariantType::Exportable) return 1;
  SmartQiPointer<ISelector> selector;
  selector.Attach(holder->ConvertTo<IExportable*>());
  if (!selector) return 1;

  SmartPointer<Variant> key = Adopt(SelectString(items[1], protocol, generation));
  if (!key) return 1;
  SmartPointer<IVariant> selected;
  selected.Attach(selector->Transform(key));
  // A copy: the selector's own value is never shared with a result.
  *result = static_cast<IVariant const*>(selected);
  return 0;
}

int StateMachine::EvalMakeEvent(std::string const& args, Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.empty()) return 1;
  SmartPointer<IMessageInfo> descriptor;
  descriptor.Attach(GetReflector()->QueryMessageDescriptor(EvalStr(items[0]).c_str()));
  if (!descriptor) return 1;
  unsigned int const generation = items.size() >= 2 ? EvalNum(items[1]) : 1u;
  SmartPointer<IMessage> message;
  message.Attach(descriptor->CreateMessage(generation, 0));
  if (!message) return 1;
  result->SetExportableValue(message);
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
