// MakeArray and get.

#include <string>
#include <string_view>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/utils.h"
#include "kernel/expressions/functions.h"
#include "kernel/expressions/valueforms.h"

namespace Corvantis::Framework::Kernel::Expressions {

namespace {

// The container and index texts of get, as the dialect splits them; false when the engine's
// form does not have its two items.
bool GetOperands(std::string_view arguments, Dialect const& dialect, std::string_view& container,
                 std::string_view& index) {
  if (dialect.getForm == Dialect::GetForm::ContainerAndIndex) {
    std::vector<std::string_view> const items = Utils::InstructionViews(arguments);
    if (items.size() != 2) return false;
    container = items[0];
    index = items[1];
    return true;
  }
  std::string_view const text = Utils::TrimmedView(arguments);
  size_t const comma = text.rfind(',');
  container = comma == std::string_view::npos ? text : Utils::TrimmedView(text.substr(0, comma));
  index = comma == std::string_view::npos ? text : Utils::TrimmedView(text.substr(comma + 1));
  return true;
}

// The engine's element: an array's element, or the byte of any other value's byte form as
// an Int32; null past the end (a negative index counts as a large one).
SmartPointer<IVariant> ElementOrByte(Variant const& container, uint32_t index) {
  if (container.GetType() == VariantType::Array) {
    SmartPointer<IEnumeration<IVariant*>> list = Adopt(container.ConvertTo<IEnumeration<IVariant*>*>());
    // An array without an element list has no element.
    if (!list || index >= static_cast<uint32_t>(list->GetCount())) return {};
    return Adopt(list->GetItem(static_cast<int>(index)));
  }
  std::vector<unsigned char> const bytes = container.ConvertTo<std::vector<unsigned char>>();
  if (index >= bytes.size()) return {};
  return Adopt<IVariant>(new Variant(static_cast<int>(bytes[index])));
}

// The tester's element: the item of the value viewed as items; null past the end.
SmartPointer<IVariant> Item(Variant const& container, uint32_t index) {
  ExportableEnumeration<IVariant> items = ItemsOf(container);
  if (index >= static_cast<uint32_t>(items.GetCount())) return {};
  return Adopt(items.GetItem(static_cast<int>(index)));
}

}  // namespace

int EvalMakeArray(std::string_view arguments, EvaluationContext& context, Variant& result) {
  std::vector<SmartPointer<Variant>> values;
  for (std::string_view item : Utils::InstructionViews(arguments)) {
    SmartPointer<Variant> value = context.SelectString(item);
    if (!value) return context.dialect.itemWithoutValue;
    values.push_back(value);
  }
  std::vector<IVariant*> const elements(values.begin(), values.end());
  result = Variant(elements);
  return 0;
}

int EvalGet(std::string_view arguments, EvaluationContext& context, Variant& result) {
  Dialect const& dialect = context.dialect;
  std::string_view containerText, indexText;
  if (!GetOperands(arguments, dialect, containerText, indexText)) return dialect.argumentWithoutValue;
  SmartPointer<Variant> container = context.SelectString(containerText, dialect.keepsUnevaluatedOperand);
  if (!container) return dialect.argumentWithoutValue;
  bool const tester = dialect.getForm == Dialect::GetForm::ItemBeforeLastComma;
  // The tester reads the index as it reads the container, in the call's own context. Without a
  // comma the index is the container's own text, and its value the container's: evaluated
  // again, every level of a nested get would evaluate the level below twice.
  bool const indexIsContainer =
      indexText.data() == containerText.data() && indexText.size() == containerText.size();
  auto const index =
      static_cast<uint32_t>(!tester            ? context.EvalNum(indexText)
                            : indexIsContainer ? container->ConvertTo<int>()
                                               : context.SelectString(indexText, true)->ConvertTo<int>());
  SmartPointer<IVariant> element = tester ? Item(*container, index) : ElementOrByte(*container, index);
  if (!element) {
    if (tester) result = std::string(Utils::TrimmedView(arguments));
    return 0;
  }
  result = static_cast<IVariant const*>(element);
  return tester ? context.TryEvalVariable(result) : 0;
}

}  // namespace Corvantis::Framework::Kernel::Expressions
