#include "modules/protocolgenerator/descriptioncheck.h"

#include <exception>
#include <map>
#include <set>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "modules/protocolgenerator/descriptionkeys.h"
#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/typemapping.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

namespace {

constexpr char FormatError[] = "Ошибка формата файла протокола. ";
// A message code is the protocol number in the high and the message number in the low 16 bits.
constexpr int LargestNumber = 0xFFFF;
// A flag that takes its bit from its position must stay within the bits of a positive int.
constexpr int LastFlagPosition = 31;

bool IsIdentifier(std::string const& text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Types that the framework's wrapper header and MessageWrapper know by name, in both the
// description's and the generated spelling.
bool IsBuiltInType(std::string const& type) {
  static std::set<std::string> const known = {
      "int",          "bool",       "byte",        "string",  "timestamp_t",    "variant",
      "message",      "StringList", "StringSet",   "IntList", "IntSet",         "ByteVector",
      "VariantVector", "StringMap", "list<string>", "set<string>", "list<int>", "set<int>",
      "vector<byte>", "vector<variant>", "map<string, string>"};
  return known.count(type) != 0;
}

bool IsKnownType(RegistryKeyWrapper const& protocol, std::string const& type) {
  std::string const generated = UpdateArgumentType(type);
  return IsBuiltInType(type) || ProtocolExporter::IsEnumeration(protocol, generated) ||
         ProtocolExporter::IsFlag(protocol, generated) || ProtocolExporter::IsStructure(protocol, generated);
}

// Reads the key's value as int; the failure text (with what names the key) when it does not.
bool ReadNumber(RegistryKeyWrapper const& key, std::string const& what, int& number, std::string& failure) {
  try {
    number = key.GetValue<int>();
    return true;
  } catch (std::exception const&) {
    failure = FormatError + what + " не является числом.";
    return false;
  }
}

std::string CheckArguments(RegistryKeyWrapper const& protocol, std::string const& message,
                           RegistryKeyWrapper const& generationKey) {
  std::string failure;
  generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
    if (!failure.empty()) return;
    std::string const name = NameOf(argument);
    std::string const where = " аргумента " + name + " сообщения " + message;
    std::string const type = TextOf(argument);
    if (type.empty()) {
      if (!argument->IsSubKeyExists("Alias"))
        failure = FormatError + std::string("Не задан ключ Alias") + where + ".";
      return;
    }
    if (!IsKnownType(protocol, type)) {
      failure = FormatError + std::string("Неизвестный тип ") + type + where + ".";
      return;
    }
    RegistryKeyWrapper const initial = argument.QuerySubKey("Default");
    if (type == "vector<byte>" && initial && TextOf(initial) != "{}") {
      try {
        Variant parsed;
        parsed.Parse(TextOf(initial));
        parsed.ConvertTo<std::vector<unsigned char>>();
      } catch (std::exception const&) {
        failure = FormatError + std::string("Значение по умолчанию") + where + " не является набором байтов.";
      }
    }
  });
  return failure;
}

std::string CheckMessages(RegistryKeyWrapper const& protocol) {
  RegistryKeyWrapper const messages = protocol.QuerySubKey("Messages");
  if (ChildCount(messages) == 0)
    return FormatError + std::string("Протокол ") + NameOf(protocol) + " не содержит сообщений.";
  std::map<int, std::string> byNumber;
  std::string failure;
  messages.VisitChildren([&](RegistryKeyWrapper const& message) {
    if (!failure.empty()) return;
    std::string const name = NameOf(message);
    int number = 0;
    if (!ReadNumber(message, "Номер сообщения " + name, number, failure)) return;
    if (number < 1 || number > LargestNumber) {
      failure = FormatError + std::string("Номер сообщения ") + name + " (" + std::to_string(number) +
                ") вне пределов от 1 до 65535.";
      return;
    }
    auto const [other, added] = byNumber.emplace(number, name);
    if (!added) {
      failure = FormatError + std::string("Сообщения ") + other->second + " и " + name + " имеют один номер " +
                std::to_string(number) + ".";
      return;
    }
    RegistryKeyWrapper const priority = message.QuerySubKey("Priority");
    int ignored = 0;
    if (priority && !ReadNumber(priority, "Приоритет сообщения " + name, ignored, failure)) return;
    message.VisitChildren([&](RegistryKeyWrapper const& generationKey) {
      if (failure.empty() && GenerationOf(generationKey) > 0)
        failure = CheckArguments(protocol, name, generationKey);
    });
  });
  return failure;
}

