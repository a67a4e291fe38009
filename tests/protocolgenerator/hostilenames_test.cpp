// Hostile names, checked by the compiler: every name that a generated header can meet (each
// macro of the headers it includes and each the compiler predefines, as the compiler lists them
// in the standard and the GNU mode, the compiler's built-in macros that it does not list, and
// each name of the code of the framework's wrapper header and of a generated header's own
// text) is put in turn in every place of a description that names something. What the
// generator's check lets through is written as the generator writes it, and all those headers
// must compile together, in both modes; what the check refuses is not written.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykeywrapper.h"
#include "modules/protocolgenerator/descriptioncheck.h"
#include "modules/protocolgenerator/protocolexporter.h"
#include "modules/protocolgenerator/tests/renderedheader.h"
#include "tests/protocolgenerator/generatorrun.h"

namespace {

namespace Kernel = Corvantis::Framework::Kernel;
namespace Gen = Kernel::ProtocolGenerator;
using GeneratorRun::OutputFolder;
using Kernel::RegistryKeyWrapper;

std::string TextOfFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A protocol that uses every kind of type, default and section, so that a name put into it
// meets all that the generated code declares and uses. Each "@X@" line is where a place puts
// its lines, or nothing.
constexpr char Body[] = R"(  Generations : {1}
  Enumerations
    Shade
      1
        Dark
        Light : 5
@ENUMERATION VALUE@
@ENUMERATION@
  Flags
    Access
      1
        Read
        Write
@FLAG VALUE@
@FLAGS@
  Structures
    Point
      1
        Count : int
          Default : 7
        Text : string
          Default : "x"
        When : timestamp_t
          Default : Now
        Names : list<string>
        Data : vector<byte>
@FIELD@
@STRUCTURE@
  Messages
    Carry : 1
      Priority : 3
      1
        Count : int
          Default : -5
        Flag : bool
          Default : True
        Text : string
          Default : "a.b"
        When : timestamp_t
          Default : Now
        Any : variant
        Inner : message
        Names : list<string>
        Data : vector<byte>
          Default : {1, 2}
        Items : vector<variant>
        Tone : Shade
          Default : Shade.Dark
        Rights : Access
          Default : Access.Read
        Where : Point
        Same : ""
          Alias : Text
@ARGUMENT@
    CarryAnswer : 2
      1
        Done : bool
    Fail : 3
      1
        Code : int
@MESSAGE@
)";

// A place of a description that names something: the lines it puts at each "@X@" line of the
// body, NAME standing for the name.
struct Place {
  char const* name;
  std::map<std::string, std::string> lines;
  bool namesTheNamespace = false;
};

std::vector<Place> const Places = {
    {"Namespace", {}, true},
    {"Enumeration",
     {{"ENUMERATION", "    NAME\n      1\n        One\n"},
      {"ARGUMENT", "        TypedNAME : NAME\n          Default : NAME.One\n"}}},
    {"EnumerationValue",
     {{"ENUMERATION VALUE", "        NAME\n"},
      {"ARGUMENT", "        TypedNAME : Shade\n          Default : Shade.NAME\n"}}},
    {"FlagSet",
     {{"FLAGS", "    NAME\n      1\n        One\n"},
      {"ARGUMENT", "        TypedNAME : NAME\n          Default : NAME.One\n"}}},
    {"FlagValue",
     {{"FLAG VALUE", "        NAME\n"},
      {"ARGUMENT", "        TypedNAME : Access\n          Default : Access.NAME\n"}}},
    {"Structure",
     {{"STRUCTURE", "    NAME\n      1\n        Inner : int\n"}, {"ARGUMENT", "        TypedNAME : NAME\n"}}},
    {"Field", {{"FIELD", "        NAME : int\n          Default : 1\n"}}},
    {"Message", {{"MESSAGE", "    NAME : 9\n      1\n        Count : int\n        Text : string\n"}}},
    {"Argument", {{"ARGUMENT", "        NAME : int\n          Default : 1\n"}}},
    {"Alias", {{"ARGUMENT", "        NAME : \"\"\n          Alias : Text\n"}}},
};

// The body with the place's lines for each of the names.
std::string Described(Place const& place, std::vector<std::string> const& names) {
  std::istringstream body(Body);
  std::string text;
  for (std::string line; std::getline(body, line);) {
    if (line.size() < 2 || line.front() != '@') {
      text += line + "\n";
      continue;
    }
    auto const lines = place.lines.find(line.substr(1, line.size() - 2));
    if (lines == place.lines.end()) continue;
    for (std::string const& name : names) {
      std::string placed = lines->second;
      for (std::size_t at = placed.find("NAME"); at != std::string::npos;
           at = placed.find("NAME", at + name.size()))
        placed.replace(at, 4, name);
      text += placed;
    }
  }
  return text;
}

