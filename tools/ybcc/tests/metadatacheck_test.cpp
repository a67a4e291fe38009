/*
 * Runs the metadata check over a small set of TreeText units held as strings, first as they stand
 * and then with one typo at a time, and judges the first finding by its line, key and text. Check
 * hands a text to CheckMetadata with an index and a reader that serve the other units from
 * Sources, and Edited makes the typo and works out the line it stands on. The remaining tests pin
 * the printed form of a finding, the sources read and units missing, and the parsing of the unit
 * index.
 */
#include "tools/ybcc/metadatacheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/ybcc/metadatacompiler.h"

namespace Compiler = Corvantis::Framework::Kernel::MetadataCompiler;

namespace {

using Compiler::CheckResult;
using Compiler::Finding;

// A small tree of units: the kernel, the Kernel protocol, a protocol of its own and a
// data-only counter that adds what it is sent to a total and answers the total.
constexpr char KernelUnit[] = R"(<root>: Corvantis\Images
Corvantis.Framework.Kernel
  Dependencies
    Corvantis.Waymark.Kernel : 1
  Generations : {1}
)";

// Counter names all three messages: Start and Stop with their protocol, TimeOut also bare, which
// needs a search through the loaded protocols.
constexpr char KernelProtocol[] = R"(<root>: Corvantis\Images
Corvantis.Waymark.Kernel
  Generations : {1}
<root>: Kernel\Protocols
Kernel : 0
  Messages
    TimeOut : 1
      1
    Start : 3
      1
    Stop : 4
      1
)";

// No quote mark may stand below the Namespace line: the case of the quote never closed drops that
// line's closing quote and relies on the text ending before another one comes.
constexpr char CounterProtocol[] = R"(; The counter's protocol.
<root>: Corvantis\Images
Corvantis.Waymark.Examples.Counter
  Description : "Protocol description of the Examples.Counter protocol"
  Generations : {1}
<root>: Kernel\Protocols
Examples.Counter : 0x310
  Namespace : "Examples.Counter"
  Generations : {1}
  Enumerations
    Modes
      1
        Up : 1
  Messages
    Add : 1
      Priority : 5
      1
        Amount : int
          Default : 0
        Count : string
          Alias : Amount
    AddAnswer : 2
      1
        Total : int
)";

constexpr char Counter[] = R"(; A counter played by the kernel.
<root>: Corvantis\Images
Corvantis.Examples.Counter
  Dependencies
    Corvantis.Waymark.Kernel : 1
    Corvantis.Waymark.Examples.Counter : 1
  Generations : {1}
<root>: Kernel/StateMachines
Corvantis.Examples.Counter
  Options
    StartState : "Idle"
  States
    Idle
      Transitions : 1
        Kernel.Start : "Counting"
        Kernel.Stop : "End"
    Counting
      Transitions : 0
        Examples.Counter.Add : "Counting"
          CanRaise : 1
            Examples.Counter.AddAnswer
          Handler : "Add"
        Examples.Counter.Default : "Counting"
        Kernel.Stop : "End"
        TimeOut : "Counting"
        Default : "Counting"
    End
      IsEndState : True
      Transitions : 0
<root>: Kernel/StateMachines/Handlers
Corvantis.Examples.Counter
  Add : 21
    Store
      Amount : "$A"
    Send : "?SourceId"
      Examples.Counter.AddAnswer : 1
        Total : "$A"
)";

// The texts as the index names them.
std::map<std::string, std::string> const Sources = {
    {"kernel.ytx", KernelUnit},
    {"kernel-protocol.ytx", KernelProtocol},
    {"counter-protocol.ytx", CounterProtocol},
    {"counter.ytx", Counter},
};

// Each path here must also be a key of Sources, and each name the image record in that text, since
// dependencies are looked up by these names.
Compiler::UnitIndex Index() {
  return Compiler::UnitIndex::Parse(
      "Corvantis.Framework.Kernel\tkernel.ytx\n"
      "Corvantis.Waymark.Kernel\tkernel-protocol.ytx\n"
      "Corvantis.Waymark.Examples.Counter\tcounter-protocol.ytx\n"
      "Corvantis.Examples.Counter\tcounter.ytx\n");
}

