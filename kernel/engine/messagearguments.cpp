// Message arguments by name: an argument or header field, then optionally a member, an
// index, an index counted back from "Length", or "Length" itself.

#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "kernel/engine/statemachine.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel {

namespace {

// The decimal number at the start of a part (blanks and a sign allowed), 0 when there is
// none, with the range of a 32-bit long.
int64_t LeadingNumber(std::string const& part) {
  long long const value = std::strtoll(part.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return value;
}

// The position that an index text selects among count items, or -1 for none: one plain
// number, or "Length" or a number followed by "-" and the numbers to subtract.
int64_t IndexOf(std::string const& index, size_t count) {
  std::vector<std::string> const parts = Utils::Split(index, '-');
  int64_t position = -1;
  if (parts.size() <= 1) {
    long number = 0;
    if (index == "Length") return -2;  // the count itself, not an item
    if (StrToLong(index.c_str(), number)) position = number;
  } else {
    position = parts[0] == "Length" ? static_cast<int64_t>(count) : LeadingNumber(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) position -= LeadingNumber(parts[i]);
  }
  if (position < 0 || position >= static_cast<int64_t>(count)) return -1;
  return position;
}

IVariant* NewValue() {
  return new Variant();
}

}  // namespace

void ParseArgument(std::string const& text, std::string& name, std::string& rest) {
  size_t const separator = text.find_first_of(".[");
  if (separator == std::string::npos) {
    name = text;
    rest.clear();
  } else if (text[separator] == '.') {
    name = text.substr(0, separator);
    rest = text.substr(separator + 1);
  } else if (text.back() == ']') {
    name = text.substr(0, separator);
    rest = text.substr(separator + 1, text.size() - separator - 2);
  } else {
    name = text;
    rest.clear();
  }
}

bool StateMachine::GetMessageArgument(std::string const& reference, SmartPointer<IMessageInfo>& info,
                                      int& generation, IMessage* message, IVariant*& value) const {
  // Nothing can be looked up in a message that has no description.
  if (!info || !message) return false;
  std::string head, tail;
  ParseArgument(reference, head, tail);
  int const index = info->QueryArgumentIndex(static_cast<unsigned int>(generation), head.c_str());
  if (index == -1) return false;
  if (tail.empty()) {
    value = message->GetArgument(static_cast<unsigned int>(index));
    return true;
  }
  SmartPointer<IVariant> argument;
  argument.Attach(message->GetArgument(static_cast<unsigned int>(index)));
  if (!argument) return false;

  switch (argument->GetType()) {
    case VariantType::Array: {
      SmartPointer<IEnumeration<IVariant*>> items;
      items.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(argument));
      size_t const count = items ? static_cast<size_t>(items->GetCount()) : 0;
      int64_t const position = IndexOf(tail, count);
      if (position == -2)
        value = new Variant(static_cast<int>(count));
      else if (position >= 0)
        value = items->GetItem(static_cast<int>(position));
      else
        value = NewValue();
      return true;
    }
    case VariantType::ByteVector: {
      std::vector<unsigned char> const bytes = Variant::ConvertTo<std::vector<unsigned char>>(argument);
      int64_t const position = IndexOf(tail, bytes.size());
      if (position == -2)
        value = new Variant(static_cast<int>(bytes.size()));
      else if (position >= 0)
        value = new Variant(static_cast<int>(bytes[static_cast<size_t>(position)]));
      else
        value = NewValue();
      return true;
    }
    case VariantType::String: {
      std::string const text = Variant::ConvertTo<std::string>(argument);
      long position = 0;
      if (tail == "Length")
        value = new Variant(static_cast<int>(text.size()));
      else if (StrToLong(tail.c_str(), position) && position >= 0 &&
               static_cast<size_t>(position) < text.size())
        value = new Variant(std::string(1, text[static_cast<size_t>(position)]));
      return true;
    }
    case VariantType::Exportable: {
      SmartPointer<IExportable> held;
      held.Attach(Variant::ConvertTo<IExportable*>(argument));
      auto* inner = dynamic_cast<IMessage*>(static_cast<IExportable*>(held));
      if (!inner) return false;
      info.Attach(reflector->QueryMessageDescriptor(inner->GetKind()));
      generation = inner->GetGeneration();
      return GetMessageArgument(tail, info, generation, inner, value);
    }
    default:
      return false;
  }
}

}  // namespace Corvantis::Framework::Kernel
