// The client Wrapper and the server Implementation sections, byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "kernel/core/utils.h"
#include "modules/protocolgenerator/tests/descriptionfixture.h"
#include "modules/protocolgenerator/tests/messagefixture.h"
#include "modules/protocolgenerator/tests/sectiontesting.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {
namespace {

using Testing::Expected;
using Testing::ProtocolOf;
using Testing::Written;

// Selects the writer that SectionOfMessage runs: Client leads to ExportWrappers, Server to
// ExportImplementations. The short cases below go through ExpectPieces, which has a small
// description built for each row, writes the chosen section from it and searches the result for
// the row's text. The tests on the shared description bypass these helpers and compare a complete
// section instead.
enum class Section { Client, Server };

// The section for a protocol whose one message (number 1) has the given name and the given
// lines under its key.
std::string SectionOfMessage(Section section, std::string const& name, std::string const& messageLines,
                             int generation = 1) {
  std::string lines;
  // Six blanks put the lines one level under the message, which stands at four. Generation keys
  // and a Priority line therefore start at the margin of a row's text, and arguments bring two
  // blanks of their own.
  for (std::string const& line : Utils::Split(messageLines, '\n')) lines += "      " + line + "\n";
  // The enumeration is there for the row whose default is TextFileOpenMode.Create, so that the
  // type it names is declared in the same description. The other rows simply carry it along, since
  // neither writer is asked for enumerations.
  RegistryKeyWrapper const protocol = ProtocolOf(
      "<root>: Kernel\\Protocols\nDemo : 9\n  Enumerations\n    TextFileOpenMode\n      1\n        Create\n"
      "  Messages\n    " +
      name + " : 1\n" + lines);
  // The lambda may capture the parameters and the local protocol by reference because Written
  // calls it before it returns. Written also makes a new exporter, so nothing of an earlier row
  // gets into this text.
  return Written([&](ProtocolExporter& e) {
    if (section == Section::Server)
      e.ExportImplementations(protocol, generation);
    else
      e.ExportWrappers(protocol, generation);
  });
}

// The rows fill this as an aggregate, by position, so the order of the fields is part of how the
// tables below are read.
struct PieceCase {
  char const* name;
  char const* message;  // the message's name
  char const* lines;    // the lines under the message key
  char8_t const* text;  // what must stand in the section
  // It has to stay the last field: a row can leave out trailing values alone, and those that do
  // are written for generation 1. Rows with a key 2 in their lines must give 2 here as well, or a
  // generation that their message lacks would be written.
  int generation = 1;   // the generation written
};

// Takes a half-open range of pointers, so that tables of different lengths can share it. A missing
// piece is reported with the row's name and the complete section, and the loop goes on to the next
// row.
void ExpectPieces(Section section, PieceCase const* begin, PieceCase const* end) {
  for (PieceCase const* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    std::string const text = SectionOfMessage(section, c->message, c->lines, c->generation);
    EXPECT_NE(text.find(reinterpret_cast<char const*>(c->text)), std::string::npos) << text;
  }
}

// CopyAnswer is absent from the client, and the alias Same appears neither as a parameter nor in
// the documentation. Close has no arguments and is sent as an event by its code, while Copy and
// Stat fill a message object first. A string with a default is taken by value here, and the dot in
// A.b becomes two colons, unlike in the message class, which keeps it. Documentation keeps its
// commas. Expected removes one line feed, so the section itself begins with an empty line.
TEST(WrapperSection, OneMethodPerRequestOfTheGeneration) {
  RegistryKeyWrapper const protocol = ProtocolOf(Testing::MessagesDescription);
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportWrappers(protocol, 1); }), Expected(u8R"(

BEGIN_WRAPPER()
  void Close() const
  {
    m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Close);
  }
  ~
  /// <summary> ~
  /// Copies a file
  /// </summary>
  /// <param name="data"></param>
  /// <param name="mode"></param>
  /// <param name="name">the name, in full</param>
  /// <param name="when"></param>
  void Copy(const ByteVector & data, Colors mode = (Colors)Colors::Green, string name = "A::b", timestamp_t when = std::chrono::system_clock::now()) const
  {
    G1::Copy cmd;
    cmd.SetData(data);
    cmd.SetMode(mode);
    cmd.SetName(name);
    cmd.SetWhen(when);
    m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
  }
  ~
  /// <param name="rights"></param>
  /// <param name="where">the place, exactly</param>
  void Stat(Access rights, Point where) const
  {
    G1::Stat cmd;
    cmd.SetRights(rights);
    cmd.SetWhere(where);
    m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
  }
  ~
END_WRAPPER();

)"));
}

