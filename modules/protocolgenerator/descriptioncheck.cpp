#include "modules/protocolgenerator/descriptioncheck.h"

#include <exception>
#include <map>
#include <set>
#include <vector>

#include "kernel/core/codepage.h"
#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "modules/protocolgenerator/cppnames.h"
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
// The kinds of types a protocol declares, each a key of the protocol with one child per type.
constexpr char const* TypeKinds[] = {"Enumerations", "Flags", "Structures"};
// The names that the generated methods of a message give their own variables: a parameter of
// that name would be declared twice.
constexpr char const* TakenParameterNames[] = {"target", "cmd"};

// Description texts are UTF-8 (DescriptionAsUtf8); the console shows the system's code page.
std::string Shown(std::string const& descriptionText) {
  return CodePage::Utf8ToCp1251ForDisplay(descriptionText);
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

// The first fault found in one protocol's description; every later check is skipped once one
// is found.
class ProtocolCheck {
 public:
  explicit ProtocolCheck(RegistryKeyWrapper const& protocol) : protocol(protocol) {}

  std::string Run() {
    CheckHead();
    if (Sound()) CheckUsedProtocols();
    for (char const* kind : TypeKinds)
      if (Sound()) CheckTypes(kind);
    if (Sound()) CheckNamesAreDistinct();
    if (Sound()) CheckMessages();
    return failure;
  }

 private:
  bool Sound() const { return failure.empty(); }
  void Refuse(std::string const& text) {
    if (Sound()) failure = FormatError + text;
  }

  // Reads the key's value as int; refuses the description when it does not read as one.
  bool ReadNumber(RegistryKeyWrapper const& key, std::string const& what, int& number) {
    try {
      number = key.GetValue<int>();
      return true;
    } catch (std::exception const&) {
      Refuse(what + " не является числом.");
      return false;
    }
  }

  void RequireName(std::string const& name, std::string const& what) {
    if (!IsCppName(name)) Refuse("Имя " + what + " не является допустимым именем C++.");
  }

  // Refuses two keys among the children of holder whose names read as the same generation;
  // described says what holder is and that it is described.
  void RequireOneKeyPerGeneration(RegistryKeyWrapper const& holder, std::string const& described) {
    std::set<int> generations;
    holder.VisitChildren([&](RegistryKeyWrapper const& generationKey) {
      int const generation = GenerationOf(generationKey);
      if (generation > 0 && !generations.insert(generation).second)
        Refuse(described + " дважды для поколения " + std::to_string(generation) + ".");
    });
  }

  void CheckHead() {
    int number = 0;
    if (!ReadNumber(protocol, "Номер протокола " + Shown(NameOf(protocol)), number)) return;
    if (number < 0 || number > LargestNumber)
      return Refuse("Номер протокола " + Shown(NameOf(protocol)) + " (" + std::to_string(number) +
                    ") вне пределов от 0 до 65535.");
    // The name of a protocol with a Fail message names the macros of its helper block.
    if (protocol.IsKeyExists("Messages/Fail") && !IsValidNamespace(NameOf(protocol)))
      return Refuse("Имя протокола " + Shown(NameOf(protocol)) + " с сообщением Fail не является именем C++.");
    RegistryKeyWrapper const generations = protocol.QuerySubKey("Generations");
    if (!generations) return;
    std::set<int> written;
    try {
      written = generations.GetValue<std::set<int>>();
    } catch (std::exception const&) {
      return Refuse("Поколения протокола " + Shown(NameOf(protocol)) + " не являются числами.");
    }
    // Generation keys are numbered from 1: a name that is no number reads as 0, and a block
    // of a negative generation would open no namespace C++ can name.
    if (!written.empty() && *written.begin() < 1)
      Refuse("Поколение " + std::to_string(*written.begin()) + " протокола " + Shown(NameOf(protocol)) +
             " меньше 1.");
  }

  // A used protocol names the header to include and the namespace its imported types come from.
  void CheckUsedProtocols() {
    protocol.QuerySubKey("Using").VisitChildren([&](RegistryKeyWrapper const& used) {
      std::string const name = Shown(NameOf(used));
      if (!IsValidNamespace(NameOf(used))) Refuse("Используемый протокол " + name + " не является пространством имен C++.");
      int generation = 0;
      if (Sound()) ReadNumber(used, "Поколение используемого протокола " + name, generation);
      for (char const* kind : TypeKinds)
        used.QuerySubKey(kind).VisitChildren([&](RegistryKeyWrapper const& type) {
          RequireName(NameOf(type), "типа " + Shown(NameOf(type)) + " используемого протокола " + name);
          importedNames.insert(NameOf(type));
        });
    });
  }

  void CheckTypes(char const* kind) {
    bool const flags = std::string(kind) == "Flags";
    bool const structures = std::string(kind) == "Structures";
    char const* const what = flags ? "набора флагов " : structures ? "структуры " : "перечисления ";
    protocol.QuerySubKey(kind).VisitChildren([&](RegistryKeyWrapper const& type) {
      std::string const typeName = Shown(NameOf(type));
      RequireName(NameOf(type), what + typeName);
      RequireOneKeyPerGeneration(type, "Тип " + typeName + " описан");
      type.VisitChildren([&](RegistryKeyWrapper const& members) {
        int const generation = GenerationOf(members);
        int position = 0;
        members.VisitChildren([&](RegistryKeyWrapper const& member) {
          ++position;
          if (!Sound()) return;
          std::string const memberName = Shown(NameOf(member));
          if (structures) {
            std::string const where = " поля " + memberName + " структуры " + typeName;
            RequireName(NameOf(member), where.substr(1));
            if (generation > 0) RequireType(TextOf(member), generation, where);
            RequireDefault(TextOf(member), member.QuerySubKey("Default"), where);
            return;
          }
          std::string const value = "значения " + memberName + " " + what + typeName;
          RequireName(NameOf(member), value);
          VariantType const held = ValueTypeOf(member);
          int ignored = 0;
          if (held != VariantType::String && held != VariantType::Empty)
            ReadNumber(member, "Значение " + memberName + " типа " + typeName, ignored);
          else if (flags && position > LastFlagPosition)
            Refuse("Значение " + memberName + " типа " + typeName + " не помещается в 31 бит флагов: задайте его число.");
        });
      });
    });
  }

  // Enumerations, flag sets, structures and messages are declared side by side in each
  // generation's namespace, beside the imported enumerations and flag sets.
  void CheckNamesAreDistinct() {
    std::set<std::string> names = importedNames;
    for (char const* kind : {"Enumerations", "Flags", "Structures", "Messages"})
      protocol.QuerySubKey(kind).VisitChildren([&](RegistryKeyWrapper const& declared) {
        if (!names.insert(NameOf(declared)).second)
          Refuse("Имя " + Shown(NameOf(declared)) + " дано двум типам или сообщениям протокола.");
      });
  }

  void CheckMessages() {
    std::map<int, std::string> byNumber;
    protocol.QuerySubKey("Messages").VisitChildren([&](RegistryKeyWrapper const& message) {
      if (!Sound()) return;
      std::string const name = Shown(NameOf(message));
      RequireName(NameOf(message), "сообщения " + name);
      int number = 0;
      if (!Sound() || !ReadNumber(message, "Номер сообщения " + name, number)) return;
      if (number < 1 || number > LargestNumber)
        return Refuse("Номер сообщения " + name + " (" + std::to_string(number) + ") вне пределов от 1 до 65535.");
      auto const [other, added] = byNumber.emplace(number, name);
      if (!added)
        return Refuse("Сообщения " + other->second + " и " + name + " имеют один номер " + std::to_string(number) +
                      ".");
      RegistryKeyWrapper const priority = message.QuerySubKey("Priority");
      int ignored = 0;
      if (priority && !ReadNumber(priority, "Приоритет сообщения " + name, ignored)) return;
      RequireOneKeyPerGeneration(message, "Сообщение " + name + " описано");
      message.VisitChildren([&](RegistryKeyWrapper const& generationKey) {
        if (Sound() && GenerationOf(generationKey) > 0) CheckArguments(name, generationKey);
      });
    });
  }

  void CheckArguments(std::string const& message, RegistryKeyWrapper const& generationKey) {
    int const generation = GenerationOf(generationKey);
    std::map<std::string, std::string> byParameter;
    generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
      if (!Sound()) return;
      std::string const name = Shown(NameOf(argument));
      std::string const where = " аргумента " + name + " сообщения " + message;
      RequireName(NameOf(argument), where.substr(1));
      std::string const parameter = DecapitalizeFirstLetter(NameOf(argument));
      for (char const* taken : TakenParameterNames)
        if (parameter == taken)
          Refuse("Аргумент " + name + " сообщения " + message + " дает параметр " + parameter +
                 ", имя которого занято сгенерированным кодом.");
      if (!IsCppName(parameter))
        Refuse("Аргумент " + name + " сообщения " + message + " дает параметр " + Shown(parameter) +
               ", который не является допустимым именем C++.");
      auto const [other, added] = byParameter.emplace(parameter, name);
      if (!added)
        Refuse("Аргументы " + other->second + " и " + name + " сообщения " + message + " дают один параметр " +
               Shown(parameter) + ".");
      if (!Sound()) return;
      std::string const type = TextOf(argument);
      if (type.empty()) return RequireAliasTarget(argument, generationKey, where);
      RequireType(type, generation, where);
      RequireDefault(type, argument.QuerySubKey("Default"), where);
    });
  }

  // An alias takes the type and the accessors of the typed argument it names.
  void RequireAliasTarget(RegistryKeyWrapper const& alias, RegistryKeyWrapper const& generationKey,
                          std::string const& where) {
    if (!alias->IsSubKeyExists("Alias")) return Refuse("Не задан ключ Alias" + where + ".");
    std::string const target = alias.GetSubKeyValue<std::string>("Alias");
    RegistryKeyWrapper const aliased = target.empty() ? RegistryKeyWrapper() : generationKey.QuerySubKey(target.c_str());
    if (!aliased || TextOf(aliased).empty())
      Refuse("Ключ Alias" + where + " называет " + Shown(target) + ", а аргумента с таким именем и типом в поколении " +
             std::to_string(GenerationOf(generationKey)) + " нет.");
  }

  // A type the generated code knows: built in, imported, or declared by the protocol for the
  // generation in which it is used.
  void RequireType(std::string const& type, int generation, std::string const& where) {
    if (IsBuiltInType(type)) return;
    std::string const generated = UpdateArgumentType(type);
    for (char const* kind : TypeKinds) {
      RegistryKeyWrapper const declarations = protocol.QuerySubKey(kind);
      RegistryKeyWrapper const declared = declarations ? declarations.QuerySubKey(generated.c_str()) : declarations;
      if (!declared) continue;
      bool inGeneration = false;
      declared.VisitChildren([&](RegistryKeyWrapper const& generationKey) {
        inGeneration = inGeneration || GenerationOf(generationKey) == generation;
      });
      if (!inGeneration)
        Refuse("Тип " + Shown(type) + where + " не объявлен для поколения " + std::to_string(generation) + ".");
      return;
    }
    // The header imports only the enumerations and flag sets of the protocols it uses.
    if (ProtocolExporter::IsEnumeration(protocol, generated) || ProtocolExporter::IsFlag(protocol, generated)) return;
    Refuse("Неизвестный тип " + Shown(type) + where + ".");
  }

  void RequireDefault(std::string const& type, RegistryKeyWrapper const& initial, std::string const& where) {
    if (!initial) return;
    std::string const value = TextOf(initial);
    if (type == "string" && !CodePage::Utf8ToCp1251(value))
      return Refuse("Значение по умолчанию" + where + " содержит символ, которого нет в кодировке Windows-1251.");
    if (type != "vector<byte>" || value == "{}") return;
    try {
      Variant parsed;
      parsed.Parse(value);
      parsed.ConvertTo<std::vector<unsigned char>>();
    } catch (std::exception const&) {
      Refuse("Значение по умолчанию" + where + " не является набором байтов.");
    }
  }

  RegistryKeyWrapper const& protocol;
  std::set<std::string> importedNames;
  std::string failure;
};

}  // namespace

