#include "kernel/formats/treetextprinter.h"

#include "kernel/core/arraytext.h"
#include "kernel/core/exceptions.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/formats/treetextvalues.h"

namespace Corvantis::Framework::Kernel {

namespace {

// Quotes doubled, then LF and CR spelled out. The inserted texts hold none of the three
// bytes, so one pass gives what three replacements in that order would.
void AppendQuoted(std::string const& text, std::string& out) {
  out += '"';
  for (char const c : text) {
    if (c == '"')
      out += "\"\"";
    else if (c == '\n')
      out += "\\x0A";
    else if (c == '\r')
      out += "\\x0D";
    else
      out += c;
  }
  out += '"';
}

// A value that is no array, as the reader reads it back: strings quoted, read from their
// holders without copies; nothing for Empty.
void AppendItem(IVariant* value, std::string& out) {
  VariantType const type = value ? value->GetType() : VariantType::Empty;
  if (type == VariantType::String)
    AppendQuoted(static_cast<Variant::StringHolder*>(static_cast<Variant*>(value)->GetHolder())->GetValue(),
                 out);
  else if (type != VariantType::Empty)
    out += Variant::ConvertTo<std::string>(value);
}

}  // namespace

std::string ToStringEx(IVariant* value) {
  std::string out;
  if (!value || value->GetType() != VariantType::Array) {
    AppendItem(value, out);
    return out;
  }
  // What the reader would refuse is not written.
  SmartPointer<IEnumeration<IVariant*>> items;
  items.Attach(static_cast<Variant::ArrayHolder*>(static_cast<Variant*>(value)->GetHolder())->GetValue());
  AppendArrayText(items, out, AppendItem, static_cast<size_t>(TreeTextMaxArrayNesting), TextArraysTooDeep);
  return out;
}

std::string TreeTextPrinter::SerializeKeyValue(Variant* value) {
  try {
    return " : " + ToStringEx(value);
  } catch (BadCastException const&) {
    throw KernelException(std::string("Ошибка сериализации значения ключа"));
  }
}

std::string TreeTextPrinter::Serialize(IEnumeration<IRegistryHive*>* hives) {
  int32_t const count = hives ? hives->GetCount() : 0;
  if (count <= 0) return std::string();
  for (int32_t i = 0; i < count; ++i) {
    hive.Attach(hives->GetItem(i));
    if (hive) SerializeHive();
    hive.Release();
  }
  return output;
}

void TreeTextPrinter::SerializeHive() {
  char const* root = hive->GetRoot();
  output += "<root>: ";
  output += root ? root : "";
  output += '\n';
  lastData.Attach(hive->GetData());
  if (!lastData) return;
  RegistryKeyWrapper const data(lastData);
  for (RegistryKeyWrapper const& child : data) SerializeKey(child, 0);
}

void TreeTextPrinter::AppendKeyLine(IRegistryKey* key, int depth) {
  // What the reader would refuse is not written: the data key's children lie at depth 0.
  if (depth >= TreeTextMaxKeyDepth) throw KernelException(std::string(TreeTextKeysTooDeep));
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  std::string line(2 * static_cast<size_t>(depth), ' ');
  line += key->GetName();
  line += SerializeKeyValue(static_cast<Variant*>(static_cast<IVariant*>(value)));
  line += '\n';
  output += line;
}

namespace {

// The children of a key still to be printed, as the key lists them: in name order, without
// a first documentation child.
struct KeyFrame {
  SmartPointer<IEnumeration<IRegistryKey*>> children;
  int32_t next = 0;
  int32_t count = 0;
  int depth = 0;  // of the children
};

KeyFrame OpenChildren(IRegistryKey* key, int depth) {
  KeyFrame frame;
  frame.children.Attach(key->GetSubKeys());
  frame.count = frame.children ? frame.children->GetCount() : 0;
  frame.depth = depth;
  return frame;
}

}  // namespace

void TreeTextPrinter::SerializeKey(RegistryKeyWrapper const& key, int depth) {
  IRegistryKey* top = key.Get();
  if (!top) return;
  AppendKeyLine(top, depth);
  std::vector<KeyFrame> open;
  open.push_back(OpenChildren(top, depth + 1));
  while (!open.empty()) {
    KeyFrame& frame = open.back();
    if (frame.next >= frame.count) {
      open.pop_back();
      continue;
    }
    SmartPointer<IRegistryKey> child;
    child.Attach(frame.children->GetItem(frame.next++));
    int const childDepth = frame.depth;
    if (!child) continue;
    AppendKeyLine(child, childDepth);
    open.push_back(OpenChildren(child, childDepth + 1));
  }
}

}  // namespace Corvantis::Framework::Kernel
