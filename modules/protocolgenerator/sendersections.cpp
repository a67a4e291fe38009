// The two sending classes of a generation block: the client Wrapper (one method per request,
// bound to the server's address) and the server Implementation (a Send and a Raise method per
// message, answers included).

#include <set>
#include <string>

#include "kernel/core/utils.h"
#include "modulebase/stringutils.h"
#include "modules/protocolgenerator/descriptionkeys.h"
#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/sourcetext.h"
#include "modules/protocolgenerator/typemapping.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

namespace {

// The parameter types that the client takes by constant reference (generated spelling).
bool ClientPassesByReference(std::string const& type) {
  // Holds the spellings that UpdateArgumentType produces, so the caller must convert first:
  // StringList matches, list<string> would not. Types outside the set are taken by value.
  static std::set<std::string> const heavy = {"string", "StringList", "StringSet",    "IntList",
                                              "IntSet", "ByteVector", "VariantVector"};
  return heavy.count(type) != 0;
}

// The parameter type of the server's methods, from the type as written.
std::string ServerParameterType(std::string const& type) {
  // Unlike the client's check, this one starts from the description's spelling and does both steps
  // at once, the C++ name and the reference. Other types are returned unchanged and so are passed
  // by value.
  if (type == "string") return "const string &";
  if (type == "list<string>") return "const StringList &";
  if (type == "set<string>") return "const StringSet &";
  if (type == "vector<byte>") return "const ByteVector &";
  if (type == "vector<variant>" || type == "VariantVector") return "const VariantVector &";
  return type;
}

// " = <default>" behind a parameter of that (string-like, time or other) type.
std::string ParameterDefault(std::string const& type, std::string const& value, bool isString) {
  std::string const rewritten = Update(Utils::ReplaceAll(value, ".", "::"));
  // The caller decides what counts as a string because the two sides spell it differently: the
  // client passes the type string, the server const string &.
  if (isString) return " = \"" + QuoteStringLiteral(rewritten) + "\"";
  if (type == "timestamp_t") {
    if (rewritten == "Now") return " = std::chrono::system_clock::now()";
    return " = std::chrono::system_clock::time_point(std::chrono::milliseconds(" + rewritten + "))";
  }
  // MakeDefaultValue gets the value as the description has it, dots included; the rewritten text
  // serves only the string and time cases.
  return " = " + MakeDefaultValue(type, value);
}

// The documentation line of one parameter; its own line feeds stay inside the text, each
// followed by the comment marker of the next line.
std::string ParameterLine(RegistryKeyWrapper const& argument) {
  // The name must be changed exactly as in the parameter list and in WriteFilledMessage, or the
  // documentation would describe a parameter that the method does not have.
  return "/// <param name=\"" + DecapitalizeFirstLetter(NameOf(argument)) + "\">" +
         CommentText(DocumentationOf(argument), "\n///") + "</param>";
}

void AppendParameter(std::string& list, std::string const& parameter, unsigned int& counter,
                     unsigned int count) {
  // The counter runs on over both passes of a caller, and count includes the aliases, which never
  // arrive here. With three arguments, one of them an alias, the second parameter still sees 2 < 3
  // and gets a separator that nothing follows.
  list += parameter;
  if (++counter < count) list += ", ";
}

void DropTrailingSeparator(std::string& list) {
  // Removes the separator left behind when aliases were counted, so "int a, int b, " becomes "int
  // a, int b". A list without one, the empty list included, stays as it is.
  if (Utils::EndsWith(list, ", ")) list.resize(list.size() - 2);
}

// "cmd" built and filled, or nothing for a message without arguments.
void WriteFilledMessage(HeaderScript& script, RegistryKeyWrapper const& message,
                        RegistryKeyWrapper const& generationKey, int generation) {
  script.WriteLine("  G" + std::to_string(generation) + "::" + NameOf(message) + " cmd;");
  generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
    // An alias has no parameter of its own, so a setter line for it would name an undeclared
    // variable.
    if (TextOf(argument).empty()) return;
    std::string const name = NameOf(argument);
    // Values are set by name and in key order, so moving the parameters with defaults to the end
    // of the signature does not affect which argument receives which value.
    script.WriteLine("  cmd.Set" + name + "(" + DecapitalizeFirstLetter(name) + ");");
  });
}

}  // namespace