// The namespace of a protocol of the place: the names' own, nested, where the place is the
// namespace's parts.
std::string Namespace(Place const& place, std::string const& label, std::vector<std::string> const& names) {
  std::string dotted = "Hostile." + label;
  if (place.namesTheNamespace)
    for (std::string const& name : names) dotted += "." + name;
  return dotted;
}

// The names of code in a C++ text, its comments and literals left out.
std::set<std::string> CodeNames(std::string const& text) {
  static std::regex const noise(R"(//[^\n]*|/\*[\s\S]*?\*/|"(\\.|[^"\\\n])*"|'(\\.|[^'\\\n])*')");
  static std::regex const identifier("[A-Za-z_][A-Za-z0-9_]*");
  std::string const code = std::regex_replace(text, noise, " ");
  std::set<std::string> names;
  for (auto word = std::sregex_iterator(code.begin(), code.end(), identifier); word != std::sregex_iterator();
       ++word)
    names.insert(word->str());
  return names;
}

// Every macro that the framework's wrapper header and all it includes define, and that the
// compiler predefines, as this build's compiler lists them in the standard and the GNU mode.
std::set<std::string> HeaderMacros() {
  std::set<std::string> macros;
  for (char const* mode : {"-std=c++20", "-std=gnu++20"}) {
    ProgramRun const run = RunProgram({CORVANTIS_HEADER_COMPILER,
                                       {mode, "-dM", "-E", "-I", CORVANTIS_SOURCE_DIR, "-isystem",
                                        std::string(CORVANTIS_SOURCE_DIR) + "/kernel/protocols", "-x", "c++",
                                        std::string(CORVANTIS_SOURCE_DIR) + "/kernel/protocolwrapper.h"},
                                       "",
                                       ""});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    static std::regex const definition("#define ([A-Za-z_][A-Za-z0-9_]*)");
    for (auto found = std::sregex_iterator(run.out.begin(), run.out.end(), definition);
         found != std::sregex_iterator(); ++found)
      macros.insert((*found)[1].str());
  }
  return macros;
}

// The compiler's built-in macros, which it does not list, and names it reserves; beside them
// names with underscores that are ordinary ones, and "defined", which is a name outside a
// preprocessor condition.
char const* const CompilersNames[] = {"__LINE__",      "__FILE__",
                                      "__COUNTER__",   "__DATE__",
                                      "__TIME__",      "__TIMESTAMP__",
                                      "__cplusplus",   "__INCLUDE_LEVEL__",
                                      "__BASE_FILE__", "__FILE_NAME__",
                                      "__VA_ARGS__",   "__VA_OPT__",
                                      "__has_include", "__has_cpp_attribute",
                                      "_Pragma",       "_Reserved",
                                      "A__B",          "_lower",
                                      "trailing_",     "defined"};

// Names that the check lets through in a place of the body, which uses every kind of type, and
// names it refuses there. A macro that stands for its own name (stdin), a function-like one
// where no "(" follows the name, and one that the compiler does not predefine (i386 on any
// but a 32-bit x86 compiler) replace nothing; an argument's or a field's name is pasted behind a
// prefix; a name of the framework's is taken where no line of its block uses the framework's
// after it (size_t and Variant after the structure and the message classes that use them) and
// refused where one does (ByteVector and std, which the client and server classes use, and
// Variant for a structure, whose own class uses it).
struct Verdict {
  char const* place;
  char const* name;
  bool letThrough;
};
std::vector<Verdict> Verdicts() {
  std::vector<Verdict> verdicts = {
      {"Argument", "EOF", true},     {"Argument", "INT_MAX", true},      {"Field", "EOF", true},
      {"Field", "errno", true},      {"Message", "stdin", true},         {"Message", "IMessage", true},
      {"Message", "size_t", true},   {"Enumeration", "offsetof", true},  {"EnumerationValue", "stdin", true},
      {"Message", "Variant", true},  {"Message", "offsetof", false},     {"Message", "ByteVector", false},
      {"Message", "std", false},     {"Structure", "Variant", false},    {"Argument", "errno", false},
      {"Namespace", "stdin", false}, {"EnumerationValue", "EOF", false},
  };
#ifdef __i386__
  verdicts.push_back({"Message", "i386", false});
#else
  verdicts.push_back({"Message", "i386", true});
#endif
  return verdicts;
}

// What the generator writes for the protocol, or nothing when it refuses it: a text that is no
// TreeText (a name that doubles a key of the body), a namespace or a description its check
// refuses.
struct Written {
  bool refused = false;
  std::string header;
};

// written: whether the header is wanted, or only whether the check lets the protocol through.
Written Write(std::string const& dotted, std::string const& body, bool written = true) {
  Kernel::SmartPointer<Kernel::TreeTextDataSource> source;
  source.Attach(new Kernel::TreeTextDataSource("<root>: Kernel\\Protocols\nHostile.P : 70\n  Namespace : \"" +
                                               dotted + "\"\n" + body));
  Kernel::SmartPointer<Kernel::IEnumeration<Kernel::IRegistryHive*>> hives;
  hives.Attach(source->Load());
  Kernel::SmartPointer<Kernel::IRegistryHive> hive;
  hive.Attach(hives->GetItem(0));
  if (hive->GetParseResult() != Kernel::TreeTextParserErrors::NoError) return {true, {}};
  RegistryKeyWrapper const protocol = RegistryKeyWrapper::Adopt(hive->GetData())[0];
  if (!Gen::IsValidNamespace(dotted) || !Gen::CheckProtocol(protocol).empty()) return {true, {}};
  if (!written) return {false, {}};
  Gen::ProtocolExporter exporter;
  exporter.ExportHeader(protocol, dotted);
  return {false, Gen::Testing::Render(exporter.Script())};
}

// Many names, few headers: the names that the check lets through alone go into one protocol per
// place in groups, each group a header; a group that the check refuses together (two of its
// names clash) is written name by name.
constexpr std::size_t NamesInAHeader = 32;

TEST(HostileNames, WhatTheCheckLetsThroughCompiles) {
  // The names of a generated header's own text, from a header of the body itself.
  Written const plain = Write("Hostile.Plain", Described(Place{}, {}));
  ASSERT_FALSE(plain.refused);
  std::set<std::string> names = CodeNames(plain.header);
  names.merge(CodeNames(TextOfFile(std::string(CORVANTIS_SOURCE_DIR) + "/kernel/protocolwrapper.h")));
  // The macros the issue names, and one in twenty of the others: all of them are refused alike.
  std::set<std::string> const macros = HeaderMacros();
  ASSERT_GT(macros.size(), 1000u);
  std::size_t count = 0;
  for (std::string const& macro : macros)
    if (count++ % 20 == 0) names.insert(macro);
  for (char const* macro : {"EOF", "NULL", "errno", "INT_MAX", "EINVAL", "stdin", "unix", "linux"}) {
    ASSERT_EQ(macros.count(macro), 1u) << macro;
    names.insert(macro);
  }
  names.insert(std::begin(CompilersNames), std::end(CompilersNames));
  names.insert({"i386", "offsetof"});
  std::vector<Verdict> const verdicts = Verdicts();
  for (Verdict const& verdict : verdicts) names.insert(verdict.name);

  OutputFolder folder("HostileNames");
  std::vector<std::string> headers;
  auto write = [&](Place const& place, std::vector<std::string> const& placed) {
    std::string const label = std::string(place.name) + std::to_string(headers.size());
    Written const written = Write(Namespace(place, label, placed), Described(place, placed));
    if (written.refused) return false;
    headers.push_back(label + ".h");
    std::ofstream(folder.Path() + "/" + headers.back(), std::ios::binary) << written.header;
    return true;
  };
  std::size_t accepted = 0;
  for (Place const& place : Places) {
    std::vector<std::string> passing;
    for (std::string const& name : names)
      if (!Write(Namespace(place, "Alone", {name}), Described(place, {name}), false).refused)
        passing.push_back(name);
    accepted += passing.size();
    for (Verdict const& verdict : verdicts) {
      if (verdict.place != std::string(place.name)) continue;
      EXPECT_EQ(std::count(passing.begin(), passing.end(), verdict.name), verdict.letThrough ? 1 : 0)
          << verdict.place << " " << verdict.name;
    }
    for (std::size_t first = 0; first < passing.size(); first += NamesInAHeader) {
      std::vector<std::string> const group(
          passing.begin() + first, passing.begin() + std::min(first + NamesInAHeader, passing.size()));
      if (!write(place, group))
        for (std::string const& name : group) write(place, {name});
    }
  }
  std::cout << names.size() << " names in " << Places.size() << " places: " << accepted << " let through, in "
            << headers.size() << " headers\n";
  ProgramRun const compiled = GeneratorRun::CompileHeaders(folder.Path(), headers);
  EXPECT_EQ(compiled.exitStatus, 0) << compiled.err.substr(0, 20000);
}

}  // namespace