// The text under check is passed in directly, so an edited one stands in place of its entry in
// Sources. The reader serves only the units merged beside it, and at() throws for a path that
// Sources lacks.
CheckResult Check(std::string const& text) {
  return Compiler::CheckMetadata(text, Index(), [](std::string const& path) { return Sources.at(path); });
}

// The text with its first `from` replaced by `to`; line receives the line of the edit.
std::string Edited(std::string text, std::string const& from, std::string const& to, std::size_t& line) {
  std::size_t const at = text.find(from);
  // Without this, a fixture reworded so that the edit no longer matches would be checked unedited,
  // and the failure would point at the check instead of the test.
  if (at == std::string::npos) throw std::logic_error("no '" + from + "' in the text");
  line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
  return text.replace(at, from.size(), to);
}

// Gives "no finding" for an empty list, so that a comparison with that text prints the unexpected
// findings themselves when it fails.
std::string Shown(Compiler::Findings const& findings) {
  std::string shown;
  for (Finding const& finding : findings) shown += Compiler::FormatFinding("file", finding) + "\n";
  return shown.empty() ? "no finding" : shown;
}

// The baseline for the typo cases below: as the unedited texts yield nothing, a finding there
// comes from the edit.
TEST(MetadataCheck, TheUnitsAsWrittenPass) {
  for (auto const& [path, text] : Sources) EXPECT_EQ(Shown(Check(text).findings), "no finding") << path;
}

