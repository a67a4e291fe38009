#include "kernel/formats/treetextprinter.h"

#include <vector>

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

// The items of one array still to be written.
struct ArrayFrame {
  SmartPointer<IEnumeration<IVariant*>> items;
  int32_t next = 0;
  int32_t count = 0;
};

}  // namespace

std::string ToStringEx(IVariant* value) {
  std::string out;
  std::vector<ArrayFrame> open;
  SmartPointer<IVariant> current(value);
  for (;;) {
    VariantType const type = current ? current->GetType() : VariantType::Empty;
    // Strings and arrays are read from their holders, without copies.
    Variant::IValueHolder* holder =
        current ? static_cast<Variant*>(current.operator->())->GetHolder() : nullptr;
    if (type == VariantType::String) {
      AppendQuoted(static_cast<Variant::StringHolder*>(holder)->GetValue(), out);
    } else if (type == VariantType::Array) {
      // What the reader would refuse is not written.
      if (open.size() >= static_cast<size_t>(TreeTextMaxArrayNesting))
        throw KernelException(std::string(TextArraysTooDeep));
      out += '{';
      ArrayFrame frame;
      frame.items.Attach(static_cast<Variant::ArrayHolder*>(holder)->GetValue());
      frame.count = frame.items ? frame.items->GetCount() : 0;
      open.push_back(std::move(frame));
    } else if (type != VariantType::Empty) {
      out += Variant::ConvertTo<std::string>(current);
    }

    // The next item of the innermost open array, closing the arrays that are done.
    current.Release();
    bool haveNext = false;
    while (!open.empty() && !haveNext) {
      ArrayFrame& frame = open.back();
      if (frame.next < frame.count) {
        if (frame.next > 0) out += ", ";
        current.Attach(frame.items->GetItem(frame.next++));
        haveNext = true;
      } else {
        out += '}';
        open.pop_back();
      }
    }
    if (!haveNext) return out;
  }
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
