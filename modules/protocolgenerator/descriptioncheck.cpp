#include "modules/protocolgenerator/descriptioncheck.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "kernel/core/codepage.h"
#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "modulebase/stringutils.h"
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
// The names that the generated methods of a message give their own variables, and the members
// of the wrapper base that their bodies use: a parameter of that name would be declared twice
// or hide the member.
constexpr char const* TakenParameterNames[] = {"target", "cmd", "m_sModuleId", "m_RequestDispatcher"};
// The names that a generation's namespace holds beside the protocol's own (its constants, the
// message codes, the client and server classes), and the names of the framework that the
// generated text uses there without qualifying them: a type or message of such a name would be
// declared twice or stand where the framework's is meant, and the header would not compile.
constexpr char const* FrameNames[] = {"ModuleId",      "DefaultId",    "ProtocolGeneration",
                                      "Codes",         "Wrapper",      "Implementation",
                                      "string",        "StringList",   "StringSet",
                                      "IntList",       "IntSet",       "ByteVector",
                                      "StringMap",     "timestamp_t",  "message",
                                      "variant",       "byte",         "address",
                                      "VariantVector", "SmartPointer", "Variant",
                                      "IVariant",      "IMessage",     "KernelException",
                                      "size_t",        "std"};
// The members of the client class's base: a client method of a message of that name would hide
// what binds the class, or the member its bodies use.
constexpr char const* WrapperMemberNames[] = {"SetModuleId", "GetModuleId", "GetEndPoint", "m_sModuleId",
                                              "m_RequestDispatcher"};
// The accessors of the message class's base that an argument's Get and Set would hide: the
// typed argument accessors the generated accessors call, the sender's address and the priority
// the constructor sets.
constexpr char const* TakenAccessorPrefix = "Argument_";
constexpr char const* TakenAccessorNames[] = {"SourceId", "Priority"};

template <std::size_t N>
bool IsOneOf(std::string const& name, char const* const (&names)[N]) {
  for (char const* taken : names)
    if (name == taken) return true;
  return false;
}

// "G" and digits: the namespace of a generation.
bool IsGenerationName(std::string const& name) {
  return name.size() > 1 && name[0] == 'G' && name.find_first_not_of("0123456789", 1) == std::string::npos;
}

// Where an empty part of a dotted name (between doubled dots or at either end) may stand.
enum class EmptyParts { Refused, Dropped, FirstOnly };

// True when every part of the dotted name that the header writes is a C++ name (cppnames.h)
// that the generated code does not use for its own, and at least one part is written.
bool PartsAreNamespaces(std::string const& dotted, EmptyParts empty) {
  std::size_t start = 0;
  bool named = false;
  for (;;) {
    std::size_t const dot = dotted.find('.', start);
    std::string const part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    bool const skipped =
        part.empty() && (empty == EmptyParts::Dropped || (empty == EmptyParts::FirstOnly && start == 0));
    if (!skipped && (!IsCppName(part) || IsOneOf(part, FrameNames) || IsGenerationName(part))) return false;
    named = named || !part.empty();
    if (dot == std::string::npos) return named;
    start = dot + 1;
  }
}

// Description texts are UTF-8 (DescriptionAsUtf8); the console shows the system's code page.
std::string Shown(std::string const& descriptionText) {
  return CodePage::Utf8ToCp1251ForDisplay(descriptionText);
}

// The types of the framework's wrapper header, in both the description's and the generated
// spelling: those a message carries (MessageWrapper has accessors for them), those a structure
// field can have (a Variant is made from them and read back as them), and those neither takes.
bool IsArgumentType(std::string const& type) {
  static std::set<std::string> const carried = {
      "int",          "bool",          "byte",           "string",       "timestamp_t",
      "variant",      "message",       "StringList",     "list<string>", "ByteVector",
      "vector<byte>", "VariantVector", "vector<variant>"};
  return carried.count(type) != 0;
}
bool IsFieldType(std::string const& type) {
  static std::set<std::string> const held = {"int",          "bool",        "byte",
                                             "string",       "timestamp_t", "StringList",
                                             "list<string>", "ByteVector",  "vector<byte>"};
  return held.count(type) != 0;
}
bool IsUncarriedType(std::string const& type) {
  static std::set<std::string> const uncarried = {
      "StringSet",   "IntList",   "IntSet",   "StringMap",
      "set<string>", "list<int>", "set<int>", "map<string, string>"};
  return uncarried.count(type) != 0;
}