// Parameters with a default move behind those without, as C++ demands: Path is written before
// OpenMode although it is described after it. Dots in a string default are replaced one by one, so
// C:.temp gives a colon followed by two more. Template gets a prefix because its lower-case form
// is a C++ keyword. An event of generation 2 passes that number as a further argument, which one
// of generation 1 leaves out.
TEST(WrapperSection, ParametersAndBodies) {
  PieceCase const cases[] = {
      {"AnswerSetIsARequest", "AnswerSet", "1\n", u8"  void AnswerSet() const\n"},
      {"EventOfGenerationTwo", "M", "2\n",
       u8"  m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::M, 2); \n", 2},
      {"AliasOnlyTakesNoParameter", "M", "1\n  A : \"\"\n    Alias : B\n",
       u8"  void M() const\n  {\n    G1::M cmd;\n    m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), "
       u8"cmd);\n  }\n"},
      {"ReferencesFirstDefaultsLater", "M",
       "1\n  OpenMode : TextFileOpenMode\n    Default : TextFileOpenMode.Create\n  Path : string\n",
       u8"  void M(const string & path, TextFileOpenMode openMode = "
       u8"(TextFileOpenMode)TextFileOpenMode::Create) const\n"},
      {"TemplateBecomesSTemplate", "M", "1\n  Template : string\n", u8"(const string & sTemplate) const\n"},
      {"StringDefaultDotsBecomeColons", "M", "1\n  Folder : string\n    Default : C:.temp\n",
       u8"(string folder = \"C:::temp\") const\n"},
      // A byte vector takes no default: among the parameters with one it would not compile.
      {"BytesWithDefaultStandWithTheParametersWithoutOne", "M",
       "1\n  Bytes : vector<byte>\n    Default : {}\n  Count : int\n    Default : 5\n  Name : string\n",
       u8"(const ByteVector & bytes, const string & name, int count = 5) const\n"},
      {"ListDefaultCastToItsGeneratedName", "M", "1\n  Names : list<string>\n    Default : {}\n",
       u8"(StringList names = (StringList){}) const\n"},
      {"TwoLineDocumentationContinuesAtTheMargin", "M", "1\n  X : int\n    | a\n    | b\n",
       u8"  /// <param name=\"x\">a\n///b</param>\n"},
  };
  // A search can show that a piece is there but not that a method is missing, which is why MAnswer
  // is compared as a whole section after the table.
  ExpectPieces(Section::Client, std::begin(cases), std::end(cases));
  // An answer is the server's to send: the client has no method for it.
  EXPECT_EQ(SectionOfMessage(Section::Client, "MAnswer", "1\n"),
            Expected(u8"\n\nBEGIN_WRAPPER()\nEND_WRAPPER();\n\n"));
}

