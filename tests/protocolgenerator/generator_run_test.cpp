// The protocol header generator end to end: the console host runs it on small descriptions,
// and what it shows, the exit code it leaves and the headers it writes are compared whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "kernel/core/codepage.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykeywrapper.h"
#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/tests/renderedheader.h"
#include "testing/hostoutput.h"
#include "testing/namedpipe.h"
#include "tests/protocolgenerator/generatorrun.h"

namespace {

namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;
using namespace HostOutput;
using GeneratorRun::OutputFolder;
namespace Gen = Corvantis::Framework::Kernel::ProtocolGenerator;
namespace Kernel = Corvantis::Framework::Kernel;

// What the console module shows for the generator: action lines closed with their mark,
// plain lines and FAIL headers.
namespace Shown {
using namespace ConsoleModule;
std::string Ok(std::string const& action) {
  return Action("[GENERATOR] " + action, true);
}
std::string Failed(std::string const& action) {
  return Action("[GENERATOR] " + action, false);
}
std::string Line(std::string const& text) {
  return text + "\n";
}
std::string FailHeader(std::string const& text) {
  return BrightRed + "[FAIL] " + text + "\n" + Normal;
}
std::string ExitCode(int code) {
  return HostOutput::Line(
      Red, "FATAL",
      "Module N (Corvantis.Framework.Kernel.ProtocolGenerator) set the exit code " + std::to_string(code));
}
std::string const OptionsRead = Ok("Анализ параметров командной строки");
std::string const Parsed = Ok("Parsing TreeText format");
// One protocol exported and saved.
std::string Exported(std::string const& dotted) {
  return Line("Переход к следующему протоколу") + Line("Экспорт протокола") + Line("Экспорт " + dotted) +
         Line("Закрытие файла") + Line("Файл сохранен");
}
std::string const AllExported = Line("Переход к следующему протоколу") + Line("Экспорт протокола");
std::string const FormatFault = "Ошибка формата файла протокола. ";
}  // namespace Shown

std::string Fixture(char const* name) {
  return std::string(E2E_SOURCE_DIR) + "/fixtures/" + name;
}

std::string Loading(char const* name) {
  return "Loading: " + Fixture(name);
}

// Time stamps become "[TS]", the generator's address in the host's line "N".
std::string Normalised(std::string const& text) {
  static std::regex const address(R"(Module [0-9]+ )");
  return std::regex_replace(WithoutTimeStamps(text), address, "Module N ");
}

std::string FileText(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The header of the protocol named in the description file, as the generator's own sections
// render it: the run must have written exactly these bytes through the text-file I/O module.
std::string Rendered(char const* fixture, char const* protocol, char const* dotted) {
  Kernel::SmartPointer<Kernel::TreeTextDataSource> source;
  source.Attach(new Kernel::TreeTextDataSource(FileText(Fixture(fixture))));
  Kernel::SmartPointer<Kernel::IEnumeration<Kernel::IRegistryHive*>> hives;
  hives.Attach(source->Load());
  for (int i = 0; i < hives->GetCount(); ++i) {
    Kernel::SmartPointer<Kernel::IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    if (std::string(hive->GetRoot()) != "Kernel\\Protocols") continue;
    Kernel::RegistryKeyWrapper const protocols = Kernel::RegistryKeyWrapper::Adopt(hive->GetData());
    Gen::ProtocolExporter exporter;
    exporter.ExportHeader(protocols.QuerySubKey(protocol), dotted);
    return Gen::Testing::Render(exporter.Script());
  }
  return "<no protocols hive>";
}

struct RunCase {
  char const* name;
  char const* fixture;  // the description file; null: the option protocol is not given
  bool withOut;         // the option out names the test's folder
  int exitStatus;
  std::string shown;                 // what the run prints, after normalising
  std::vector<std::string> headers;  // the files it leaves in the folder
};

void PrintTo(RunCase const& c, std::ostream* os) {
  *os << c.name;
}

class Generator : public testing::TestWithParam<RunCase> {};

TEST_P(Generator, ShowsItsProgressLeavesItsExitCodeAndWritesItsHeaders) {
  RunCase const& c = GetParam();
  OutputFolder folder(c.name);
  std::vector<std::string> options;
  if (c.fixture) options.insert(options.end(), {"-protocol", Fixture(c.fixture)});
  if (c.withOut) options.insert(options.end(), {"-out", folder.Path()});
  ProgramRun const run = GeneratorRun::Run(options);
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  EXPECT_EQ(Normalised(run.out), c.shown);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.Files(), c.headers);
  if (c.headers.empty()) return;
  ProgramRun const compiled = GeneratorRun::CompileHeaders(folder.Path(), folder.Files());
  EXPECT_EQ(compiled.exitStatus, 0) << compiled.err;
}

using namespace Shown;

INSTANTIATE_TEST_SUITE_P(
    Runs, Generator,
    testing::Values(
        // The first hive is no protocols hive; the second protocol's namespace is written with
        // "::" and corrected.
        RunCase{"TwoProtocolsTwoHeaders",
                "TwoProtocols.ytx",
                true,
                0,
                OptionsRead + Ok(Loading("TwoProtocols.ytx")) + Parsed + Line("Блоков 2") +
                    Failed("Анализ блока 0") + Ok("Анализ блока 1") + Exported("Demo.First") +
                    Line("Переход к следующему протоколу") + Line("Экспорт протокола") +
                    FailHeader(
                        "Была автоматически исправлена ошибка в пространстве имен протокола: Demo::Second") +
                    Line("Экспорт Demo.Second") + Line("Закрытие файла") + Line("Файл сохранен") +
                    AllExported,
                {"Demo.First.h", "Demo.Second.h"}},
        RunCase{"NoProtocolsNoHeaderAndNoExitCode",
                "NoProtocols.ytx",
                true,
                0,
                OptionsRead + Ok(Loading("NoProtocols.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + AllExported,
                {}},
        RunCase{"ProtocolOptionMissing",
                nullptr,
                true,
                2,
                Failed("Анализ параметров командной строки") +
                    FailHeader("Не задан файл описания протоколов: укажите параметр -protocol <файл.ytx>") +
                    ExitCode(2),
                {}},
        // Without a folder the headers would land in the root of the file system.
        RunCase{"OutOptionMissing",
                "TwoProtocols.ytx",
                false,
                2,
                OptionsRead + FailHeader("Не задана папка для заголовков: укажите параметр -out <папка>") +
                    ExitCode(2),
                {}},
        RunCase{"DescriptionFileMissing",
                "Missing.ytx",
                true,
                3,
                OptionsRead + Failed(Loading("Missing.ytx")) +
                    FailHeader("Загрузить указанный файл не удалось!") + ExitCode(3),
                {}},
        // A folder is no file that can be read.
        RunCase{"DescriptionIsAFolder",
                ".",
                true,
                3,
                OptionsRead + Failed(Loading(".")) + FailHeader("Загрузить указанный файл не удалось!") +
                    ExitCode(3),
                {}},
        RunCase{"DescriptionFileEmpty",
                "Empty.ytx",
                true,
                4,
                OptionsRead + Failed(Loading("Empty.ytx")) + FailHeader("Ошибка формата входного файла") +
                    ExitCode(4),
                {}},
        // The parser's own message says what is wrong.
        RunCase{"TreeTextSyntaxError",
                "SyntaxError.ytx",
                true,
                4,
                OptionsRead + Ok(Loading("SyntaxError.ytx")) + Failed("Parsing TreeText format") +
                    FailHeader(FormatFault + "Конвертация отменена. Ключ Ping дублируется в источнике!") +
                    ExitCode(4),
                {}},
        RunCase{"HiveWithASlashIsNoProtocolsHive",
                "SlashedHive.ytx",
                true,
                4,
                OptionsRead + Ok(Loading("SlashedHive.ytx")) + Parsed + Line("Блоков 1") +
                    Failed("Анализ блока 0") + Failed("Анализ результатов") +
                    FailHeader(FormatFault + "Конвертация отменена.") + ExitCode(4),
                {}},
        // The first protocol is written; the third never is.
        RunCase{"SecondProtocolWithoutNamespace",
                "SecondWithoutNamespace.ytx",
                true,
                4,
                OptionsRead + Ok(Loading("SecondWithoutNamespace.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Exported("Demo.A") + Line("Переход к следующему протоколу") +
                    Line("Экспорт протокола") +
                    FailHeader(FormatFault + "Не задано пространство имен в ключе Namespace!") + ExitCode(4),
                {"Demo.A.h"}},
        // Each gets its frame and its types; the message sections hold their first lines only.
        RunCase{"ProtocolsWithoutMessages",
                "NoMessages.ytx",
                true,
                0,
                OptionsRead + Ok(Loading("NoMessages.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Exported("Demo.Mute") + Exported("Demo.Quiet") +
                    Exported("Demo.Still") + AllExported,
                {"Demo.Mute.h", "Demo.Quiet.h", "Demo.Still.h"}},
        // Found before any header is written: the second would overwrite the first.
        RunCase{"TwoProtocolsOneNamespace",
                "SameNamespace.ytx",
                true,
                4,
                OptionsRead + Ok(Loading("SameNamespace.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") +
                    FailHeader(
                        FormatFault +
                        "Протоколы Demo.One и Demo.Two имеют одно пространство имен Demo.Same, и заголовок "
                        "Demo.Same.h был бы записан дважды.") +
                    ExitCode(4),
                {}},
        RunCase{"AliasNamingNoArgument",
                "AliasOfNothing.ytx",
                true,
                4,
                OptionsRead + Ok(Loading("AliasOfNothing.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Line("Переход к следующему протоколу") +
                    Line("Экспорт протокола") + Line("Экспорт Demo.Alias") +
                    FailHeader(
                        FormatFault +
                        "Ключ Alias аргумента Title сообщения Rename называет Caption, а аргумента с таким "
                        "именем и типом в поколении 1 нет.") +
                    ExitCode(4),
                {}},
        // The header would declare the client class twice.
        RunCase{"MessageNamedAsTheClientClass",
                "NameOfTheFrame.ytx",
                true,
                4,
                OptionsRead + Ok(Loading("NameOfTheFrame.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Line("Переход к следующему протоколу") +
                    Line("Экспорт протокола") + Line("Экспорт Demo.Frame") +
                    FailHeader(FormatFault + "Имя Wrapper занято сгенерированным кодом заголовка.") +
                    ExitCode(4),
                {}},
        RunCase{"MessageNameThatIsNoCppName",
                "NameThatIsNoCpp.ytx",
                true,
                4,
                OptionsRead + Ok(Loading("NameThatIsNoCpp.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Line("Переход к следующему протоколу") +
                    Line("Экспорт протокола") + Line("Экспорт Demo.Names") +
                    FailHeader(FormatFault + "Имя сообщения Get-Value не является допустимым именем C++.") +
                    ExitCode(4),
                {}},
        // Several lines, carriage returns, backslashes at line ends, quotes and comment
        // markers in documentation texts: the header still compiles.
        RunCase{"DocumentationThatWouldEndItsComments",
                "Documentation.ytx",
                true,
                0,
                OptionsRead + Ok(Loading("Documentation.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Exported("Demo.Notes") + AllExported,
                {"Demo.Notes.h"}},
        // Every type a message carries and a field holds, with every kind of default.
        RunCase{"EveryTypeAndDefault",
                "EveryType.ytx",
                true,
                0,
                OptionsRead + Ok(Loading("EveryType.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Exported("Demo.Types") + AllExported,
                {"Demo.Types.h"}},
        RunCase{"Windows1251Description",
                "Windows1251.ytx",
                true,
                0,
                OptionsRead + Ok(Loading("Windows1251.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Exported("Demo.GreetingCp1251") + AllExported,
                {"Demo.GreetingCp1251.h"}},
        RunCase{"Utf8Description",
                "Utf8.ytx",
                true,
                0,
                OptionsRead + Ok(Loading("Utf8.ytx")) + Parsed + Line("Блоков 1") + Ok("Анализ блока 0") +
                    Exported("Demo.GreetingUtf8") + AllExported,
                {"Demo.GreetingUtf8.h"}},
        RunCase{"ArgumentOfAnUnknownType",
                "UnknownType.ytx",
                true,
                4,
                OptionsRead + Ok(Loading("UnknownType.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Line("Переход к следующему протоколу") +
                    Line("Экспорт протокола") + Line("Экспорт Demo.Odd") +
                    FailHeader(FormatFault + "Неизвестный тип integer аргумента Count сообщения Ping.") +
                    ExitCode(4),
                {}},
        // Two codes of one number compile: the header is written.
        RunCase{"TwoMessagesWithOneCode",
                "OneCodeTwice.ytx",
                true,
                0,
                OptionsRead + Ok(Loading("OneCodeTwice.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Exported("Demo.Twice") + AllExported,
                {"Demo.Twice.h"}},
        // The namespace names the file: one that is no C++ name would lead outside the folder.
        RunCase{"NamespaceThatIsAPath",
                "PathInNamespace.ytx",
                true,
                4,
                OptionsRead + Ok(Loading("PathInNamespace.ytx")) + Parsed + Line("Блоков 1") +
                    Ok("Анализ блока 0") + Line("Переход к следующему протоколу") +
                    Line("Экспорт протокола") + Line("Экспорт x/../../tmp/y") +
                    FailHeader(FormatFault + "Пространство имен x/../../tmp/y не является именем C++.") +
                    ExitCode(4),
                {}}),
    [](testing::TestParamInfo<RunCase> const& info) { return std::string(info.param.name); });

TEST(GeneratorHeaders, AreTheBytesItsSectionsRender) {
  OutputFolder folder("Headers");
  ProgramRun const run = GeneratorRun::Run({"-protocol", Fixture("TwoProtocols.ytx"), "-out", folder.Path()});
  ASSERT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(FileText(folder.Path() + "/Demo.First.h"),
            Rendered("TwoProtocols.ytx", "Demo.First", "Demo.First"));
  EXPECT_EQ(FileText(folder.Path() + "/Demo.Second.h"),
            Rendered("TwoProtocols.ytx", "Demo.Second", "Demo.Second"));
}

// The header is UTF-8 whichever code page the description uses: a Windows-1251 description
// and the same description in UTF-8 give one header (whose string literal the system's
// execution character set turns back into the Windows-1251 bytes).
TEST(GeneratorHeaders, AreUtf8WhateverTheDescriptionsCodePage) {
  OutputFolder folder("CodePages");
  for (char const* description : {"Windows1251.ytx", "Utf8.ytx"}) {
    ProgramRun const run = GeneratorRun::Run({"-protocol", Fixture(description), "-out", folder.Path()});
    ASSERT_EQ(run.exitStatus, 0) << run.out;
  }
  std::string const fromWindows1251 = FileText(folder.Path() + "/Demo.GreetingCp1251.h");
  std::string const fromUtf8 = FileText(folder.Path() + "/Demo.GreetingUtf8.h");
  EXPECT_EQ(std::regex_replace(fromWindows1251, std::regex("GreetingCp1251"), "GreetingUtf8"), fromUtf8);
  EXPECT_TRUE(Kernel::CodePage::IsUtf8(fromUtf8));
  std::string const literal = reinterpret_cast<char const*>(u8"    SetText(\"Привет, мир\");\n");
  EXPECT_NE(fromUtf8.find(literal), std::string::npos) << fromUtf8;
  EXPECT_NE(fromUtf8.find(reinterpret_cast<char const*>(u8"// Приветствие\n")), std::string::npos)
      << fromUtf8;
}

// The description's path is shown as it is, format directives included.
TEST(GeneratorHeaders, APathWithPercentSignsIsShownUnchanged) {
  OutputFolder folder("Percent");
  std::string const description = folder.Path() + "/100%s%d%n.ytx";
  std::filesystem::copy_file(Fixture("NoProtocols.ytx"), description);
  ProgramRun const run = GeneratorRun::Run({"-protocol", description, "-out", folder.Path()});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find(Ok("Loading: " + description)), std::string::npos) << run.out;
}

// A description that is a named pipe nobody writes to is refused at once as unreadable.
TEST(GeneratorHeaders, ADescriptionThatIsANamedPipeIsNotRead) {
  OutputFolder folder("Pipe");
  Corvantis::Framework::Kernel::Testing::NamedPipe const pipe(folder.Path() + "/pipe.ytx");
  ProgramRun const run = GeneratorRun::Run({"-protocol", pipe.Path(), "-out", folder.Path()});
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_NE(Normalised(run.out).find(FailHeader("Загрузить указанный файл не удалось!") + ExitCode(3)),
            std::string::npos)
      << run.out;
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"pipe.ytx"});
}

// Descriptions at the edges of what compiles: those the Parts allow are written and their
// headers compile, in the standard and the GNU mode; a name that the compiler reserves or
// predefines as a macro, or that a header the generated one includes defines as a macro, a name
// the generated code uses, a namespace of no part, and a number that is no whole number or
// does not fit its field end the run with exit code 4 and a text that names the key.
struct EdgeCase {
  char const* name;
  std::string protocol;     // below "<root>: Kernel\Protocols"
  std::string fault;        // a part of the FAIL header; empty when the header is written
  std::string checks = "";  // what must compile behind the headers written
};

void PrintTo(EdgeCase const& c, std::ostream* os) {
  *os << c.name;
}

class GeneratorEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(GeneratorEdges, WriteHeadersThatCompileOrRefuseNamingTheKey) {
  EdgeCase const& c = GetParam();
  OutputFolder folder(c.name);
  std::string const description = folder.Path() + ".ytx";
  std::ofstream(description, std::ios::binary) << "<root>: Kernel\\Protocols\n" << c.protocol;
  ProgramRun const run = GeneratorRun::Run({"-protocol", description, "-out", folder.Path()});
  std::filesystem::remove(description);
  if (!c.fault.empty()) {
    EXPECT_EQ(run.exitStatus, 4) << run.out;
    EXPECT_NE(run.out.find("[FAIL] " + FormatFault + c.fault), std::string::npos) << run.out;
    EXPECT_EQ(folder.Files(), std::vector<std::string>{});
    return;
  }
  ASSERT_EQ(run.exitStatus, 0) << run.out;
  ProgramRun const compiled = GeneratorRun::CompileHeaders(folder.Path(), folder.Files(), c.checks);
  EXPECT_EQ(compiled.exitStatus, 0) << compiled.err;
}

// The lines of count flags F01, F02, ... that take their bits by position.
std::string FlagLines(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i)
    lines += std::string("        F") + (i < 10 ? "0" : "") + std::to_string(i) + "\n";
  return lines;
}

// A protocol Demo.<name> with the lines given below its key.
std::string Edge(std::string const& lines, std::string const& number = "70",
                 std::string const& name = "Edge") {
  return "Demo." + name + " : " + number + "\n  Namespace : \"Demo." + name + "\"\n  Generations : {1}\n" +
         lines;
}

// Messages named after framework types and macros, in a protocol that uses none of those types,
// and an argument named EOF.
std::vector<std::string> TakenNames() {
  std::vector<std::string> names = {"stdin",   "ByteVector", "IMessage", "IVariant",
                                    "Variant", "StringList", "std",      "size_t"};
#ifndef __i386__
  names.push_back("i386");
#endif
  return names;
}

std::string TakenNamesMessages() {
  std::string lines = "  Messages\n    Ping : 1\n      1\n        EOF : int\n        On : bool\n";
  int number = 1;
  for (std::string const& name : TakenNames())
    lines += "    " + name + " : " + std::to_string(++number) + "\n      1\n        Count : int\n";
  return lines;
}

std::string TakenNamesChecks() {
  std::string checks =
      "#include <type_traits>\n"
      "namespace Taken = Demo::Edge::Protocol::G1;\n"
      "static_assert(std::is_same_v<decltype(&Taken::Ping::SetEOF), void (Taken::Ping::*)(int const&)>);\n"
      "static_assert(std::is_same_v<decltype(&Taken::Ping::GetEOF), int (Taken::Ping::*)() const>);\n"
      "static_assert(std::is_same_v<Corvantis::Framework::Kernel::ByteVector, std::vector<unsigned "
      "char>>);\n";
  int number = 1;
  for (std::string const& name : TakenNames()) {
    std::string const code = std::to_string((70 << 16) | ++number);
    checks += "static_assert(Taken::Codes::" + name + " == " + code + ");\n";
    checks += "static_assert(std::is_base_of_v<Corvantis::Framework::Kernel::MessageWrapper, Taken::" + name +
              ">);\n";
    checks += "static_assert(std::is_same_v<decltype(&Taken::Wrapper::" + name +
              "), void (Taken::Wrapper::*)(int) const>);\n";
  }
  return checks;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, GeneratorEdges,
    testing::Values(
        // Each protocol its own header, all compiled together: a generation 0, a message
        // numbered 0, "{}" for an int, and names beside the macros.
        EdgeCase{"WhatThePartsAllow",
                 "Demo.GenerationZero : 70\n  Namespace : \"Demo.GenerationZero\"\n  Generations : {0, 1}\n"
                 "  Messages\n    Ping : 1\n      0\n      1\n        Count : int\n" +
                     Edge("  Messages\n    Ping : 0\n      1\n        Count : int\n", "71", "MessageZero") +
                     Edge("  Messages\n    Ping : 1\n      1\n        Count : int\n          Default : {}\n",
                          "72", "EmptyDefault") +
                     Edge("  Enumerations\n    Ends\n      1\n        Eof\n        Null\n  Messages\n    "
                          "Errno : 1\n"
                          "      1\n        IntMax : int\n",
                          "73", "BesideTheMacros") +
                     // Empty parts of a namespace open no namespace: Demo::Doubled.
                     "Demo.Doubled : 74\n  Namespace : \"Demo..Doubled.\"\n  Generations : {1}\n",
                 ""},
        // Macros of the headers the generated header includes; the unit tests of the check hold
        // the other names and numbers.
        EdgeCase{"EnumerationValueEOF", Edge("  Enumerations\n    Ends\n      1\n        EOF\n"),
                 "Имя значения EOF перечисления Ends совпадает с именем макроса, который компилятор видит в "
                 "сгенерированном заголовке: переименуйте его."},
        // An argument's name stands in the header only as its parameter's and pasted into its
        // accessors, which no macro replaces.
        EdgeCase{"ArgumentErrno", Edge("  Messages\n    Ping : 1\n      1\n        errno : int\n"),
                 "Аргумент errno сообщения Ping дает параметр errno: имя errno совпадает с именем макроса"},
        // What the compiler reserves, its built-in macros among them, and what it predefines in
        // the GNU mode.
        EdgeCase{"ArgumentLine", Edge("  Messages\n    Ping : 1\n      1\n        __LINE__ : int\n"),
                 "Имя аргумента __LINE__ сообщения Ping дает имя Set__LINE__, которое зарезервировано за "
                 "компилятором (два подчеркивания подряд или подчеркивание и заглавная буква в начале): "
                 "переименуйте его."},
        EdgeCase{"MessageFile", Edge("  Messages\n    __FILE__ : 1\n"),
                 "Имя сообщения __FILE__ зарезервировано"},
        EdgeCase{
            "NamespacePartFile", "Demo.Edge : 70\n  Namespace : \"Demo.__FILE__\"\n",
            "Пространство имен Demo.__FILE__ не является именем C++: имя его части __FILE__ зарезервировано"},
        EdgeCase{"ArgumentLinux", Edge("  Messages\n    Ping : 1\n      1\n        linux : int\n"),
                 "Аргумент linux сообщения Ping дает параметр linux: имя linux совпадает с именем макроса"},
        // Names of the framework's types and of macros that the header takes: a macro that stands
        // for its own name (stdin) or that the compiler does not predefine (i386 on any but a
        // 32-bit x86 one) replaces nothing; a framework's type is hidden only for a line that
        // uses it, and none does here; an argument's name is pasted behind Set and Get. Each
        // name is that of what it names: its message class, code and client method, and EOF's
        // accessors.
        EdgeCase{"NamesTheHeaderTakes", Edge(TakenNamesMessages()), "", TakenNamesChecks()},
        EdgeCase{"MessageByteVectorBesideAByteVector",
                 Edge("  Messages\n    ByteVector : 1\n      1\n    Carry : 2\n      1\n"
                      "        Data : vector<byte>\n"),
                 "Имя ByteVector сообщения скрыло бы в поколении 1 одноименное имя каркаса, которое "
                 "использует аргумент Data сообщения Carry: переименуйте сообщение."},
        EdgeCase{"NamespacePartUnix", "Demo.Edge : 70\n  Namespace : \"unix.Edge\"\n",
                 "Пространство имен unix.Edge не является именем C++: имя его части unix совпадает"},
        // The 32nd flag by its position is the highest bit; with it, every int is a combination.
        EdgeCase{
            "ThirtyTwoFlagsByPosition", Edge("  Flags\n    Wide\n      1\n" + FlagLines(32)), "",
            "static_assert(static_cast<unsigned int>(Demo::Edge::Protocol::G1::Wide::F32) == 0x80000000u);\n"
            "static_assert(static_cast<unsigned int>(Demo::Edge::Protocol::G1::Wide::F01) == 1u);\n"},
        EdgeCase{"ThirtyThreeFlagsByPosition", Edge("  Flags\n    Wide\n      1\n" + FlagLines(33)),
                 "Значение F33 типа Wide не помещается в 32 бита флагов: задайте его число."},
        // Arguments named as the accessors of the message's base that nothing calls through the
        // class, and messages named as members of the client's base whose hidden calls would
        // not compile, are written.
        EdgeCase{
            "NamesOfTheBases",
            Edge("  Messages\n    Order : 1\n      1\n        Priority : int\n        SourceId : string\n"
                 "    GetModuleId : 2\n    GetEndPoint : 3\n      1\n        Id : string\n"
                 "    SetModuleId : 4\n      1\n        Id : string\n"),
            ""},
        EdgeCase{
            "MessageTakingTheClientsBinding",
            Edge(
                "  Messages\n    SetModuleId : 4\n      1\n        Address : string\n        Bound : bool\n"),
            "Сообщение SetModuleId дает клиенту Wrapper метод SetModuleId, который принял бы вызов привязки"},
        EdgeCase{"ArgumentPriorityOfAMessageWithAPriority",
                 Edge("  Messages\n    Order : 1\n      Priority : 5\n      1\n        Priority : int\n"),
                 "Аргумент Priority сообщения Order дает метод доступа SetPriority, который скрыл бы метод "
                 "SetPriority базового класса, которым InitializeMessage задает приоритет сообщения (ключ "
                 "Priority): переименуйте аргумент."},
        EdgeCase{"MessageNamedAsTheSetterOfAnArgument",
                 Edge("  Messages\n    SetValue : 1\n      1\n        Value : int\n"),
                 "Сообщение SetValue названо так же, как метод доступа SetValue аргумента Value в его классе "
                 "поколения 1: переименуйте сообщение или аргумент."},
        EdgeCase{"NamespacePartString", "Demo.Edge : 70\n  Namespace : \"Demo.string\"\n",
                 "Пространство имен Demo.string не является именем C++."},
        EdgeCase{"NamespaceOfNoPart", "Demo.Edge : 70\n  Namespace : \".\"\n",
                 "Пространство имен . не является именем C++."},
        // The header of a namespace with a dot in front would be a hidden file, ".Adv.h".
        EdgeCase{"NamespaceWithADotInFront", "Demo.Edge : 70\n  Namespace : \".Adv\"\n",
                 "Пространство имен .Adv не является именем C++."},
        // Numbers are refused, never rewritten.
        EdgeCase{"ProtocolNumberWithAnExponent", Edge("", "1e3"),
                 "Номер протокола Demo.Edge (1e3) не является"},
        EdgeCase{"EnumerationValueOfTwentyDigits",
                 Edge("  Enumerations\n    Ends\n      1\n        A : 99999999999999999999\n"),
                 "Значение A типа Ends (99999999999999999999) вне пределов"},
        EdgeCase{"BoolDefaultTwo",
                 Edge("  Messages\n    Ping : 1\n      1\n        On : bool\n          Default : 2\n"),
                 "Значение по умолчанию 2 аргумента On сообщения Ping не подходит к типу bool."}),
    [](testing::TestParamInfo<EdgeCase> const& info) { return std::string(info.param.name); });

// An output folder that does not exist: the text-file I/O module cannot open the header, and the
// run ends instead of waiting for ever for the file to close.
TEST(GeneratorHeaders, AnOutputFileThatCannotBeOpenedEndsTheRun) {
  OutputFolder folder("Unopenable");
  std::string const missing = folder.Path() + "/missing";
  ProgramRun const run =
      GeneratorRun::Run({"-protocol", Fixture("SecondWithoutNamespace.ytx"), "-out", missing});
  EXPECT_EQ(run.exitStatus, 4);
  EXPECT_NE(Normalised(run.out).find(
                FailHeader("Не удалось открыть для записи файл " + missing + "/Demo.A.h") + ExitCode(4)),
            std::string::npos)
      << run.out;
}

}  // namespace