bool IsValidNamespace(std::string const& dottedNamespace) {
  std::vector<std::string> const parts = ProtocolExporter::SplitNamespace(dottedNamespace);
  if (parts.empty()) return false;
  for (std::string const& part : parts)
    if (!IsCppName(part)) return false;
  return true;
}

std::string CheckProtocol(RegistryKeyWrapper const& protocol) {
  return ProtocolCheck(protocol).Run();
}

std::string CheckNamespacesAreDistinct(RegistryKeyWrapper const& protocols) {
  std::map<std::string, std::string> byNamespace;
  std::string failure;
  protocols.VisitChildren([&](RegistryKeyWrapper const& protocol) {
    if (!failure.empty() || !protocol->IsSubKeyExists("Namespace")) return;
    std::string dotted;
    try {
      dotted = CorrectedNamespace(protocol.GetSubKeyValue<std::string>("Namespace"));
    } catch (std::exception const&) {
      return;  // the writer of this protocol reports a namespace that is no text
    }
    auto const [other, added] = byNamespace.emplace(dotted, NameOf(protocol));
    if (!added)
      failure = FormatError + std::string("Протоколы ") + Shown(other->second) + " и " + Shown(NameOf(protocol)) +
                " имеют одно пространство имен " + Shown(dotted) + ", и заголовок " + Shown(dotted) +
                ".h был бы записан дважды.";
  });
  return failure;
}

std::string CorrectedNamespace(std::string const& writtenNamespace) {
  return Utils::ReplaceAll(writtenNamespace, "::", ".");
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