void ProtocolExporter::ExportWrappers(RegistryKeyWrapper const& protocol, int generation) {
  script.WriteLine("");
  script.WriteLine("BEGIN_WRAPPER()");
  // Must be undone after the loop, since the script keeps its indentation and the sections that
  // follow would be shifted.
  script.IncreaseIndentation(IndentStep);
  protocol.QuerySubKey("Messages").VisitChildren([&](RegistryKeyWrapper const& message) {
    message.VisitChildren([&](RegistryKeyWrapper const& generationKey) {
      if (GenerationOf(generationKey) == generation)
        ExportMessageSendWrapper(message, generationKey, generation);
    });
  });
  script.DecreaseIndentation(IndentStep);
  script.WriteLine("END_WRAPPER();");
  script.WriteLine("");
}

// The parameter documentation is written while the list is still being collected, so both come out
// in the same order and the documentation stands above the signature, which is written only once
// the list is complete.
void ProtocolExporter::ExportMessageSendWrapper(RegistryKeyWrapper const& message,
                                                RegistryKeyWrapper const& generationKey, int generation) {
  std::string const name = NameOf(message);
  if (Utils::EndsWith(name, "Answer")) return;
  std::string const documentation = DocumentationOf(message);
  if (!documentation.empty()) {
    script.WriteLine("/// <summary> ");
    WriteComment(script, "/// ", documentation);
    script.WriteLine("/// </summary>");
  }

  unsigned int const count = ChildCount(generationKey);
  unsigned int counter = 0;
  std::string list;
  // Parameters without a default first, then those with one, each group in key order. A byte
  // vector takes no default value, so it stands with the first: behind a parameter with a
  // default, one without would not compile.
  auto const defaulted = [](RegistryKeyWrapper const& argument, std::string const& type) {
    return argument->IsSubKeyExists("Default") && type != "ByteVector";
  };
  // C++ wants parameters with defaults last, hence two passes over the same arguments. With A and
  // C defaulted and B not, the method takes B, A, C.
  generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
    std::string const type = UpdateArgumentType(TextOf(argument));
    if (type.empty() || defaulted(argument, type)) return;
    script.WriteLine(ParameterLine(argument));
    AppendParameter(list,
                    (ClientPassesByReference(type) ? "const " + type + " &" : type) + " " +
                        DecapitalizeFirstLetter(NameOf(argument)),
                    counter, count);
  });
  generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
    std::string const type = UpdateArgumentType(TextOf(argument));
    if (type.empty() || !defaulted(argument, type)) return;
    script.WriteLine(ParameterLine(argument));
    // A parameter with a default is taken by value here, even a string; ClientPassesByReference is
    // asked only in the first pass.
    AppendParameter(
        list,
        type + " " + DecapitalizeFirstLetter(NameOf(argument)) +
            ParameterDefault(type, argument.GetSubKeyValue<std::string>("Default"), type == "string"),
        counter, count);
  });
  DropTrailingSeparator(list);

  script.WriteLine("void " + name + "(" + list + ") const");
  script.WriteLine("{");
  std::string const g = std::to_string(generation);
  // Without arguments there is no message object to fill, and the bare code is sent as an event.
  // Generation 1 uses the short call; a later one also passes its number, as in G2::Codes::Stop,
  // 2.
  if (count != 0) {
    WriteFilledMessage(script, message, generationKey, generation);
    script.WriteLine("  m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);");
  } else if (generation == 1) {
    script.WriteLine("  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::" + name + ");");
  } else {
    script.WriteLine("  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G" + g + "::Codes::" + name +
                     ", " + g + "); ");
  }
  script.WriteLine("}");
  script.WriteLine("");
}