// Enumeration and flag values that are not texts are numbers; flags numbered by their position
// stay below bit 31.
std::string CheckEnumerationsAndFlags(RegistryKeyWrapper const& protocol) {
  std::string failure;
  for (char const* kind : {"Enumerations", "Flags"}) {
    bool const flags = std::string(kind) == "Flags";
    protocol.QuerySubKey(kind).VisitChildren([&](RegistryKeyWrapper const& type) {
      type.VisitChildren([&](RegistryKeyWrapper const& values) {
        int position = 0;
        values.VisitChildren([&](RegistryKeyWrapper const& value) {
          ++position;
          if (!failure.empty()) return;
          VariantType const held = ValueTypeOf(value);
          std::string const what = "Значение " + NameOf(value) + " типа " + NameOf(type);
          int ignored = 0;
          if (held != VariantType::String && held != VariantType::Empty) {
            ReadNumber(value, what, ignored, failure);
          } else if (flags && position > LastFlagPosition) {
            failure = FormatError + what + " не помещается в 31 бит флагов: задайте его число.";
          }
        });
      });
    });
  }
  return failure;
}

std::string CheckStructures(RegistryKeyWrapper const& protocol) {
  std::string failure;
  protocol.QuerySubKey("Structures").VisitChildren([&](RegistryKeyWrapper const& structure) {
    structure.VisitChildren([&](RegistryKeyWrapper const& fields) {
      fields.VisitChildren([&](RegistryKeyWrapper const& field) {
        if (failure.empty() && !IsKnownType(protocol, TextOf(field)))
          failure = FormatError + std::string("Неизвестный тип ") + TextOf(field) + " поля " + NameOf(field) +
                    " структуры " + NameOf(structure) + ".";
      });
    });
  });
  return failure;
}

}  // namespace

bool IsValidNamespace(std::string const& dottedNamespace) {
  std::vector<std::string> const parts = ProtocolExporter::SplitNamespace(dottedNamespace);
  if (parts.empty()) return false;
  for (std::string const& part : parts)
    if (!IsIdentifier(part)) return false;
  return true;
}

std::string CheckProtocol(RegistryKeyWrapper const& protocol) {
  std::string failure;
  int number = 0;
  if (!ReadNumber(protocol, "Номер протокола " + NameOf(protocol), number, failure)) return failure;
  if (number < 0 || number > LargestNumber)
    return FormatError + std::string("Номер протокола ") + NameOf(protocol) + " (" + std::to_string(number) +
           ") вне пределов от 0 до 65535.";
  RegistryKeyWrapper const generations = protocol.QuerySubKey("Generations");
  if (generations) {
    try {
      generations.GetValue<std::set<int>>();
    } catch (std::exception const&) {
      return FormatError + std::string("Поколения протокола ") + NameOf(protocol) + " не являются числами.";
    }
  }
  RegistryKeyWrapper const uses = protocol.QuerySubKey("Using");
  if (uses)
    uses.VisitChildren([&](RegistryKeyWrapper const& used) {
      int generation = 0;
      if (failure.empty()) ReadNumber(used, "Поколение используемого протокола " + NameOf(used), generation, failure);
    });
  if (!failure.empty()) return failure;
  failure = CheckMessages(protocol);
  if (failure.empty()) failure = CheckEnumerationsAndFlags(protocol);
  if (failure.empty()) failure = CheckStructures(protocol);
  return failure;
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
