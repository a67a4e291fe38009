/*
 * Descends through each protocol that the file gave and tests at every level whether a key's name
 * may stand there. On the way down a phrase grows that says where the visit is, so that a finding
 * names the full place. A refused key is not entered, which keeps one misplaced key from causing a
 * finding for each key below it. One helper picks the children to visit, and another records each
 * refusal, with a hint when the key's indentation may be the cause.
 */
#include "tools/ybcc/protocolcheck.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

namespace {

// Compares with ASCII ranges instead of asking the locale, so Cyrillic letters of Windows-1251
// never pass. "Item2" and "_x" pass, "2Item" and an empty name do not; keywords are not told
// apart.
bool IsCppName(std::string_view name) {
  auto const letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !letter(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// Digits alone: "-1" and an empty name fail, and the size of the number is not limited.
bool IsNumber(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <size_t N>
bool IsOneOf(std::string_view name, std::array<std::string_view, N> const& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Findings list the names in this order.
constexpr std::array<std::string_view, 7> ProtocolKeys = {
    "Namespace", "Generations", "Using", "Messages", "Enumerations", "Flags", "Structures"};
// Used at two levels: directly below a protocol, and below each protocol that its Using names.
constexpr std::array<std::string_view, 3> TypeSections = {"Enumerations", "Flags", "Structures"};
// Both are valid C++ names too, so an argument's name has to be tested against them separately.
constexpr std::array<std::string_view, 2> ArgumentKeys = {"Default", "Alias"};

// Keeps nothing between protocols but the caller's list, so one checker serves them all.
class ProtocolChecker {
 public:
  ProtocolChecker(MetadataSource const& file, Findings& findings) : file(file), findings(findings) {}

  void Check(RegistryKeyWrapper const& protocol) {
    std::string const ofProtocol = " of the protocol " + Shown(protocol->GetName());
    ForEachChild(protocol, [&](RegistryKeyWrapper const& key, std::string const& name) {
      // Returning ends only the visit of this key; its siblings are still checked.
      if (!IsOneOf(name, ProtocolKeys))
        return Refuse(key, "stands among the keys" + ofProtocol + ", which are " + List(ProtocolKeys));
      if (name == "Messages") return CheckMessages(key, ofProtocol);
      if (name == "Using") return CheckUsing(key, ofProtocol);
      // Namespace and Generations fall through: their names are accepted and nothing below them is
      // looked at.
      if (IsOneOf(name, TypeSections)) return CheckTypes(key, name, ofProtocol);
    });
  }

 private:
  // The levels are message, generation, argument, and then the argument's own Default or Alias.
  void CheckMessages(RegistryKeyWrapper const& messages, std::string const& ofProtocol) {
    ForEachChild(messages, [&](RegistryKeyWrapper const& message, std::string const& name) {
      if (!IsCppName(name))
        return Refuse(message, "stands where a message" + ofProtocol + " belongs, and is no C++ name");
      std::string const ofMessage = " of the message " + Shown(name) + ofProtocol;
      ForEachChild(message, [&](RegistryKeyWrapper const& generation, std::string const& key) {
        // Stands beside the generations without being a number, so it has to be let through before
        // the number test.
        if (key == "Priority") return;
        if (!IsNumber(key))
          return Refuse(generation, "stands where a generation" + ofMessage + " belongs, which is a number");
        // For generation 2 of Open in the protocol Door, the phrase becomes " of generation 2 of
        // the message Open of the protocol Door".
        CheckArguments(generation, " of generation " + key + ofMessage);
      });
    });
  }

  void CheckArguments(RegistryKeyWrapper const& generation, std::string const& ofGeneration) {
    ForEachChild(generation, [&](RegistryKeyWrapper const& argument, std::string const& name) {
      // A Default that slips up one level, next to its argument, would otherwise pass as an
      // argument called Default. It gets its own wording, which tells where it belongs.
      if (!IsCppName(name) || IsOneOf(name, ArgumentKeys))
        return Refuse(argument, "stands where an argument" + ofGeneration + " belongs" +
                                    (IsOneOf(name, ArgumentKeys) ? ", and belongs to an argument itself"
                                                                 : ", and is no C++ name"));
      ForEachChild(argument, [&](RegistryKeyWrapper const& key, std::string const& keyName) {
        if (!IsOneOf(keyName, ArgumentKeys))
          Refuse(key, "stands below the argument " + Shown(name) + ofGeneration + ", which holds only " +
                          List(ArgumentKeys));
      });
    });
  }

  // Enumerations, Flags or Structures: types, their generations, and their values or fields.
  void CheckTypes(RegistryKeyWrapper const& section, std::string const& kind, std::string const& ofProtocol) {
    // The three sections share the same levels and differ only at the bottom: a field of a
    // structure may hold a Default, while a value of an enumeration or of flags may hold nothing.
    bool const structures = kind == "Structures";
    ForEachChild(section, [&](RegistryKeyWrapper const& type, std::string const& typeName) {
      std::string const ofType = " of " + kind + "/" + Shown(typeName) + ofProtocol;
      ForEachChild(type, [&](RegistryKeyWrapper const& generation, std::string const& number) {
        if (!IsNumber(number))
          return Refuse(generation, "stands where a generation" + ofType + " belongs, which is a number");
        std::string const inGeneration = " in generation " + number + ofType;
        ForEachChild(generation, [&](RegistryKeyWrapper const& item, std::string const& itemName) {
          if (!IsCppName(itemName))
            return Refuse(item, std::string("stands where a ") + (structures ? "field" : "value") +
                                    inGeneration + " belongs, and is no C++ name");
          ForEachChild(item, [&](RegistryKeyWrapper const& key, std::string const& keyName) {
            if (structures && keyName == "Default") return;
            Refuse(key, "stands below the " + std::string(structures ? "field " : "value ") +
                            Shown(itemName) + inGeneration +
                            (structures ? ", which holds only Default" : ", which holds no key"));
          });
        });
      });
    });
  }

  // Using goes down by protocol, section and type, and stops there: a type is only named, so
  // whatever stands below it is refused without a look at its name.
  void CheckUsing(RegistryKeyWrapper const& used, std::string const& ofProtocol) {
    ForEachChild(used, [&](RegistryKeyWrapper const& protocol, std::string const& usedName) {
      std::string const ofUsed = " of Using/" + Shown(usedName) + ofProtocol;
      ForEachChild(protocol, [&](RegistryKeyWrapper const& section, std::string const& name) {
        if (!IsOneOf(name, TypeSections))
          return Refuse(section, "stands among the keys" + ofUsed + ", which are " + List(TypeSections));
        ForEachChild(section, [&](RegistryKeyWrapper const& type, std::string const& typeName) {
          ForEachChild(type, [&](RegistryKeyWrapper const& key, std::string const&) {
            Refuse(key,
                   "stands below " + name + "/" + Shown(typeName) + ofUsed + ", which names a type alone");
          });
        });
      });
    });
  }

  // Visits the children that the file gave, with their names.
  template <class Visit>
  void ForEachChild(RegistryKeyWrapper const& key, Visit&& visit) {
    // The registry may hold children from other sources under the same key; they are skipped
    // together with what lies below them. This also guarantees that each key handed to Refuse has
    // a span.
    key.VisitChildren([&](RegistryKeyWrapper const& child) {
      if (file.Gave(child.Get())) visit(child, std::string(child->GetName()));
    });
  }

  void Refuse(RegistryKeyWrapper const& key, std::string text) {
    std::size_t const indentation = IndentationOf(key);
    // An odd count can be the very reason why the key landed on the wrong level, so the finding
    // mentions it. An even count adds nothing.
    if (indentation % 2 == 1)
      text += " (its line is indented by " + std::to_string(indentation) +
              " blanks, an odd number, which reads as one level less)";
    findings.push_back(file.At(key.Get(), std::move(text)));
  }

  // The blanks before the key's name on its line, a tab counting two.
  std::size_t IndentationOf(RegistryKeyWrapper const& key) const {
    // Used without a null test, which holds because ForEachChild passes on only keys that the file
    // gave.
    TreeTextKeySpan const* span = file.Span(key.Get());
    std::string const& text = file.Text();
    std::size_t begin = span->name;
    while (begin > 0 && text[begin - 1] != '\n') --begin;
    std::size_t blanks = 0;
    // A tab and one blank before the name make 3. Other characters, such as an opening quote,
    // count as 0.
    for (std::size_t i = begin; i < span->name; ++i) blanks += text[i] == '\t' ? 2 : text[i] == ' ' ? 1 : 0;
    return blanks;
  }

  template <size_t N>
  static std::string List(std::array<std::string_view, N> const& names) {
    // Three names give "Enumerations, Flags and Structures", two give "Default and Alias".
    std::string list;
    for (size_t i = 0; i < N; ++i) {
      if (i) list += i + 1 == N ? " and " : ", ";
      list += names[i];
    }
    return list;
  }

  MetadataSource const& file;
  // Belongs to the caller and must outlive the checker.
  Findings& findings;
};

}  // namespace

Findings CheckProtocolDescriptions(MetadataSource const& file, IRegistry* registry) {
  Findings findings;
  ProtocolChecker checker(file, findings);
  RegistryKeyWrapper protocols = RegistryKeyWrapper::Adopt(registry->Open("Kernel/Protocols", false));
  protocols.VisitChildren([&](RegistryKeyWrapper const& protocol) {
    // Protocols that only the dependencies describe are in the registry as well, and are passed
    // over here.
    if (file.Gave(protocol.Get())) checker.Check(protocol);
  });
  return findings;
}

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
