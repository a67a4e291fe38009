// The built-ins of handler expressions that build and read arrays and byte vectors:
// MakeArray, append and get.

#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/builtinarguments.h"
#include "kernel/engine/statemachine.h"

namespace Corvantis::Framework::Kernel {

using Builtins::Owned;

int StateMachine::EvalMakeArray(std::string const& args, char const* protocol, int generation,
                                Variant* result) {
  // These smart pointers hold the references while elements carries only bare pointers, so values
  // has to stay alive until the Variant has been built from them.
  std::vector<SmartPointer<Variant>> values;
  for (std::string const& item : Utils::ParseInstructions(args)) {
    SmartPointer<Variant> value = Owned(SelectString(item, protocol, generation));
    // One argument without a value fails the whole call before the result is written. A value test
    // such as OneOf counts as such an argument, because SelectString gives null for it.
    if (!value) return 1;
    values.push_back(value);
  }
  std::vector<IVariant*> const elements(values.begin(), values.end());
  *result = Variant(elements);
  return 0;
}

// Joins the bytes of the arguments in their order: {1, 2} and {3} give {1, 2, 3}. The bytes gather
// in a local vector, so a failing argument leaves the result untouched.
int StateMachine::EvalAppend(std::string const& args, char const* protocol, int generation, Variant* result) {
  std::vector<unsigned char> bytes;
  for (std::string const& item : Utils::ParseInstructions(args)) {
    SmartPointer<Variant> value = Owned(SelectString(item, protocol, generation));
    if (!value) return 1;
    std::vector<unsigned char> const more = value->ConvertTo<std::vector<unsigned char>>();
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  *result = bytes;
  return 0;
}

// Needs exactly two arguments, a container and an index. An index past the end still returns 0 and
// leaves the result as it came in, unlike QueryItem, which writes 0 there.
int StateMachine::EvalGet(std::string const& args, char const* protocol, int generation, Variant* result) {
  std::vector<std::string> const items = Utils::ParseInstructions(args);
  if (items.size() != 2) return 1;
  SmartPointer<Variant> container = Owned(SelectString(items[0], protocol, generation));
  if (!container) return 1;

  if (container->GetType() == VariantType::Array) {
    SmartPointer<IEnumeration<IVariant*>> list;
    list.Attach(container->ConvertTo<IEnumeration<IVariant*>*>());
    unsigned int const index = EvalNum(items[1]);
    // An array without an element list has no element; a negative index is a large one.
    if (list && index < static_cast<unsigned int>(list->GetCount())) {
      SmartPointer<IVariant> element;
      element.Attach(list->GetItem(static_cast<int>(index)));
      *result = static_cast<IVariant const*>(element);
    }
    return 0;
  }

  std::vector<unsigned char> const bytes = container->ConvertTo<std::vector<unsigned char>>();
  unsigned int const index = EvalNum(items[1]);
  // Bytes are unsigned, so {0x0A, 0xFF} at index 1 gives 255 and not -1.
  if (index < bytes.size()) *result = static_cast<int>(bytes[index]);
  return 0;
}

}  // namespace Corvantis::Framework::Kernel
