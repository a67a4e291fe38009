// The Set section: variables assigned from the section's own Array of name and value pairs
// and from its children, in that order.

#include <string>

#include "kernel/engine/handlererror.h"
#include "kernel/engine/sectionvalues.h"
#include "kernel/engine/statemachine.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel {

void StateMachine::ProcessSetSection(RegistryKeyWrapper const& section, IRequestDispatcher* dispatcher) {
  // A handler whose key lacks the section has nothing to set, like an empty one.
  SmartPointer<Variant> pairs = CopyOfValue(section.Get());
  TryEvalVariable(pairs, "", 1);
  if (pairs->GetType() == VariantType::Array) {
    SmartPointer<IEnumeration<IVariant*>> items;
    items.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(pairs));
    int const count = items ? items->GetCount() : 0;
    // A last name without a value is left out.
    for (int i = 0; i + 1 < count; i += 2) {
      SmartPointer<IVariant> name, value;
      name.Attach(items->GetItem(i));
      value.Attach(items->GetItem(i + 1));
      if (name) SetVariable(Variant::ConvertTo<std::string>(name), value);
    }
  } else if (!section || section->GetSubKeysCount() == 0) {
    ReportMachineHandlerError(dispatcher, Protocol::G1::HandlerErrors::NothingToSet,
                              "Обработчик поврежден: Секция Set не содержит переменных для установки!");
    return;
  }
  if (!section) return;
  for (RegistryKeyWrapper& child : section) {
    SmartPointer<Variant> value = CopyOfValue(child.Get());
    TryEvalVariable(value, "", 1);
    // A name that no variable can take is passed over.
    SetVariable(child->GetName(), value);
  }
}

}  // namespace Corvantis::Framework::Kernel