// Here answers are included, and a message gets two methods: Send takes the target address as its
// first parameter, Raise uses the module's own id. The alias Same is documented although it is no
// parameter. In CopyAnswer the parameter value precedes result, which has a default, but the
// setters keep the description's order, Result and then Value. Its priority 4 does not show in
// these bodies, because the message class sets it in InitializeMessage.
TEST(ImplementationSection, SendAndRaiseForEveryMessageOfTheGeneration) {
  RegistryKeyWrapper const protocol = ProtocolOf(Testing::MessagesDescription);
  EXPECT_EQ(Written([&](ProtocolExporter& e) { e.ExportImplementations(protocol, 1); }), Expected(u8R"(
BEGIN_IMPLEMENTATION()
  /// <summary> ~
  /// Отправка события Close по адресу
  /// </summary>
  void SendClose(address target)
  {
    m_RequestDispatcher->SendEvent(target, G1::Codes::Close);
  }
  /// <summary> ~
  /// Отправка события Close самому себе
  /// </summary>
  void RaiseClose()
  {
    m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::Close);
  }
  ~
  /// <summary> ~
  /// Отправка события Copy по адресу
  /// </summary>
  /// <param name="data"></param>
  /// <param name="same"></param>
  /// <param name="mode"></param>
  /// <param name="name">the name, in full</param>
  /// <param name="when"></param>
  void SendCopy(address target, const ByteVector & data, Colors mode = (Colors)Colors::Green, const string & name = "A::b", timestamp_t when = std::chrono::system_clock::now())
  {
    G1::Copy cmd;
    cmd.SetData(data);
    cmd.SetMode(mode);
    cmd.SetName(name);
    cmd.SetWhen(when);
    m_RequestDispatcher->SendMessage(target, cmd);
  }
  /// <summary> ~
  /// Отправка события Copy самому себе
  /// </summary>
  /// <param name="data"></param>
  /// <param name="same"></param>
  /// <param name="mode"></param>
  /// <param name="name">the name, in full</param>
  /// <param name="when"></param>
  void RaiseCopy(const ByteVector & data, Colors mode = (Colors)Colors::Green, const string & name = "A::b", timestamp_t when = std::chrono::system_clock::now())
  {
    G1::Copy cmd;
    cmd.SetData(data);
    cmd.SetMode(mode);
    cmd.SetName(name);
    cmd.SetWhen(when);
    m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
  }
  ~
  /// <summary> ~
  /// Отправка события CopyAnswer по адресу
  /// </summary>
  /// <param name="value"></param>
  /// <param name="result"></param>
  void SendCopyAnswer(address target, variant value, bool result = true)
  {
    G1::CopyAnswer cmd;
    cmd.SetResult(result);
    cmd.SetValue(value);
    m_RequestDispatcher->SendMessage(target, cmd);
  }
  /// <summary> ~
  /// Отправка события CopyAnswer самому себе
  /// </summary>
  /// <param name="value"></param>
  /// <param name="result"></param>
  void RaiseCopyAnswer(variant value, bool result = true)
  {
    G1::CopyAnswer cmd;
    cmd.SetResult(result);
    cmd.SetValue(value);
    m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
  }
  ~
  /// <summary> ~
  /// Отправка события Stat по адресу
  /// </summary>
  /// <param name="rights"></param>
  /// <param name="where">the place, exactly</param>
  void SendStat(address target, Access rights, Point where)
  {
    G1::Stat cmd;
    cmd.SetRights(rights);
    cmd.SetWhere(where);
    m_RequestDispatcher->SendMessage(target, cmd);
  }
  /// <summary> ~
  /// Отправка события Stat самому себе
  /// </summary>
  /// <param name="rights"></param>
  /// <param name="where">the place, exactly</param>
  void RaiseStat(Access rights, Point where)
  {
    G1::Stat cmd;
    cmd.SetRights(rights);
    cmd.SetWhere(where);
    m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
  }
  ~
END_IMPLEMENTATION();

)"));
}

// An event has no message object to carry its priority, so the call passes it after the
// generation: 2 and then 5. A message whose sole argument is an alias still counts as having
// arguments and is sent as an object, though its methods take no value for it. Lists and sets of
// int keep the description's spelling and go by value, while list of string becomes a constant
// reference to StringList. The second documentation line is indented here, whereas the client
// starts it at the margin.
TEST(ImplementationSection, ParametersAndBodies) {
  PieceCase const cases[] = {
      {"EventWithPriorityOfGenerationTwo", "M", "Priority : 5\n2\n",
       u8"  void SendM(address target)\n  {\n    m_RequestDispatcher->SendEvent(target, G2::Codes::M, 2, 5); "
       u8"\n  }\n",
       2},
      {"RaisedEventWithPriority", "M", "Priority : 5\n2\n",
       u8"  void RaiseM()\n  {\n    m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G2::Codes::M, 2, 5); "
       u8"\n  }\n",
       2},
      {"EventOfGenerationTwo", "M", "2\n",
       u8"    m_RequestDispatcher->SendEvent(target, G2::Codes::M, 2); \n", 2},
      {"EventOfGenerationOne", "M", "1\n", u8"    m_RequestDispatcher->SendEvent(target, G1::Codes::M);\n"},
      {"AnswerGetsBoth", "MAnswer", "1\n", u8"  void SendMAnswer(address target)\n"},
      {"AliasOnlyIsDocumentedButNoParameter", "M", "1\n  A : \"\"\n    Alias : B\n",
       u8"  /// <param name=\"a\"></param>\n  void SendM(address target)\n  {\n    G1::M cmd;\n"
       u8"    m_RequestDispatcher->SendMessage(target, cmd);\n  }\n"},
      {"ListsOfIntsAsWritten", "M", "1\n  A : list<int>\n  B : set<int>\n  C : list<string>\n",
       u8"(address target, list<int> a, set<int> b, const StringList & c)\n"},
      {"StringDefaultIsAConstantReference", "M", "1\n  Name : string\n    Default : abc\n",
       u8"(address target, const string & name = \"abc\")\n"},
      {"StringDefaultDotsBecomeColons", "M", "1\n  Name : string\n    Default : a.b\n",
       u8"name = \"a::b\")\n"},
      {"EachDocumentationLineItsOwn", "M", "1\n  X : int\n    | a\n    | b\n",
       u8"  /// <param name=\"x\">a\n  ///b</param>\n  void SendM(address target, int x)\n"},
  };
  ExpectPieces(Section::Server, std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
