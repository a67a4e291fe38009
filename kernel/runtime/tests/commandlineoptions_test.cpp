// Command-line options: how arguments become named, typed options, the main type, and the
// record under "Kernel/Host/CommandLine".

#include "kernel/runtime/commandlineoptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/registry/registry.h"
#include "testing/programarguments.h"
#include "testing/variantdescription.h"

namespace Corvantis::Framework::Kernel {
namespace {

using Testing::DescribeLiteral;

// argv as the kernel receives it: the program path first.
using CommandLine = Testing::Arguments;

// Attach takes over the reference that Load returns, so the caller owns the options and they live
// as long as the returned pointer.
SmartPointer<ApplicationStartupInfo> LoadOptions(CommandLine& line) {
  SmartPointer<ApplicationStartupInfo> info;
  info.Attach(OptionsLoader<ApplicationStartupInfo>::Load(line.Count(), line.Vector(), 0, nullptr));
  return info;
}

// "name=value; ..." in the container's name order.
std::string DescribeOptions(IOptionsContainer* options) {
  SmartPointer<IEnumeration<char const*>> names;
  names.Attach(options->GetOptionNames());
  std::string text;
  for (int i = 0; i < names->GetCount(); ++i) {
    SmartPointer<IVariant> value;
    value.Attach(options->GetOption(names->GetItem(i)));
    // The separator goes before each entry except the first, so an empty container gives an empty
    // text, as the case "nothing" expects.
    text += (i ? "; " : "") + std::string(names->GetItem(i)) + "=" + DescribeLiteral(value);
  }
  return text;
}

// One command line without the program path, and the full text that DescribeOptions must give for
// it.
struct ParseCase {
  char const* title;
  std::vector<std::string> arguments;
  char const* options;
};

// GoogleTest finds this by argument-dependent lookup and prints the title for a failed case in
// place of the raw bytes of the struct.
void PrintTo(ParseCase const& c, std::ostream* out) {
  *out << c.title;
}

class OptionsParsing : public ::testing::TestWithParam<ParseCase> {};

// The whole text is compared, so an unexpected extra option fails the case just as a wrong value
// does.
TEST_P(OptionsParsing, GivesTheOptionsByName) {
  CommandLine line(GetParam().arguments);
  auto info = LoadOptions(line);
  EXPECT_EQ(DescribeOptions(info), GetParam().options);
}

// A leading dash opens an option, and the words up to the next dash are its values. A single value
// is parsed to a type, so "0x10" becomes 16; several stay text, are sorted by byte and lose
// duplicates, so "b a b B" gives B, a, b. Words before the first option become options of their
// own with an empty variant: in "foo -a pkg bar", foo stands alone while bar and pkg belong to a.
// A repeated option keeps only its last occurrence.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsParsing,
    ::testing::Values(
        ParseCase{"nothing", {}, ""}, ParseCase{"flag", {"-silent"}, "silent=Boolean True"},
        ParseCase{"decimal", {"-x", "5"}, "x=Int32 5"}, ParseCase{"word", {"-x", "abc"}, "x=String \"abc\""},
        ParseCase{"boolean", {"-x", "True"}, "x=Boolean True"},
        ParseCase{"hexadecimal", {"-x", "0x10"}, "x=Int32 16"},
        ParseCase{"quoted", {"-x", "\"a b\""}, "x=String \"a b\""},
        ParseCase{"array literal", {"-x", "{1, 2}"}, "x=Array{Int32 1, Int32 2}"},
        ParseCase{"blanks stay text", {"-x", "  "}, "x=String \"  \""},
        ParseCase{"several values sorted by bytes, duplicates collapsed",
                  {"-x", "b", "a", "b", "B"},
                  "x=Array{String \"B\", String \"a\", String \"b\"}"},
        ParseCase{"empty value", {"-x", ""}, "x=Boolean True"},
        ParseCase{
            "empty value among others stays empty", {"-x", "", "a"}, "x=Array{String \"\", String \"a\"}"},
        ParseCase{"several values are not parsed", {"-x", "2", "1"}, "x=Array{String \"1\", String \"2\"}"},
        ParseCase{"last occurrence wins", {"-x", "1", "-x", "2"}, "x=Int32 2"},
        ParseCase{"flags between", {"-x", "1", "-y", "-x"}, "x=Boolean True; y=Boolean True"},
        ParseCase{"positional before an option",
                  {"foo", "-a", "pkg", "bar"},
                  "a=Array{String \"bar\", String \"pkg\"}; foo=Empty"},
        ParseCase{"words after an option belong to it",
                  {"-a", "pkg", "foo"},
                  "a=Array{String \"foo\", String \"pkg\"}"},
        ParseCase{"positional repeated", {"foo", "foo"}, "foo=Empty"},
        ParseCase{"option named like a positional", {"x", "-x", "7"}, "x=Int32 7"},
        ParseCase{"negative number is an option", {"-n", "-5"}, "5=Boolean True; n=Boolean True"},
        ParseCase{"one dash only is removed", {"--x", "1"}, "-x=Int32 1"},
        ParseCase{"lone dash names the empty option", {"-", "v"}, "=String \"v\""},
        ParseCase{"names are case-sensitive", {"-A", "1", "-a", "2"}, "A=Int32 1; a=Int32 2"}),
    [](auto const& info) {
      std::string name = info.param.title;
      // GoogleTest accepts only letters, digits and underscores in a case name, and names must be
      // unique within the suite, so two titles must not differ in punctuation alone. The cast
      // keeps a negative char from reaching isalnum, where it would be undefined behaviour.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The variant is fetched before SetMain and reads "Second" after it, so SetMain changes the
// content of the stored value and does not put a new one in its place. A holder of the value
// therefore sees later changes.
TEST(OptionsLoader, AValueHandedOutShowsALaterSetMain) {
  CommandLine line({"-host", "First"});
  auto info = LoadOptions(line);
  SmartPointer<IVariant> held;
  held.Attach(info->GetOption("host"));
  info->SetMain("Second");
  EXPECT_EQ(DescribeLiteral(held), "String \"Second\"");
  EXPECT_STREQ(info->GetMain(), "Second");
  // An unknown name gives null, which differs from an option that is present with an empty
  // variant, such as a positional word.
  EXPECT_EQ(info->GetOption("absent"), nullptr);
}

// Keeps apart whether option host is present and what main type results, since the main type has a
// default when the option is absent.
struct MainCase {
  std::vector<std::string> arguments;
  bool hostSet;
  char const* main;
};

// The main type is the option's value as text: "42" is parsed as a number but comes back as "42",
// and a bare "-host" gives "True". A positional "host" counts as set and gives an empty type, not
// the default.
TEST(OptionsLoader, MainTypeComesFromOptionHost) {
  MainCase const cases[] = {
      {{}, false, "Corvantis.Framework.Kernel.Host"},
      {{"-host", "X"}, true, "X"},
      {{"-host", "42"}, true, "42"},
      {{"host"}, true, ""},
      {{"-host"}, true, "True"},
  };
  for (auto const& c : cases) {
    CommandLine line(c.arguments);
    auto info = LoadOptions(line);
    EXPECT_EQ(info->IsSet("host"), c.hostSet) << c.main;
    EXPECT_STREQ(info->GetMain(), c.main);
  }
  // SetMain must also work on an object that no command line was loaded into, where option host
  // does not exist yet.
  SmartPointer<ApplicationStartupInfo> fresh;
  fresh.Attach(new ApplicationStartupInfo());
  fresh->SetMain("Y");
  EXPECT_STREQ(fresh->GetMain(), "Y");
}

// Every key below path as "path = value" lines, in the registry's order.
void DescribeTree(IRegistryKey* key, std::string const& path, std::string& text) {
  SmartPointer<IEnumeration<IRegistryKey*>> children;
  children.Attach(key->GetSubKeys());
  // The enumeration may be null, which is treated as a key without children and ends the
  // recursion.
  for (int i = 0; children && i < children->GetCount(); ++i) {
    SmartPointer<IRegistryKey> child;
    child.Attach(children->GetItem(i));
    SmartPointer<IVariant> value;
    value.Attach(child->GetValue());
    std::string const childPath = path + "/" + child->GetName();
    // The parent's line is written before the recursion, so a key comes directly before its
    // subtree, as "/Options/p" does before "/Options/p/q".
    text += childPath + " = " + DescribeLiteral(value) + "\n";
    DescribeTree(child, childPath, text);
  }
}

std::string RecordOf(IRegistry* registry) {
  SmartPointer<IRegistryKey> key;
  // Opened with false and tested for null, so a registry without the record yields an empty text.
  key.Attach(registry->Open(CommandLineKeyPath, false));
  std::string text;
  // The empty starting path makes each line begin with a slash, relative to the command-line key.
  if (key) DescribeTree(key, "", text);
  return text;
}

// Writes the record in two steps, as the tests expect it whole: the first call is given the parsed
// options, the second the raw arguments with their count.
void Record(IRegistry* registry, CommandLine& line) {
  auto info = LoadOptions(line);
  OptionsSerializer<ApplicationStartupInfo>::Serialize(registry, info);
  OptionsSerializer<ApplicationStartupInfo>().Serialize(registry, line.Count(), line.Vector());
}

// The expected record lists every key below the command-line path, so a key too many fails the
// case as well.
struct RecordCase {
  char const* title;
  std::vector<std::string> arguments;
  char const* record;
};

void PrintTo(RecordCase const& c, std::ostream* out) {
  *out << c.title;
}

class CommandLineRecord : public ::testing::TestWithParam<RecordCase> {};

// Each case has a registry of its own, because values already recorded would survive a second
// recording.
TEST_P(CommandLineRecord, LaysOutOptionsRawAndArguments) {
  SmartPointer<Registry> registry;
  registry.Attach(new Registry());
  CommandLine line(GetParam().arguments);
  Record(registry, line);
  EXPECT_EQ(RecordOf(registry), GetParam().record);
}

// Raw is the argument count with the program path, so five arguments give 6, and Options is the
// number of distinct options: eleven times "-f" gives 1 beside a Raw of 12. Keys come in text
// order, so 10 and 11 stand between 1 and 2. A slash in a name makes nested keys: "-p/q" counts as
// one option but creates p, which is empty, and q below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRecord,
    ::testing::Values(
        RecordCase{"nothing",
                   {},
                   "/0 = String \"/opt/app/Corvantis.Framework.Kernel.ConsoleHost\"\n"
                   "/Options = Int32 0\n"
                   "/Raw = Int32 1\n"},
        RecordCase{"options and a positional word",
                   {"foo", "-a", "pkg", "-v", "3"},
                   "/0 = String \"/opt/app/Corvantis.Framework.Kernel.ConsoleHost\"\n"
                   "/1 = String \"foo\"\n"
                   "/2 = String \"-a\"\n"
                   "/3 = String \"pkg\"\n"
                   "/4 = String \"-v\"\n"
                   "/5 = String \"3\"\n"
                   "/Options = Int32 3\n"
                   "/Options/a = String \"pkg\"\n"
                   "/Options/foo = Empty\n"
                   "/Options/v = Int32 3\n"
                   "/Raw = Int32 6\n"},
        RecordCase{"indexes in text order",
                   {"-f", "-f", "-f", "-f", "-f", "-f", "-f", "-f", "-f", "-f", "-f"},
                   "/0 = String \"/opt/app/Corvantis.Framework.Kernel.ConsoleHost\"\n"
                   "/1 = String \"-f\"\n/10 = String \"-f\"\n/11 = String \"-f\"\n"
                   "/2 = String \"-f\"\n/3 = String \"-f\"\n/4 = String \"-f\"\n/5 = String \"-f\"\n"
                   "/6 = String \"-f\"\n/7 = String \"-f\"\n/8 = String \"-f\"\n/9 = String \"-f\"\n"
                   "/Options = Int32 1\n/Options/f = Boolean True\n/Raw = Int32 12\n"},
        RecordCase{"a name with a separator nests",
                   {"-p/q", "1"},
                   "/0 = String \"/opt/app/Corvantis.Framework.Kernel.ConsoleHost\"\n"
                   "/1 = String \"-p/q\"\n/2 = String \"1\"\n"
                   "/Options = Int32 1\n/Options/p = Empty\n/Options/p/q = Int32 1\n/Raw = Int32 3\n"}),
    [](auto const& info) {
      std::string name = info.param.title;
      // Same rule for case names as in the parsing suite.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Keys that exist keep their value and only new ones are added. The second line has five arguments
// and two options, yet Raw stays 3 and Options stays 1, x keeps 1 and "/2" keeps "1", while "/3",
// "/4" and y appear. After a second start the two counts therefore no longer match the number of
// entries.
TEST(CommandLineRecord, ASecondStartKeepsTheFirstValues) {
  SmartPointer<Registry> registry;
  registry.Attach(new Registry());
  CommandLine first({"-x", "1"});
  Record(registry, first);
  CommandLine second({"-x", "2", "-y", "extra"});
  Record(registry, second);
  EXPECT_EQ(RecordOf(registry),
            "/0 = String \"/opt/app/Corvantis.Framework.Kernel.ConsoleHost\"\n"
            "/1 = String \"-x\"\n/2 = String \"1\"\n/3 = String \"-y\"\n/4 = String \"extra\"\n"
            "/Options = Int32 1\n/Options/x = Int32 1\n/Options/y = String \"extra\"\n/Raw = Int32 3\n");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