void ProtocolExporter::ExportImplementations(RegistryKeyWrapper const& protocol, int generation) {
  script.WriteLine("BEGIN_IMPLEMENTATION()");
  script.IncreaseIndentation(IndentStep);
  protocol.QuerySubKey("Messages").VisitChildren([&](RegistryKeyWrapper const& message) {
    message.VisitChildren([&](RegistryKeyWrapper const& generationKey) {
      if (GenerationOf(generationKey) != generation) return;
      std::string const name = NameOf(message);
      unsigned int const count = ChildCount(generationKey);
      unsigned int counter = 0;
      std::string list;
      // Collected instead of written at once, because the same parameter lines are needed twice,
      // above the Send method and above the Raise method.
      std::string documentation;
      // Both passes document every argument, aliases too; only typed ones become parameters.
      // A byte vector takes no default value and stands with the parameters without one.
      for (bool withDefault : {false, true}) {
        generationKey.VisitChildren([&](RegistryKeyWrapper const& argument) {
          bool const defaulted = argument->IsSubKeyExists("Default") &&
                                 ServerParameterType(TextOf(argument)) != "const ByteVector &";
          if (defaulted != withDefault) return;
          documentation += ParameterLine(argument) + "\n";
          std::string const written = TextOf(argument);
          if (written.empty()) return;
          std::string const type = ServerParameterType(written);
          std::string parameter = type + " " + DecapitalizeFirstLetter(NameOf(argument));
          if (withDefault)
            parameter += ParameterDefault(type, argument.GetSubKeyValue<std::string>("Default"),
                                          type == "const string &");
          AppendParameter(list, parameter, counter, count);
        });
      }
      DropTrailingSeparator(list);

      std::string const g = std::to_string(generation);
      // Zero stands for no priority, so a message that states 0 gets the same calls as one without
      // the key.
      int const priority = message->IsSubKeyExists("Priority") ? message.GetSubKeyValue<int>("Priority") : 0;
      for (bool toTarget : {true, false}) {
        std::string const destination = toTarget ? "target" : "m_sModuleId.c_str()";
        script.WriteLine("/// <summary> ");
        script.WriteLine(Utf8(u8"/// Отправка события ") + name +
                         (toTarget ? Utf8(u8" по адресу") : Utf8(u8" самому себе")));
        script.WriteLine("/// </summary>");
        // Split back into lines so that each goes through WriteLine on its own, including the
        // continuation lines that ParameterLine put inside one text.
        for (std::string const& line : Utils::Split(documentation, '\n')) script.WriteLine(line);
        if (toTarget)
          script.WriteLine("void Send" + name + "(address target" + (list.empty() ? "" : ", " + list) + ")");
        else
          script.WriteLine("void Raise" + name + "(" + list + ")");
        script.WriteLine("{");
        // Left open on purpose: the event branches below add their further arguments and the
        // closing parenthesis. The branch with arguments does not use it.
        std::string const event =
            "  m_RequestDispatcher->SendEvent(" + destination + ", G" + g + "::Codes::" + name;
        // A message with arguments needs no priority in the call, since its InitializeMessage
        // already sets it.
        if (count != 0) {
          WriteFilledMessage(script, message, generationKey, generation);
          script.WriteLine("  m_RequestDispatcher->SendMessage(" + destination + ", cmd);");
        } else if (priority != 0) {
          // The priority comes after the generation, so the generation has to be written even when
          // it is 1: priority 5 gives G1::Codes::Stop, 1, 5.
          script.WriteLine(event + ", " + g + ", " + std::to_string(priority) + "); ");
        } else if (generation == 1) {
          script.WriteLine(event + ");");
        } else {
          script.WriteLine(event + ", " + g + "); ");
        }
        script.WriteLine("}");
      }
      script.WriteLine("");
    });
  });
  script.DecreaseIndentation(IndentStep);
  script.WriteLine("END_IMPLEMENTATION();");
  script.WriteLine("");
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
