#include "modules/protocolgenerator/descriptioncheck.h"

#include <algorithm>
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
// A flag that takes its bit from its position must stay within the 32 bits of an int: the 32nd
// takes the highest, 1 << 31.
constexpr int LastFlagPosition = 32;
// The kinds of types a protocol declares, each a key of the protocol with one child per type.
constexpr char const* TypeKinds[] = {"Enumerations", "Flags", "Structures"};
// The names that the generated methods of a message give their own variables, and the members
// of the wrapper base that their bodies use: a parameter of that name would be declared twice
// or hide the member.
constexpr char const* TakenParameterNames[] = {"target", "cmd", "m_sModuleId", "m_RequestDispatcher"};
// The names that a generation's namespace holds beside the protocol's own (its constants, the
// message codes, the client and server classes): a type or message of such a name would be
// declared twice there, or hide one of them.
constexpr char const* GenerationNames[] = {"ModuleId", "DefaultId", "ProtocolGeneration",
                                           "Codes",    "Wrapper",   "Implementation"};
// The names of the framework that generated text may use without qualifying them. A part of
// the protocol's namespace, which encloses every block, must be none of them; a type or message
// may, unless a line of its block that uses the framework's comes after it
// (CheckFrameworkNamesAreKept).
constexpr char const* FrameworkNames[] = {
    "string",           "StringList",   "StringSet", "IntList",  "IntSet",   "ByteVector",
    "StringMap",        "timestamp_t",  "message",   "variant",  "byte",     "address",
    "VariantVector",    "SmartPointer", "Variant",   "IVariant", "IMessage", "KernelException",
    "BadCastException", "size_t",       "std"};
// The members of the client class's base that the bodies of its methods use: a client method of
// a message of that name would hide them there. (A message named like the base's SetModuleId,
// GetModuleId or GetEndPoint gives a method that hides it as well, but a call meant for the
// base then does not compile, unless it is SetModuleId's: see CheckBindingIsKept.)
constexpr char const* WrapperMemberNames[] = {"m_sModuleId", "m_RequestDispatcher"};
// The members of the message class's base other than its typed accessors: a type of that name
// used in a message class would stand for the member there.
constexpr char const* MessageBaseNames[] = {"MessageWrapper", "GetSourceId", "GetMessage", "SetPriority",
                                            "Held",           "Set",         "Get",        "p"};
// The types of the base's typed accessors, SetArgument_<type> and GetArgument_<type>, which the
// accessors of an argument call.
constexpr char const* AccessorTypes[] = {"int",         "bool",       "byte",       "string",
                                         "timestamp_t", "StringList", "ByteVector", "VariantVector",
                                         "message",     "variant"};
// The members of the client and server classes' base: a type of that name used by a method
// would stand for the member there.
constexpr char const* SenderBaseNames[] = {"ProtocolWrapper", "SetModuleId", "GetModuleId",
                                           "GetEndPoint",     "m_sModuleId", "m_RequestDispatcher"};
// The parameters of a flag set's operator| and IsFlagSet, and of an enumeration's conversion,
// that come before a use of the type: a type of that name would be the parameter there.
constexpr char const* FlagHelperParameterNames[] = {"a", "b", "variable"};
constexpr char const* EnumerationHelperParameterNames[] = {"value"};
// The fixed members of a structure's class.
constexpr char const* StructureMemberNames[] = {"InitializeStructure", "GetFields", "ParseFields"};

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

// Where an empty part of a dotted name (between doubled dots or at either end) may stand, and
// is dropped: anywhere but in front (a namespace in front of which a dot would make the header
// a hidden file), or only in front (a used protocol's name, a leading "::").
enum class EmptyParts { NotFirst, FirstOnly };

// The first part of the dotted name that the header writes and that is no C++ name (cppnames.h)
// or one the generated code uses for its own (an empty text for an empty part that is not
// dropped, and for a name that writes no part at all); nothing when every part may stand.
std::optional<std::string> FaultyNamespacePart(std::string const& dotted, EmptyParts empty) {
  std::size_t start = 0;
  bool named = false;
  for (;;) {
    std::size_t const dot = dotted.find('.', start);
    std::string const part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    bool const skipped = part.empty() && (empty == EmptyParts::NotFirst) != (start == 0);
    if (!skipped && (!IsCppName(part) || IsOneOf(part, GenerationNames) || IsOneOf(part, FrameworkNames) ||
                     IsGenerationName(part)))
      return part;
    named = named || !part.empty();
    if (dot == std::string::npos) return named ? std::nullopt : std::optional<std::string>("");
    start = dot + 1;
  }
}

