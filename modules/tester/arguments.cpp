/*
 * Follows a textual path into a message, one level on each pass of a loop. GetMessageArgument has
 * ParseArgument split off a head, finds the head's index in the message's description and fetches
 * the value. If a rest remains, it either picks an element through Position, which ends the path,
 * or steps into a carried message and repeats with the rest. Position sees only a count, so arrays
 * and byte vectors share its rules. Failures come back as a null value with the ArgumentFailure
 * filled in; nothing is kept between calls.
 */
#include "modules/tester/arguments.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "kernel/core/utils.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

// The number of a "-" piece: its leading decimal digits, 0 without any.
long long PieceNumber(std::string const& text) {
  long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    // Stopping just above INT_MAX keeps a long run of digits from overflowing, and the result
    // still lies beyond any int count.
    if (number > INT_MAX) return static_cast<long long>(INT_MAX) + 1;
  }
  return number;
}

// The position that rest names among count elements; -1 with failure set, or -2 for
// "Length" (the count itself is the value).
long long Position(std::string const& rest, long long count, std::string const& e, ArgumentFailure& failure) {
  std::vector<std::string> const pieces = Utils::Split(rest, '-');
  // A "-" makes rest a subtraction: with count 5, "Length-1" gives 4 and "4-1-1" gives 2. A result
  // below zero fails with 50, one at or past count with 49, so "Length-0" is refused.
  if (pieces.size() >= 2) {
    long long position = pieces[0] == "Length" ? count : PieceNumber(pieces[0]);
    for (size_t i = 1; i < pieces.size(); ++i) position -= PieceNumber(pieces[i]);
    if (position < 0) {
      failure = {50, e + ". Incorrect value out of range."};
      return -1;
    }
    if (position >= count) {
      failure = {49, e + " Out of range."};
      return -1;
    }
    return position;
  }
  if (rest == "Length") return -2;
  long long position = 0;
  // "0" is let through first because strtoll also returns 0 for text without a number, and a read
  // of 0 is refused below; "00" is therefore refused too.
  if (rest != "0") {
    char const* start = rest.c_str();
    char* end = nullptr;
    errno = 0;
    long long const read = std::strtoll(start, &end, 10);
    if (errno == ERANGE || read < INT_MIN || read > INT_MAX) {
      failure = {49, e + " Out of range."};
      return -1;
    }
    // A visible character straight after the digits spoils the index: "2x" fails, while "2 "
    // passes.
    auto const after = static_cast<unsigned char>(*end);
    if (read == 0 || (after >= 33 && after <= 127)) {
      failure = {50, e + " Incorrect index."};
      return -1;
    }
    if (read < 0) {
      failure = {50, e + " Incorrect index (negative index)."};
      return -1;
    }
    position = read;
  }
  if (position >= count) {
    failure = {49, e + " Out of range."};
    return -1;
  }
  return position;
}

SmartPointer<IVariant> Number(int number) {
  SmartPointer<IVariant> value;
  value.Attach(new Variant(number));
  return value;
}

}  // namespace

void ParseArgument(std::string const& path, std::string& head, std::string& rest) {
  size_t const dot = path.find('.');
  // A dot wins over brackets: "Items[2].Name" gives the head "Items[2]" and the rest "Name".
  if (dot != std::string::npos) {
    head = path.substr(0, dot);
    rest = path.substr(dot + 1);
    return;
  }
  size_t const bracket = path.find('[');
  if (bracket != std::string::npos && !path.empty() && path.back() == ']') {
    head = path.substr(0, bracket);
    // The 2 takes off both brackets: "Data[Length-1]" has 14 characters and its bracket at 4,
    // which leaves the 8 of "Length-1".
    rest = path.substr(bracket + 1, path.size() - bracket - 2);
    return;
  }
  head = path;
  rest.clear();
}

SmartPointer<IVariant> GetMessageArgument(IProtocolReflection* reflection, IMessageInfo* descriptor,
                                          std::string const& path, std::string& name, int& generation,
                                          IMessage* message, ArgumentFailure& failure) {
  SmartPointer<IMessageInfo> info(descriptor);
  SmartPointer<IMessage> current(message);
  std::string remaining = path;
  for (;;) {
    std::string head, rest;
    ParseArgument(remaining, head, rest);
    int const index =
        info ? info->QueryArgumentIndex(static_cast<unsigned int>(generation), head.c_str()) : -1;
    if (index < 0) {
      failure = {8, "Could not get argument index " + remaining + " for message " + name};
      return {};
    }
    SmartPointer<IVariant> value;
    if (current) value.Attach(current->GetArgument(static_cast<unsigned int>(index)));
    if (!value) {
      failure = {17, "Argument " + head + " in message " + name + " not initialized (null)!"};
      return {};
    }
    if (rest.empty()) return value;
    std::string const e = "Could not get argument index " + remaining + " for array of message  " + name;
    switch (value->GetType()) {
      case VariantType::Array: {
        auto const items = Variant::ConvertTo<ExportableEnumeration<IVariant>>(value);
        // Position gets the whole rest, so "Items.2.Name" arrives as "2.Name" and fails with 50 on
        // the dot after the digit.
        long long const position = Position(rest, items.GetCount(), e, failure);
        if (position == -2) return Number(static_cast<int>(items.GetCount()));
        if (position < 0) return {};
        SmartPointer<IVariant> item;
        item.Attach(const_cast<ExportableEnumeration<IVariant>&>(items).GetItem(static_cast<int>(position)));
        if (!item) failure = {49, e + " Out of range."};
        return item;
      }
      case VariantType::ByteVector: {
        auto const& bytes = Variant::Access<std::vector<unsigned char>>(value);
        long long const position = Position(rest, static_cast<long long>(bytes.size()), e, failure);
        if (position == -2) return Number(static_cast<int>(bytes.size()));
        if (position < 0) return {};
        return Number(static_cast<int>(bytes[static_cast<size_t>(position)]));
      }
      case VariantType::Exportable: {
        SmartPointer<IExportable> held;
        held.Attach(Variant::ConvertTo<IExportable*>(value));
        auto* carried = dynamic_cast<IMessage*>(held.operator->());
        if (!carried) {
          failure = {8, "Такая форма аргумента сообщения не поддерживается"};
          return {};
        }
        SmartPointer<IMessageInfo> inner;
        if (reflection)
          inner.Attach(reflection->QueryMessageDescriptor(static_cast<unsigned int>(carried->GetKind())));
        if (!inner) {
          failure = {8, "Could not get argument index " + rest + " for message " + name};
          return {};
        }
        // From here on the carried message is the current one: its generation serves the next
        // index lookup, and its name appears in later failure texts. For "Name.Inner.Deeper" the
        // next pass starts with "Inner.Deeper".
        name = inner->GetName();
        generation = carried->GetGeneration();
        info = inner;
        current = SmartPointer<IMessage>(carried);
        remaining = rest;
        continue;
      }
      default:
        failure = {8, "Такая форма аргумента сообщения не поддерживается"};
        return {};
    }
  }
}

}  // namespace Corvantis::Framework::Kernel::Tester