// Each typo loads at run time without a word; the check names its file's line and its key.
TEST(MetadataCheck, TyposAreRefusedWithTheirLineAndKey) {
  struct Case {
    char const* name;
    char const* text;  // the text edited
    char const* from;
    char const* to;
    char const* key;
    char const* says;
    char const* at = nullptr;  // the text on the finding's line, when not the edited one
  } const cases[] = {
      {"a misspelt message of a transition", Counter, "Examples.Counter.Add : ", "Examples.Counter.Ad : ",
       "Examples.Counter.Ad", "the protocol Examples.Counter has no message Ad"},
      {"a misspelt protocol of a transition", Counter, "Examples.Counter.Add : ", "Examples.Countr.Add : ",
       "Examples.Countr.Add", "no protocol Examples.Countr among those the unit loads"},
      {"a misspelt bare message", Counter, "TimeOut : ", "TimeOt : ", "TimeOt",
       "no protocol that the unit loads has a message TimeOt"},
      {"a misspelt message in CanRaise", Counter, "            Examples.Counter.AddAnswer",
       "            Examples.Counter.AddAnswr", "Examples.Counter.AddAnswr",
       "CanRaise of the transition Examples.Counter.Add of the state Counting (machine "
       "Corvantis.Examples.Counter) "
       "names no message: the protocol Examples.Counter has no message AddAnswr"},
      {"a misspelt start state", Counter, "StartState : \"Idle\"", "StartState : \"Idel\"", "StartState",
       "\"Idel\" is none of the machine's States (machine Corvantis.Examples.Counter)"},
      {"a misspelt target state", Counter, "Kernel.Start : \"Counting\"", "Kernel.Start : \"Countng\"",
       "Kernel.Start", "leads to \"Countng\", which is none of the machine's States"},
      {"a misspelt handler", Counter, "Handler : \"Add\"", "Handler : \"Ad\"", "Handler",
       "\"Ad\" of the transition Examples.Counter.Add of the state Counting (machine "
       "Corvantis.Examples.Counter) "
       "names no handler below Kernel/StateMachines/Handlers/Corvantis.Examples.Counter"},
      {"a protocol the unit does not depend on", Counter, "    Corvantis.Waymark.Examples.Counter : 1\n", "",
       "Examples.Counter.Add", "no protocol Examples.Counter among those the unit loads",
       "Examples.Counter.Add : "},
      {"an argument one blank too few", CounterProtocol, "        Amount : int", "       Amount : int",
       "Amount",
       "stands where a generation of the message Add of the protocol Examples.Counter belongs, which is a "
       "number "
       "(its line is indented by 7 blanks"},
      {"an argument's default one blank too few", CounterProtocol, "          Default : 0",
       "         Default : 0", "Default", "stands where an argument of generation 1 of the message Add"},
      {"a key under an argument", CounterProtocol, "          Alias : Amount", "          Alas : Amount",
       "Alas",
       "stands below the argument Count of generation 1 of the message Add of the protocol Examples.Counter, "
       "which "
       "holds only Default and Alias"},
      {"a misspelt key of a protocol", CounterProtocol, "  Generations : {1}\n  Enum",
       "  Generation : {1}\n  Enum", "Generation",
       "stands among the keys of the protocol Examples.Counter, which are Namespace, Generations, "
       "Using, Messages, Enumerations, Flags and Structures"},
      {"an enumeration value one blank too few", CounterProtocol, "        Up : 1", "       Up : 1", "Up",
       "stands where a generation of Enumerations/Modes of the protocol Examples.Counter belongs"},
      {"a quote never closed", CounterProtocol, "Namespace : \"Examples.Counter\"",
       "Namespace : \"Examples.Counter", "Namespace", "its quoted text is never closed"},
      {"a quote closed by the next one", Counter, "StartState : \"Idle\"", "StartState : \"Idle",
       "StartState", "its quoted text runs on to line 15, where a quote amid other text closes it"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t line = 0;
    std::string const text = Edited(c.text, c.from, c.to, line);
    // Replaces the text by itself, merely to get its line. It searches the edited text, so lines
    // removed by the edit are already accounted for.
    if (c.at) Edited(text, c.at, c.at, line);
    Compiler::Findings const findings = Check(text).findings;
    // Guards the accesses to findings[0] below. A failure here leaves the whole test, so the cases
    // after it do not run.
    ASSERT_FALSE(findings.empty());
    // Only the first finding is judged, since one typo may bring on others: a lost dependency also
    // leaves CanRaise and the later transitions without their protocol. The check must therefore
    // report the edited key's fault ahead of those.
    EXPECT_EQ(findings[0].line, line) << Shown(findings);
    EXPECT_EQ(findings[0].key, c.key) << Shown(findings);
    // A case gives just the telling part of the message, so the wording around it may change
    // freely.
    EXPECT_NE(findings[0].text.find(c.says), std::string::npos) << Shown(findings);
  }
}

TEST(MetadataCheck, AFindingReadsAsACompilerError) {
  EXPECT_EQ(
      Compiler::FormatFinding("units/Counter.ytx", Finding{14, "Examples.Counter.Ad", "names no message"}),
      "units/Counter.ytx:14: error: Examples.Counter.Ad: names no message");
}

// The build names these in the check's depfile: an edit of any of them checks the unit again.
TEST(MetadataCheck, TheSourcesReadAreTheKernelsAndThoseTheUnitDependsOn) {
  CheckResult const result = Check(Counter);
  // The order is that of merging: the kernel, then the protocol it depends on, then Counter's own
  // dependencies. Counter names Corvantis.Waymark.Kernel as well, but it is already merged and is
  // not listed twice. Counter's own path is absent because its text was given, not read.
  EXPECT_EQ(result.read,
            (std::vector<std::string>{"kernel.ytx", "kernel-protocol.ytx", "counter-protocol.ytx"}));
  EXPECT_TRUE(result.missing.empty());

  std::size_t line = 0;
  CheckResult const unknown =
      Check(Edited(Counter, "Corvantis.Waymark.Kernel : 1", "Corvantis.Waymark.Missing : 1", line));
  // The kernel protocol is still loaded through the kernel unit, so the unknown name is the sole
  // entry.
  EXPECT_EQ(unknown.missing, std::vector<std::string>{"Corvantis.Waymark.Missing"});
}

TEST(MetadataCheck, TheUnitIndexIsOneUnitAndItsPathALine) {
  // The empty line between the entries must be skipped, and the blanks in the second path kept, as
  // only the tab separates.
  Compiler::UnitIndex const index =
      Compiler::UnitIndex::Parse("A.B\t/src/A.B.ytx\n\nC\t/path with blanks/C.ytx\n");
  ASSERT_NE(index.Find("A.B"), nullptr);
  EXPECT_EQ(*index.Find("A.B"), "/src/A.B.ytx");
  EXPECT_EQ(*index.Find("C"), "/path with blanks/C.ytx");
  EXPECT_EQ(index.Find("D"), nullptr);
  // In turn: no tab at all, an empty name before the tab, and an empty path after it.
  for (char const* broken : {"A.B /src/A.B.ytx\n", "\t/src/A.ytx\n", "A\t\n"})
    EXPECT_THROW(Compiler::UnitIndex::Parse(broken), Compiler::CompileError) << broken;
}

}  // namespace