// A whole decimal number (with an optional minus sign) within the range of T, or a
// hexadecimal one (0x and up to twice sizeof(T) digits).
template <class T>
bool IsInteger(std::string const& text) {
  if (text.size() > 2 && text[0] == '0' && text[1] == 'x') {
    if (text.size() - 2 > 2 * sizeof(T)) return false;
    for (std::size_t i = 2; i < text.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
  }
  std::size_t const digits = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == digits) return false;
  for (std::size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  errno = 0;
  long long const value = std::strtoll(text.c_str(), nullptr, 10);
  return errno != ERANGE && value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

// Whether a text written in the description is a whole decimal number: an optional minus
// sign and digits. A word, an empty text, a fraction or an exponent is none, and is never read
// as some other number.
bool IsWholeNumber(std::string const& text) {
  std::size_t const sign = !text.empty() && text[0] == '-' ? 1 : 0;
  return text.size() > sign && text.find_first_not_of("0123456789", sign) == std::string::npos;
}

// The whole number the text stands for, when it is one within [least, most].
std::optional<long long> WholeNumber(std::string const& text, long long least, long long most) {
  std::size_t const sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (!IsWholeNumber(text) || text.size() - sign > 18) return std::nullopt;
  long long const value = std::stoll(text);
  if (value < least || value > most) return std::nullopt;
  return value;
}

// The value of the key as the description wrote it, or nothing for a value that is no text or
// number (a Boolean, an array).
std::optional<std::string> WrittenText(RegistryKeyWrapper const& key) {
  VariantType const type = ValueTypeOf(key);
  if (type != VariantType::Int32 && type != VariantType::Int64 && type != VariantType::UInt32 &&
      type != VariantType::String)
    return std::nullopt;
  return TextOf(key);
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

  // Reads the key's value as a whole number within [least, most] (those of int unless given);
  // refuses the description when it is none, or does not fit.
  bool ReadNumber(RegistryKeyWrapper const& key, std::string const& what, int& number,
                  long long least = std::numeric_limits<int>::min(),
                  long long most = std::numeric_limits<int>::max()) {
    std::optional<std::string> const text = WrittenText(key);
    if (!text || !IsWholeNumber(*text)) {
      Refuse(what + (text ? " (" + Shown(*text) + ")" : "") + " не является целым числом.");
      return false;
    }
    std::optional<long long> const value = WholeNumber(*text, least, most);
    if (!value) {
      Refuse(what + " (" + Shown(*text) + ") вне пределов от " + std::to_string(least) + " до " +
             std::to_string(most) + ".");
      return false;
    }
    number = static_cast<int>(*value);
    return true;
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
      if (IsWritten(generationKey) && !generations.insert(generation).second)
        Refuse(described + " дважды для поколения " + std::to_string(generation) + ".");
    });
  }

  void CheckHead() {
    int number = 0;
    if (!ReadNumber(protocol, "Номер протокола " + Shown(NameOf(protocol)), number, 0, LargestNumber)) return;
    // The name of a protocol with a Fail message names the macros of its helper block.
    if (protocol.IsKeyExists("Messages/Fail") && !PartsAreNamespaces(NameOf(protocol), EmptyParts::Refused))
      return Refuse("Имя протокола " + Shown(NameOf(protocol)) +
                    " с сообщением Fail не является именем C++.");
    RegistryKeyWrapper const generations = protocol.QuerySubKey("Generations");
    if (!generations || ValueTypeOf(generations) == VariantType::Empty) return;
    std::list<std::string> listed;
    try {
      listed = generations.GetValue<std::list<std::string>>();
    } catch (std::exception const&) {
      return Refuse("Поколения протокола " + Shown(NameOf(protocol)) + " не являются числами.");
    }
    for (std::string const& generation : listed) {
      // A block of a negative generation would open no namespace C++ can name.
      std::optional<long long> const number = WholeNumber(generation, 0, std::numeric_limits<int>::max());
      if (!number)
        return Refuse("Поколение " + Shown(generation) + " протокола " + Shown(NameOf(protocol)) +
                      " не является целым числом от 0 и выше.");
      written.insert(static_cast<int>(*number));
    }
  }

  // Whether the header has a block of the generation that the key's name reads as.
  bool IsWritten(RegistryKeyWrapper const& generationKey) const {
    return written.count(GenerationOf(generationKey)) != 0;
  }

  // A used protocol names the header to include and, each of its dots becoming "::", the
  // namespace its imported types come from: an empty part other than the first would give
  // "::::" or a name ending in "::".
  void CheckUsedProtocols() {
    protocol.QuerySubKey("Using").VisitChildren([&](RegistryKeyWrapper const& used) {
      std::string const written = NameOf(used);
      std::string const name = Shown(written);
      if (!IsValidUsedNamespace(written))
        Refuse("Используемый протокол " + name + " не является пространством имен C++.");
      int generation = 0;
      if (Sound()) ReadNumber(used, "Поколение используемого протокола " + name, generation, 0);
      for (char const* kind : TypeKinds)
        used.QuerySubKey(kind).VisitChildren([&](RegistryKeyWrapper const& type) {
          RequireName(NameOf(type), "типа " + Shown(NameOf(type)) + " используемого протокола " + name);
          importedNames.insert(NameOf(type));
          AddHelperNames(kind, NameOf(type));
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
            if (!IsWritten(members)) return;
            RequireFieldType(TextOf(member), where);
            if (Sound()) RequireDefault(TextOf(member), member.QuerySubKey("Default"), where, generation);
            return;
          }
          std::string const value = "значения " + memberName + " " + what + typeName;
          RequireName(NameOf(member), value);
          VariantType const held = ValueTypeOf(member);
          int ignored = 0;
          // A text of digits is the value's number (a word takes the value's position).
          bool const numbered = held != VariantType::String && held != VariantType::Empty;
          bool const digits = held == VariantType::String && Utils::IsNumber(TextOf(member));
          if (numbered || digits)
            ReadNumber(member, "Значение " + memberName + " типа " + typeName, ignored);
          else if (flags && position > LastFlagPosition)
            Refuse("Значение " + memberName + " типа " + typeName +
                   " не помещается в 31 бит флагов: задайте его число.");
        });
      });
    });
  }

  // The functions that the header declares for an enumeration (a validator and a conversion)
  // or a flag set (a validator) beside it, and calls without qualifying them.
  void AddHelperNames(std::string const& kind, std::string const& type) {
    if (kind != "Enumerations" && kind != "Flags") return;
    helperNames.insert("IsValid" + type + "Value");
    if (kind == "Enumerations") helperNames.insert("ConvertTo" + type);
  }

  // Enumerations, flag sets, structures and messages are declared side by side in each
  // generation's namespace, beside the imported enumerations and flag sets, the helpers of
  // both and the names of the frame; a message also names a method of the client class.
  void CheckNamesAreDistinct() {
    for (char const* kind : {"Enumerations", "Flags"})
      protocol.QuerySubKey(kind).VisitChildren(
          [&](RegistryKeyWrapper const& declared) { AddHelperNames(kind, NameOf(declared)); });
    std::set<std::string> names = importedNames;
    for (char const* kind : {"Enumerations", "Flags", "Structures", "Messages"})
      protocol.QuerySubKey(kind).VisitChildren([&](RegistryKeyWrapper const& declared) {
        std::string const name = NameOf(declared);
        bool const message = std::string(kind) == "Messages";
        if (IsOneOf(name, FrameNames) || IsGenerationName(name) || helperNames.count(name) != 0 ||
            (message && IsOneOf(name, WrapperMemberNames)))
          Refuse("Имя " + Shown(name) + " занято сгенерированным кодом заголовка.");
        if (!names.insert(name).second)
          Refuse("Имя " + Shown(name) + " дано двум типам или сообщениям протокола.");
      });
  }

  void CheckMessages() {
    protocol.QuerySubKey("Messages").VisitChildren([&](RegistryKeyWrapper const& message) {
      if (!Sound()) return;
      std::string const name = Shown(NameOf(message));
      RequireName(NameOf(message), "сообщения " + name);
      int number = 0;
      if (!Sound() || !ReadNumber(message, "Номер сообщения " + name, number, 0, LargestNumber)) return;
      RegistryKeyWrapper const priority = message.QuerySubKey("Priority");
      int ignored = 0;
      if (priority && !ReadNumber(priority, "Приоритет сообщения " + name, ignored)) return;
      RequireOneKeyPerGeneration(message, "Сообщение " + name + " описано");
      message.VisitChildren([&](RegistryKeyWrapper const& generationKey) {
        if (Sound() && IsWritten(generationKey)) CheckArguments(name, generationKey);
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
      if (NameOf(argument).rfind(TakenAccessorPrefix, 0) == 0 ||
          IsOneOf(NameOf(argument), TakenAccessorNames))
        Refuse("Аргумент " + name + " сообщения " + message +
               " дает методы доступа, имена которых заняты классом сообщения.");
      std::string const parameter = DecapitalizeFirstLetter(NameOf(argument));
      if (IsOneOf(parameter, TakenParameterNames))
        Refuse("Аргумент " + name + " сообщения " + message + " дает параметр " + parameter +
               ", имя которого занято сгенерированным кодом.");
      if (!IsCppName(parameter))
        Refuse("Аргумент " + name + " сообщения " + message + " дает параметр " + Shown(parameter) +
               ", который не является допустимым именем C++.");
      auto const [other, added] = byParameter.emplace(parameter, name);
      if (!added)
        Refuse("Аргументы " + other->second + " и " + name + " сообщения " + message +
               " дают один параметр " + Shown(parameter) + ".");
      // A parameter named as the type of another one of the method would stand for that type
      // wherever the other is declared behind it.
      generationKey.VisitChildren([&](RegistryKeyWrapper const& another) {
        if (Sound() && NameOf(another) != NameOf(argument) &&
            UpdateArgumentType(TextOf(another)) == parameter)
          Refuse("Аргумент " + name + " сообщения " + message + " дает параметр " + Shown(parameter) +
                 ", имя которого носит тип аргумента " + Shown(NameOf(another)) + ".");
      });
      if (!Sound()) return;
      std::string const type = TextOf(argument);
      if (type.empty()) return RequireAliasTarget(argument, generationKey, where);
      RequireArgumentType(type, generation, where);
      if (Sound()) RequireDefault(type, argument.QuerySubKey("Default"), where, generation);
    });
  }

  // An alias takes the type and the accessors of the typed argument it names.
  void RequireAliasTarget(RegistryKeyWrapper const& alias, RegistryKeyWrapper const& generationKey,
                          std::string const& where) {
    if (!alias->IsSubKeyExists("Alias")) return Refuse("Не задан ключ Alias" + where + ".");
    std::string const target = alias.GetSubKeyValue<std::string>("Alias");
    RegistryKeyWrapper const aliased =
        target.empty() ? RegistryKeyWrapper() : generationKey.QuerySubKey(target.c_str());
    if (!aliased || TextOf(aliased).empty())
      Refuse("Ключ Alias" + where + " называет " + Shown(target) +
             ", а аргумента с таким именем и типом в поколении " +
             std::to_string(GenerationOf(generationKey)) + " нет.");
  }

  // The declaration of a type of the protocol itself (an enumeration, flag set or structure),
  // or an empty wrapper.
  RegistryKeyWrapper OwnType(std::string const& generated) const {
    for (char const* kind : TypeKinds) {
      RegistryKeyWrapper const declarations = protocol.QuerySubKey(kind);
      RegistryKeyWrapper const declared =
          declarations ? declarations.QuerySubKey(generated.c_str()) : declarations;
      if (declared) return declared;
    }
    return {};
  }

  // The key of the type's values (or fields) for the generation, or an empty wrapper.
  static RegistryKeyWrapper MembersFor(RegistryKeyWrapper const& type, int generation) {
    RegistryKeyWrapper found;
    type.VisitChildren([&](RegistryKeyWrapper const& members) {
      if (!found && GenerationOf(members) == generation) found = members;
    });
    return found;
  }

  // An argument type the generated code knows: one a message carries, or an enumeration, flag
  // set or structure the protocol declares for the generation in which it is used, or an
  // imported enumeration or flag set (the header imports no structures).
  void RequireArgumentType(std::string const& type, int generation, std::string const& where) {
    if (IsArgumentType(type)) return;
    if (IsUncarriedType(type)) return Refuse("Тип " + Shown(type) + where + " сообщения не переносят.");
    std::string const generated = UpdateArgumentType(type);
    if (RegistryKeyWrapper const declared = OwnType(generated)) {
      if (!MembersFor(declared, generation))
        Refuse("Тип " + Shown(type) + where + " не объявлен для поколения " + std::to_string(generation) +
               ".");
      return;
    }
    if (ProtocolExporter::IsEnumeration(protocol, generated) || ProtocolExporter::IsFlag(protocol, generated))
      return;
    Refuse("Неизвестный тип " + Shown(type) + where + ".");
  }

  // A field holds a value that a Variant is made from and read back as.
  void RequireFieldType(std::string const& type, std::string const& where) {
    if (IsFieldType(type)) return;
    std::string const generated = UpdateArgumentType(type);
    if (IsArgumentType(type) || IsUncarriedType(type) || OwnType(generated) ||
        ProtocolExporter::IsEnumeration(protocol, generated) || ProtocolExporter::IsFlag(protocol, generated))
      return Refuse("Тип " + Shown(type) + where + " не может быть типом поля структуры.");
    Refuse("Неизвестный тип " + Shown(type) + where + ".");
  }

  // Whether value names a value of the enumeration or flag set for the generation, written as
  // the type's name, a dot and the value's name.
  bool IsOwnValue(std::string const& generated, std::string const& value, int generation) const {
    std::string const prefix = generated + ".";
    if (value.rfind(prefix, 0) != 0) return false;
    RegistryKeyWrapper const declared = OwnType(generated);
    RegistryKeyWrapper const members = declared ? MembersFor(declared, generation) : declared;
    std::string const name = value.substr(prefix.size());
    return members && IsCppName(name) && members.QuerySubKey(name.c_str());
  }

  // A default that the sections turn into C++ of its type: any text for a string (which the
  // system's code page must hold), bytes for a byte vector, a number for a number, a Boolean or
  // a byte, "Now" or milliseconds for a time, one of its values (or a number) for an
  // enumeration or flag set, and "{}" for a list. A C++ expression in angle brackets is the
  // description's own and passes as it is written.
  void RequireDefault(std::string const& type, RegistryKeyWrapper const& initial, std::string const& where,
                      int generation) {
    if (!initial) return;
    std::string value;
    try {
      value = TextOf(initial);
    } catch (std::exception const&) {
      return Refuse("Значение по умолчанию" + where + " не является текстом.");
    }
    if (type == "string") {
      if (!CodePage::Utf8ToCp1251(value))
        Refuse("Значение по умолчанию" + where + " содержит символ, которого нет в кодировке Windows-1251.");
      return;
    }
    if (type == "vector<byte>" && value != "{}") {
      try {
        Variant parsed;
        parsed.Parse(value);
        parsed.ConvertTo<std::vector<unsigned char>>();
      } catch (std::exception const&) {
        Refuse("Значение по умолчанию" + where + " не является набором байтов.");
      }
      return;
    }
    if (Utils::IsExpression(value)) return;
    std::string const generated = UpdateArgumentType(type);
    bool const truth = value == "True" || value == "False" || value == "true" || value == "false";
    // "{}" value-initialises a number or a Boolean as it does a list.
    bool const empty = value == "{}";
    bool fits = false;
    if (generated == "int")
      fits = truth || empty || IsInteger<int>(value);
    else if (generated == "bool")
      fits = truth || empty || value == "0" || value == "1";
    else if (generated == "byte")
      fits = empty || IsInteger<unsigned char>(value);
    else if (generated == "timestamp_t")
      fits = value == "Now" || IsInteger<long long>(value);
    else if (generated == "ByteVector" || generated == "StringList" || generated == "VariantVector")
      fits = value == "{}";
    else if (ProtocolExporter::IsEnumeration(protocol, generated) ||
             ProtocolExporter::IsFlag(protocol, generated))
      fits = IsInteger<int>(value) ||
             (OwnType(generated)
                  ? IsOwnValue(generated, value, generation)
                  : value.rfind(generated + ".", 0) == 0 && IsCppName(value.substr(generated.size() + 1)));
    if (!fits)
      Refuse("Значение по умолчанию " + Shown(value) + where + " не подходит к типу " + Shown(type) + ".");
  }

  RegistryKeyWrapper const& protocol;
  // The generations the header has blocks of.
  std::set<int> written;
  std::set<std::string> importedNames;
  std::set<std::string> helperNames;
  std::string failure;
};

}  // namespace

bool IsValidNamespace(std::string const& dottedNamespace) {
  return PartsAreNamespaces(dottedNamespace, EmptyParts::Dropped);
}

bool IsValidUsedNamespace(std::string const& dottedNamespace) {
  return PartsAreNamespaces(dottedNamespace, EmptyParts::FirstOnly);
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
      failure = FormatError + std::string("Протоколы ") + Shown(other->second) + " и " +
                Shown(NameOf(protocol)) + " имеют одно пространство имен " + Shown(dotted) +
                ", и заголовок " + Shown(dotted) + ".h был бы записан дважды.";
  });
  return failure;
}

std::string CorrectedNamespace(std::string const& writtenNamespace) {
  return Utils::ReplaceAll(writtenNamespace, "::", ".");
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