bool PartsAreNamespaces(std::string const& dotted, EmptyParts empty) {
  return !FaultyNamespacePart(dotted, empty);
}

// Whether "USE_" + the dotted name, its dots made "_", + "_HELPERS" is a name the preprocessor
// reads as one: the guard of the macro block of a protocol with a Fail message.
bool NamesAMacro(std::string const& dotted) {
  return dotted.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.") ==
         std::string::npos;
}

// Description texts are UTF-8 (DescriptionAsUtf8); the console shows the system's code page.
std::string Shown(std::string const& descriptionText) {
  return CodePage::Utf8ToCp1251ForDisplay(descriptionText);
}

// Behind the refusal of a dotted name: which part of it is the compiler's, when one is.
std::string PartFault(std::string const& part) {
  NameFault const fault = NameFaultOf(part);
  if (fault != NameFault::ReservedToTheCompiler && fault != NameFault::Macro) return "";
  return ": имя его части " + Shown(part) + " " + WhyNoName(fault);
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
    for (int generation : written)
      if (Sound()) CheckClassScopes(generation);
    for (int generation : written)
      if (Sound()) CheckFrameworkNamesAreKept(generation);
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

  // A name that the header writes as it is, where it is used so, and the names the header makes
  // of it (its helpers, methods and members), where each of them is used.
  using MadeNames = std::vector<std::pair<std::string, NameUse>>;
  void RequireName(std::string const& name, std::string const& what, NameUse use = NameUse::Standalone,
                   MadeNames const& made = {}) {
    NameFault const fault = NameFaultOf(name, use);
    if (fault != NameFault::None) return Refuse("Имя " + what + " " + WhyNoName(fault) + ".");
    RequireMadeNames(what, made);
  }

  // A name that the header writes only behind a prefix ("Set", "m_"), so that neither its first
  // character nor a keyword or a macro of its own name matters: the names made of it must
  // stand where the header uses them.
  void RequirePrefixedName(std::string const& name, std::string const& what, MadeNames const& made) {
    if (!IsIdentifierText(name))
      return Refuse("Имя " + what + " " + WhyNoName(NameFault::NoIdentifier) + ".");
    RequireMadeNames(what, made);
  }

  void RequireMadeNames(std::string const& what, MadeNames const& made) {
    for (auto const& [name, use] : made) {
      NameFault const fault = NameFaultOf(name, use);
      if (fault != NameFault::None)
        return Refuse("Имя " + what + " дает имя " + Shown(name) + ", которое " + WhyNoName(fault) + ".");
    }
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
    // The name of a protocol with a Fail message names the macro that guards its helper block.
    if (protocol.IsKeyExists("Messages/Fail") && !NamesAMacro(NameOf(protocol)))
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
      if (std::optional<std::string> const part = FaultyNamespacePart(written, EmptyParts::FirstOnly))
        Refuse("Используемый протокол " + name + " не является пространством имен C++" + PartFault(*part) +
               ".");
      int generation = 0;
      if (Sound()) ReadNumber(used, "Поколение используемого протокола " + name, generation, 0);
      for (char const* kind : TypeKinds)
        used.QuerySubKey(kind).VisitChildren([&](RegistryKeyWrapper const& type) {
          RequireName(NameOf(type), "типа " + Shown(NameOf(type)) + " используемого протокола " + name,
                      NameUse::Standalone, HelperNames(kind, NameOf(type)));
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
      RequireName(NameOf(type), what + typeName, NameUse::Standalone, HelperNames(kind, NameOf(type)));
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
            std::string const field = NameOf(member);
            RequirePrefixedName(field, where.substr(1),
                                {{"m_" + field, NameUse::Standalone},
                                 {"Get" + field, NameUse::Called},
                                 {"Set" + field, NameUse::Called}});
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
                   " не помещается в 32 бита флагов: задайте его число.");
        });
      });
    });
  }

  // The functions that the header declares for an enumeration (a validator and a conversion)
  // or a flag set (a validator) beside it, and calls without qualifying them.
  static MadeNames HelperNames(std::string const& kind, std::string const& type) {
    MadeNames helpers;
    if (kind == "Enumerations" || kind == "Flags")
      helpers.emplace_back("IsValid" + type + "Value", NameUse::Called);
    if (kind == "Enumerations") helpers.emplace_back("ConvertTo" + type, NameUse::Called);
    return helpers;
  }
  void AddHelperNames(std::string const& kind, std::string const& type) {
    for (auto const& helper : HelperNames(kind, type)) helperNames.insert(helper.first);
  }

  // Enumerations, flag sets, structures and messages are declared side by side in each
  // generation's namespace, beside the imported enumerations and flag sets, the helpers of
  // both and the names of the frame; a message also names a method of the client class.
  void CheckNamesAreDistinct() {
    for (char const* kind : {"Enumerations", "Flags"})
      protocol.QuerySubKey(kind).VisitChildren(
          [&](RegistryKeyWrapper const& declared) { AddHelperNames(kind, NameOf(declared)); });
    // The test of a mask, declared beside every flag set of the protocol's own.
    if (ChildCount(protocol.QuerySubKey("Flags")) != 0) helperNames.insert("IsFlagSet");
    std::set<std::string> names = importedNames;
    for (char const* kind : {"Enumerations", "Flags", "Structures", "Messages"})
      protocol.QuerySubKey(kind).VisitChildren([&](RegistryKeyWrapper const& declared) {
        std::string const name = NameOf(declared);
        bool const message = std::string(kind) == "Messages";
        if (IsOneOf(name, GenerationNames) || IsGenerationName(name) || helperNames.count(name) != 0 ||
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
      // Its class's constructors and the client's method stand with a "(" behind the name.
      RequireName(
          NameOf(message), "сообщения " + name, NameUse::Called,
          {{"Send" + NameOf(message), NameUse::Called}, {"Raise" + NameOf(message), NameUse::Called}});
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
    generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
      if (!Sound()) return;
      std::string const name = Shown(NameOf(argument));
      std::string const where = " аргумента " + name + " сообщения " + message;
      std::string const type = TextOf(argument);
      RequirePrefixedName(NameOf(argument), where.substr(1), AccessorNames(NameOf(argument), type));
      if (!Sound()) return;
      if (type.empty()) return RequireAliasTarget(argument, generationKey, where);
      RequireArgumentType(type, generation, where);
      if (Sound()) RequireDefault(type, argument.QuerySubKey("Default"), where, generation);
    });
    if (Sound()) CheckParameters(message, ParametersOf(generationKey, false));
    if (Sound()) CheckParameters(message, ParametersOf(generationKey, true));
  }

  // The accessors that the message class gets for an argument of the type (as written): the
  // macros of its line paste them of its name, and the parameter of the client's and server's
  // methods is checked on its own (CheckParameters).
  MadeNames AccessorNames(std::string const& argument, std::string const& written) const {
    MadeNames made = {{"Set" + argument, NameUse::Called}, {"Get" + argument, NameUse::Called}};
    std::string const type = UpdateArgumentType(written);
    if (!ProtocolExporter::IsStructure(protocol, type) &&
        (ProtocolExporter::IsEnumeration(protocol, type) || ProtocolExporter::IsFlag(protocol, type)))
      made.emplace_back("Is" + argument + "Valid", NameUse::Called);
    if (type == "variant" && !IsDeclaredType(type)) made.emplace_back("Cast" + argument, NameUse::Called);
    return made;
  }

  // One parameter of the client's or the server's method of a message.
  struct Parameter {
    std::string name, argument, type;
    bool defaulted;
  };

  // The parameters of the client's or the server's method of a message in their order: one per
  // typed argument (an alias has none), those without a default first, then those with one,
  // each group in key order. A byte vector takes no default and stands with the first; the
  // server knows it by its description spelling only.
  static std::vector<Parameter> ParametersOf(RegistryKeyWrapper const& generationKey, bool server) {
    std::vector<Parameter> parameters;
    for (bool withDefault : {false, true})
      generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
        std::string const written = TextOf(argument);
        std::string const type = UpdateArgumentType(written);
        bool const defaulted = argument->IsSubKeyExists("Default") &&
                               (server ? written != "vector<byte>" : type != "ByteVector");
        if (!written.empty() && defaulted == withDefault)
          parameters.push_back(
              {DecapitalizeFirstLetter(NameOf(argument)), NameOf(argument), type, defaulted});
      });
    return parameters;
  }

  // The names that a parameter's declaration uses: its type's, and in its default value the
  // type of a cast and the "std" of a time.
  static std::set<std::string> NamesUsedBy(Parameter const& parameter, bool withType) {
    std::set<std::string> names;
    if (withType) names.insert(parameter.type);
    if (!parameter.defaulted) return names;
    if (parameter.type == "timestamp_t")
      names.insert("std");
    else if (parameter.type != "int" && parameter.type != "bool" && parameter.type != "string")
      names.insert(parameter.type);
    return names;
  }

  // A parameter's name is declared from its own default value on: one named as a type, or as
  // "std", that its default or a parameter behind it uses would stand for that there. The
  // methods' bodies declare "cmd", the server's first parameter is "target", and both use the
  // members of the wrapper base.
  void CheckParameters(std::string const& message, std::vector<Parameter> const& parameters) {
    std::map<std::string, std::string> byParameter;
    for (std::size_t at = 0; at < parameters.size() && Sound(); ++at) {
      Parameter const& parameter = parameters[at];
      std::string const gives = "Аргумент " + Shown(parameter.argument) + " сообщения " + message +
                                " дает параметр " + Shown(parameter.name);
      if (IsOneOf(parameter.name, TakenParameterNames))
        Refuse(gives + ", имя которого занято сгенерированным кодом.");
      NameFault const fault = NameFaultOf(parameter.name);
      if (fault == NameFault::NoIdentifier) Refuse(gives + ", который не является допустимым именем C++.");
      if (fault != NameFault::None && fault != NameFault::NoIdentifier)
        Refuse(gives + ": имя " + Shown(parameter.name) + " " + WhyNoName(fault) + ".");
      auto const [other, added] = byParameter.emplace(parameter.name, parameter.argument);
      if (!added)
        Refuse("Аргументы " + Shown(other->second) + " и " + Shown(parameter.argument) + " сообщения " +
               message + " дают один параметр " + Shown(parameter.name) + ".");
      for (std::size_t behind = at; behind < parameters.size() && Sound(); ++behind)
        if (NamesUsedBy(parameters[behind], behind != at).count(parameter.name) != 0)
          Refuse(gives + ", имя которого носит тип или значение по умолчанию аргумента " +
                 Shown(parameters[behind].argument) + ".");
    }
  }

  // The classes of a generation block: each message's, the client's, the server's and each
  // structure's. A class must not be named like a member it declares or calls; a type used in a
  // class must not be named like a member of the class or its base, nor like a parameter or a
  // local declared before the use, as it would stand for that there.
  void CheckClassScopes(int generation) {
    std::set<std::string> clientScope(std::begin(SenderBaseNames), std::end(SenderBaseNames));
    std::set<std::string> serverScope = clientScope;
    clientScope.insert("Wrapper");
    serverScope.insert({"Implementation", "target"});
    // Each argument of an own or imported type, with the class it is used in.
    struct TypedArgument {
      std::string type, argument, message;
      bool answer;
    };
    std::vector<TypedArgument> typed;
    protocol.QuerySubKey("Messages").VisitChildren([&](RegistryKeyWrapper const& message) {
      std::string const name = NameOf(message);
      bool const answer = Utils::EndsWith(name, "Answer");
      message.VisitChildren([&](RegistryKeyWrapper const& generationKey) {
        if (!Sound() || GenerationOf(generationKey) != generation) return;
        if (!answer) clientScope.insert(name);
        if (!answer) CheckBindingIsKept(name, generationKey);
        serverScope.insert("Send" + name);
        serverScope.insert("Raise" + name);
        CheckMessageClass(name, message->IsSubKeyExists("Priority"), generationKey);
        generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
          std::string const type = UpdateArgumentType(TextOf(argument));
          if (IsDeclaredType(type)) typed.push_back({type, NameOf(argument), name, answer});
        });
      });
    });
    for (TypedArgument const& use : typed) {
      if (!use.answer && clientScope.count(use.type) != 0)
        RefuseTypeInClass(use.type, use.argument, use.message, "Wrapper");
      if (serverScope.count(use.type) != 0)
        RefuseTypeInClass(use.type, use.argument, use.message, "Implementation");
    }
    if (Sound()) CheckTypeClasses(generation);
  }

  // The names of the framework that the lines of a generation block use without qualifying them
  // (a type, std, KernelException, ...): a type or message of such a name that is imported, or
  // declared before such a line, would stand for the framework's there, and the line would not
  // compile or would mean the protocol's own. The block declares and uses them in this order:
  // the imported types (before every block); the enumerations, then their conversions, which
  // throw KernelException; the flag sets; each structure, whose class uses its fields' types and
  // the framework's values; each message class, which uses its arguments' types, the byte
  // vector's size_t, the values a variant is read as, and std for a time's default; then the
  // client and server classes, after every declaration, which use the arguments' types again,
  // std for a time's default, and address.
  void CheckFrameworkNamesAreKept(int generation) {
    // Each name declared so far, with what declares it: whose name it is, and what to rename.
    std::map<std::string, std::pair<std::string, std::string>> declared;
    auto declare = [&](std::string const& name, std::string const& whose, std::string const& what) {
      declared.emplace(name, std::make_pair(whose, what));
    };
    auto use = [&](std::string const& name, std::string const& where) {
      auto const found = declared.find(name);
      if (found != declared.end())
        Refuse("Имя " + Shown(name) + " " + found->second.first + " скрыло бы в поколении " +
               std::to_string(generation) + " одноименное имя каркаса, которое использует " + where +
               ": переименуйте " + found->second.second + ".");
    };
    protocol.QuerySubKey("Using").VisitChildren([&](RegistryKeyWrapper const& used) {
      for (char const* kind : {"Enumerations", "Flags"})
        used.QuerySubKey(kind).VisitChildren([&](RegistryKeyWrapper const& type) {
          declare(NameOf(type), "типа используемого протокола " + Shown(NameOf(used)), "тип");
        });
    });
    bool converted = false;
    protocol.QuerySubKey("Enumerations").VisitChildren([&](RegistryKeyWrapper const& type) {
      if (!MembersFor(type, generation)) return;
      declare(NameOf(type), "перечисления", "перечисление");
      converted = true;
    });
    if (converted) use("KernelException", "преобразование значений перечислений");
    protocol.QuerySubKey("Flags").VisitChildren([&](RegistryKeyWrapper const& type) {
      if (MembersFor(type, generation)) declare(NameOf(type), "набора флагов", "набор флагов");
    });
    protocol.QuerySubKey("Structures").VisitChildren([&](RegistryKeyWrapper const& type) {
      RegistryKeyWrapper const fields = MembersFor(type, generation);
      if (!Sound() || !fields) return;
      declare(NameOf(type), "структуры", "структуру");
      std::string const where = "класс структуры " + Shown(NameOf(type));
      use("VariantVector", where);
      fields.VisitChildren([&](RegistryKeyWrapper const& field) {
        for (char const* value : {"SmartPointer", "IVariant", "Variant"}) use(value, where);
        use(UpdateArgumentType(TextOf(field)), where);
        if (TextOf(field) == "timestamp_t" && field.QuerySubKey("Default")) use("std", where);
      });
    });
    // What the client and server classes use, with the argument that makes them use it.
    std::vector<std::pair<std::string, std::string>> sent;
    protocol.QuerySubKey("Messages").VisitChildren([&](RegistryKeyWrapper const& message) {
      message.VisitChildren([&](RegistryKeyWrapper const& generationKey) {
        if (!Sound() || GenerationOf(generationKey) != generation) return;
        declare(NameOf(message), "сообщения", "сообщение");
        sent.emplace_back("address", "метод Send" + Shown(NameOf(message)) + " класса Implementation");
        generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
          std::string const written = TextOf(argument);
          std::string const type = UpdateArgumentType(written);
          std::string const where =
              "аргумент " + Shown(NameOf(argument)) + " сообщения " + Shown(NameOf(message));
          RegistryKeyWrapper const initial = argument.QuerySubKey("Default");
          // A default is written by the type as written, whatever the protocol declares.
          if (initial && written == "timestamp_t") sent.emplace_back("std", where);
          if (initial && written == "vector<byte>" && TextOf(initial) != "{}") use("ByteVector", where);
          // An alias has its target's type, and a type of the protocol's or an imported one is
          // its own; a type of the framework's means the framework's, whatever the protocol
          // declares (its defaults are written so).
          if (type.empty() || !IsArgumentType(written)) return;
          sent.emplace_back(type, where);
          if (type == "ByteVector") use("size_t", where);
          if (type == "variant")
            for (char const* reader : {"SmartPointer", "IVariant", "Variant", "BadCastException"})
              use(reader, where);
        });
      });
    });
    for (auto const& [name, where] : sent) use(name, where);
  }

  // A message's class declares the accessors of its arguments and InitializeMessage, and calls
  // the typed accessors of its base that carry its arguments (and SetPriority for a priority).
  // InitializeMessage declares a local tmp<argument> for a byte vector's default before the
  // defaults behind it, which cast to their types. A refusal names both names that collide, and
  // which one to rename.
  void CheckMessageClass(std::string const& name, bool prioritized, RegistryKeyWrapper const& generationKey) {
    // What the class declares and calls, each with what it is for the refusal text.
    std::map<std::string, std::string> declared = {{"InitializeMessage", "метод InitializeMessage класса"}};
    std::map<std::string, std::string> called;
    if (prioritized)
      called["SetPriority"] =
          "метод SetPriority базового класса, которым InitializeMessage задает приоритет сообщения (ключ "
          "Priority)";
    generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
      std::string const argumentName = NameOf(argument);
      std::string const type = UpdateArgumentType(TextOf(argument));
      bool const structure = ProtocolExporter::IsStructure(protocol, type);
      bool const numbered = !structure && (ProtocolExporter::IsEnumeration(protocol, type) ||
                                           ProtocolExporter::IsFlag(protocol, type));
      std::string const of = " аргумента " + Shown(argumentName);
      for (std::string const& accessor : {"Set" + argumentName, "Get" + argumentName})
        declared.emplace(accessor, "метод доступа " + Shown(accessor) + of);
      if (type == "variant") declared.emplace("Cast" + argumentName, "метод Cast" + Shown(argumentName) + of);
      if (numbered)
        declared.emplace("Is" + argumentName + "Valid",
                         "метод проверки Is" + Shown(argumentName) + "Valid" + of);
      if (type.empty()) return;
      std::string const carried = structure ? "VariantVector" : numbered ? "int" : type;
      for (std::string const access : {"SetArgument_", "GetArgument_"})
        called.emplace(access + carried, "метод " + access + carried +
                                             " базового класса, которым класс передает значение" + of);
    });
    std::string const generation = std::to_string(GenerationOf(generationKey));
    auto const ownMember = declared.find(name);
    auto const baseMember = called.find(name);
    if (ownMember != declared.end() || baseMember != called.end()) {
      bool const ofAnArgument = ownMember != declared.end() && ownMember->first != "InitializeMessage";
      return Refuse("Сообщение " + Shown(name) + " названо так же, как " +
                    (ownMember != declared.end() ? ownMember->second : baseMember->second) +
                    " в его классе поколения " + generation + ": переименуйте сообщение" +
                    (ofAnArgument ? " или аргумент" : "") + ".");
    }
    std::set<std::string> members;
    for (auto const& member : declared) members.insert(member.first);
    members.insert(std::begin(MessageBaseNames), std::end(MessageBaseNames));
    for (char const* type : AccessorTypes)
      members.insert({std::string("SetArgument_") + type, std::string("GetArgument_") + type});
    std::set<std::string> locals;
    generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
      if (!Sound()) return;
      std::string const argumentName = NameOf(argument);
      for (std::string const& accessor : {"Set" + argumentName, "Get" + argumentName})
        if (auto const hidden = called.find(accessor); hidden != called.end())
          return Refuse("Аргумент " + Shown(argumentName) + " сообщения " + Shown(name) +
                        " дает метод доступа " + Shown(accessor) + ", который скрыл бы " + hidden->second +
                        ": переименуйте аргумент.");
      std::string const written = TextOf(argument);
      std::string const type = UpdateArgumentType(written);
      RegistryKeyWrapper const initial = argument.QuerySubKey("Default");
      if (written == "vector<byte>" && initial && TextOf(initial) != "{}")
        locals.insert("tmp" + argumentName);
      if (!IsDeclaredType(type)) return;
      // A structure's accessors name the type behind their parameter "value".
      bool const afterValue = type == "value" && ProtocolExporter::IsStructure(protocol, type);
      if (members.count(type) != 0 || afterValue || (initial && locals.count(type) != 0))
        RefuseTypeInClass(type, argumentName, name, "сообщения " + Shown(name));
    });
  }

  // A client method named SetModuleId hides the base's, which binds the client to its server:
  // SetModuleId(address, endpoint) written for the binding then either does not compile or,
  // when the method takes a text or a Boolean and then a Boolean (a pointer converts to both),
  // sends the message instead of binding the client, and nothing tells.
  void CheckBindingIsKept(std::string const& message, RegistryKeyWrapper const& generationKey) {
    if (message != "SetModuleId") return;
    std::vector<Parameter> const parameters = ParametersOf(generationKey, false);
    std::size_t const required = static_cast<std::size_t>(
        std::count_if(parameters.begin(), parameters.end(), [](Parameter const& p) { return !p.defaulted; }));
    if (required > 2 || parameters.size() < 2) return;
    if ((parameters[0].type == "string" || parameters[0].type == "bool") && parameters[1].type == "bool")
      Refuse(
          "Сообщение SetModuleId дает клиенту Wrapper метод SetModuleId, который принял бы вызов привязки "
          "клиента SetModuleId(адрес, модуль) и отправил бы сообщение вместо привязки: переименуйте "
          "сообщение.");
  }

  void RefuseTypeInClass(std::string const& type, std::string const& argument, std::string const& message,
                         std::string const& where) {
    Refuse("Тип " + Shown(type) + " аргумента " + Shown(argument) + " сообщения " + Shown(message) +
           " назван так же, как член, параметр или переменная класса " + where +
           " сгенерированного кода, который его использует.");
  }

  // Whether the type is an enumeration, flag set or structure that the header names.
  bool IsDeclaredType(std::string const& type) const {
    return ProtocolExporter::IsEnumeration(protocol, type) || ProtocolExporter::IsFlag(protocol, type) ||
           ProtocolExporter::IsStructure(protocol, type);
  }

  // The helpers of the protocol's own enumerations and flag sets name the type after their
  // parameters; a structure's class must not be named like one of its members.
  void CheckTypeClasses(int generation) {
    auto refuseNamed = [&](RegistryKeyWrapper const& type, char const* what) {
      Refuse("Имя " + Shown(NameOf(type)) + " " + what +
             " совпадает с именем параметра или члена, который сгенерированный код объявляет для него.");
    };
    protocol.QuerySubKey("Enumerations").VisitChildren([&](RegistryKeyWrapper const& type) {
      if (Sound() && MembersFor(type, generation) && IsOneOf(NameOf(type), EnumerationHelperParameterNames))
        refuseNamed(type, "перечисления");
    });
    protocol.QuerySubKey("Flags").VisitChildren([&](RegistryKeyWrapper const& type) {
      if (Sound() && MembersFor(type, generation) && IsOneOf(NameOf(type), FlagHelperParameterNames))
        refuseNamed(type, "набора флагов");
    });
    protocol.QuerySubKey("Structures").VisitChildren([&](RegistryKeyWrapper const& type) {
      RegistryKeyWrapper const fields = MembersFor(type, generation);
      if (!Sound() || !fields) return;
      std::set<std::string> members(std::begin(StructureMemberNames), std::end(StructureMemberNames));
      fields.VisitChildren([&](RegistryKeyWrapper const& field) {
        for (char const* made : {"m_", "Get", "Set"}) {
          std::string const member = made + NameOf(field);
          if (Sound() && IsOneOf(member, StructureMemberNames))
            Refuse("Поле " + Shown(NameOf(field)) + " структуры " + Shown(NameOf(type)) + " дает член " +
                   member + ", который класс структуры уже объявляет.");
          members.insert(member);
        }
      });
      if (Sound() && members.count(NameOf(type)) != 0) refuseNamed(type, "структуры");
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
    return members && NameFaultOf(name) == NameFault::None && members.QuerySubKey(name.c_str());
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
             (OwnType(generated) ? IsOwnValue(generated, value, generation)
                                 : value.rfind(generated + ".", 0) == 0 &&
                                       NameFaultOf(value.substr(generated.size() + 1)) == NameFault::None);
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
  return PartsAreNamespaces(dottedNamespace, EmptyParts::NotFirst);
}

std::string CheckNamespace(std::string const& dottedNamespace) {
  std::optional<std::string> const part = FaultyNamespacePart(dottedNamespace, EmptyParts::NotFirst);
  if (!part) return "";
  return FormatError +
         ("Пространство имен " + Shown(dottedNamespace) + " не является именем C++" + PartFault(*part) + ".");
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
