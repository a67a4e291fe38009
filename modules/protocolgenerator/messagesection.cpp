// The message classes of a generation block: one BEGIN_MESSAGE ... END_MESSAGE block per
// occurrence of a message in the generation, with the defaults it is built with and one macro
// line per argument.

#include <string>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/core/variant.h"
#include "modules/protocolgenerator/descriptionkeys.h"
#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/sourcetext.h"
#include "modules/protocolgenerator/typemapping.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

namespace {

// The line or lines of InitializeMessage that set the argument's default.
void WriteDefault(HeaderScript& script, std::string const& argument, std::string const& type,
                  std::string const& value) {
  std::string const setter = "    Set" + argument + "(";
  if (type == "vector<byte>") {
    if (value == "{}") return;
    // The bytes are worked out while generating, so the header holds plain numbers: for an
    // argument Data with the bytes 1 and 255 it gets tmpData.resize(2), tmpData[0] = 1 and
    // tmpData[1] = 255.
    Variant parsed;
    parsed.Parse(value);
    std::vector<unsigned char> const bytes = parsed.ConvertTo<std::vector<unsigned char>>();
    // The defaults of a message share the one body of InitializeMessage, so the temporary carries
    // the argument's name; with a fixed name, two byte vectors would declare it twice.
    std::string const temporary = "tmp" + argument;
    script.WriteLine("    ByteVector " + temporary + ";");
    script.WriteLine("    " + temporary + ".resize(" + std::to_string(bytes.size()) + ");");
    for (std::size_t i = 0; i < bytes.size(); ++i)
      script.WriteLine("    " + temporary + "[" + std::to_string(i) + "] = " + std::to_string(bytes[i]) +
                       ";");
    script.WriteLine(setter + temporary + ");");
  } else if (type == "string") {
    script.WriteLine(setter + "\"" + QuoteStringLiteral(Update(value)) + "\");");
  } else if (type == "timestamp_t") {
    // Dots become scope operators, A.B to A::B. Text other than Now is written as a count of
    // milliseconds since the clock's epoch, so 5000 stands for five seconds after it.
    std::string const time = Update(Utils::ReplaceAll(value, ".", "::"));
    if (time == "Now")
      script.WriteLine(setter + "std::chrono::system_clock::now());");
    else
      script.WriteLine(setter + "std::chrono::system_clock::time_point(std::chrono::milliseconds(" + time +
                       ")));");
  } else {
    // Cast to the generated name: a description spelling such as list<string> names no C++ type.
    script.WriteLine(setter + MakeDefaultValue(UpdateArgumentType(type), value) + ");");
  }
}

// The typed readers of an argument of type variant.
void WriteVariantReaders(HeaderScript& script, std::string const& argument) {
  // Both readers go through the argument's parameterless Get function, which the class must have.
  // They differ on an empty variant: Cast throws BadCastException, while Get with a parameter
  // returns that default.
  for (char const* line :
       {"  template <class Y>", "  Y Cast%s() const", "  {", "    SmartPointer<IVariant> val;",
        "    val <<= Get%s();", "    if (!val.p)", "      throw BadCastException();",
        "    return Variant::ConvertTo<Y>(val.p);", "  }", "  template <class Y>",
        "  Y Get%s(const Y & defval) const", "  {", "    SmartPointer<IVariant> val;", "    val <<= Get%s();",
        "    if (!val.p)", "      return defval;", "    return Variant::ConvertTo<Y>(val.p);", "  }"})
    script.WriteLine(Utils::ReplaceAll(line, "%s", argument.c_str()));
}

// Visits the arguments twice: first for the defaults inside InitializeMessage, then for the macro
// lines behind it. The protocol key serves only to find out what kind of type an argument has.
void WriteMessage(HeaderScript& script, RegistryKeyWrapper const& protocol, RegistryKeyWrapper const& message,
                  RegistryKeyWrapper const& generationKey) {
  std::string const name = NameOf(message);
  std::string const documentation = DocumentationOf(message);
  if (!documentation.empty()) WriteComment(script, "// ", documentation);
  script.WriteLine("BEGIN_MESSAGE(" + name + "," + std::to_string(message.GetValue<int>()) + "," +
                   std::to_string(ChildCount(generationKey)) + ")");
  script.WriteLine("  /// <summary>");
  script.WriteLine(Utf8(u8"  /// Инициализация сообщений"));
  script.WriteLine("  /// </summary>");
  script.WriteLine("  void InitializeMessage()");
  script.WriteLine("  {");
  // The priority is a subkey of the message, not of the generation key, so a message that occurs
  // in several generations has the same priority in each.
  if (message->IsSubKeyExists("Priority"))
    script.WriteLine("    SetPriority(" + std::to_string(message.GetSubKeyValue<int>("Priority")) + ");");
  // WriteDefault compares with the description's own spelling, such as vector<byte>, so it must
  // get the type as written and not the result of UpdateArgumentType.
  generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
    RegistryKeyWrapper const initial = argument.QuerySubKey("Default");
    if (initial) WriteDefault(script, NameOf(argument), TextOf(argument), TextOf(initial));
  });
  script.WriteLine("  }");

  // Counts typed arguments only, because an alias returns before the increment: for a typed A, an
  // alias B and a typed C, A gets 0, B gets none and C gets 1.
  int index = 0;
  generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
    std::string const argumentName = NameOf(argument);
    std::string const type = UpdateArgumentType(TextOf(argument));
    std::string comment =
        argument->IsSubKeyExists(DocumentationKey) ? DocumentationOf(argument) : Utf8(u8"Документации нет");
    comment = Utils::ReplaceAll(comment, ",", "");
    // A space is passed as the separator so that the text stays on one line; a line feed would end
    // the comment and leave the rest as code in the class.
    std::string const commentLine = "  // " + CommentText(comment, " ");
    std::string const position = std::to_string(index);
    if (type.empty()) {
      // An alias: a second name of another argument, with that argument's type and no index.
      std::string const target = argument.GetSubKeyValue<std::string>("Alias");
      // The target is looked up among the arguments of this same generation. If it is not there,
      // the alias is written with the type bool.
      RegistryKeyWrapper const aliased = generationKey.QuerySubKey(target.c_str());
      std::string const aliasedType = aliased ? UpdateArgumentType(TextOf(aliased)) : "bool";
      script.WriteLine(commentLine);
      script.WriteLine("  ALIAS(" + aliasedType + ", " + argumentName + ", " + target + ");");
      return;
    }
    // The first match decides: a name declared as both a structure and an enumeration is written
    // as STRUCT. A type found under none of the three kinds falls through to ARGUMENT.
    if (ProtocolExporter::IsStructure(protocol, type)) {
      // The documentation is a comment here too: inside the macro's parentheses a text could
      // end the call or comment out its end.
      script.WriteLine(commentLine);
      script.WriteLine("  STRUCT(" + position + ", " + type + ", " + argumentName + ");");
    } else if (ProtocolExporter::IsEnumeration(protocol, type)) {
      script.WriteLine(commentLine);
      script.WriteLine("  ENUM(" + position + ", " + type + ", " + argumentName + ");");
    } else if (ProtocolExporter::IsFlag(protocol, type)) {
      script.WriteLine(commentLine);
      script.WriteLine("  FLAG(" + position + ", " + type + ", " + argumentName + ");");
    } else {
      script.WriteLine(commentLine);
      script.WriteLine("  ARGUMENT(" + position + ", " + type + ", " + argumentName + ");");
      if (type == "ByteVector") {
        script.WriteLine("  void Set" + argumentName + "(const unsigned char * data, const size_t len)");
        script.WriteLine("  {");
        // This setter fills the same slot as the ARGUMENT line above it, so both must be given the
        // same position.
        script.WriteLine("    SetArgument_ByteVector(" + position + ", data, len);");
        script.WriteLine("  }");
      } else if (type == "variant") {
        WriteVariantReaders(script, argumentName);
      }
    }
    ++index;
  });
  script.WriteLine("END_MESSAGE(); // " + name);
  script.NewLine();
}

}  // namespace

void ProtocolExporter::ExportMessages(RegistryKeyWrapper const& protocol, int generation) {
  script.WriteLine(Utf8(u8"//Сообщения"));
  protocol.QuerySubKey("Messages").VisitChildren([&](RegistryKeyWrapper const& message) {
    message.VisitChildren([&](RegistryKeyWrapper const& generationKey) {
      // Generation keys are not the only children of a message, Priority being another, so this
      // comparison must also reject those. A message with keys for generations 1 and 2 gets one
      // class in each block.
      if (GenerationOf(generationKey) == generation) WriteMessage(script, protocol, message, generationKey);
    });
  });
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
