// The tester's step text and the values a script writes. Lines of the input that hold a tab
// set a variable (its name before the tab, its text behind); every other line is read as a
// step text and evaluated in each way the tester evaluates a value. Reading a step never
// throws; an evaluation fails with a code or an exception (which the tester's handler reports
// as its failure), and leaves the evaluator's nesting count as it found it.

#include <exception>

#include "fuzz/fuzzsupport.h"
#include "modules/tester/steptext.h"
#include "testing/registryfixture.h"

using namespace Corvantis::Framework::Kernel;
using FuzzSupport::Require;

namespace {

// Module aliases "io" and "self"; names beginning with ":" are addresses.
class Aliases : public Tester::EvaluationScope {
 public:
  std::string AddressOf(std::string const& name) override {
    if (!name.empty() && name[0] == ':') return name;
    if (name == "io") return "io";
    if (name == "self") return "tester";
    return ":";
  }
};

constexpr char Protocols[] = R"(<root>: Kernel/Protocols
Kernel : 0
  Messages
    Start : 3
Probe : 0x70
  Enumerations
    Level
      1
        Low : 1
        High : 9
  Flags
    Mode
      1
        Read : 1
        Write : 4
  Messages
    Ping : 1
      1
        Level : Level
        Text : string
    Pong : 2
      1
)";

// Runs one evaluation; an exception is an outcome, a crash or a hang a fault.
template <class Evaluation>
void Evaluate(Tester::Evaluator& evaluator, Evaluation&& evaluation) {
  try {
    evaluation();
  } catch (std::exception const&) {
  }
  Require(evaluator.Depth() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static Testing::ReflectedRegistry const fixture({Protocols});
  Aliases aliases;
  Tester::Evaluator evaluator(aliases, fixture.reflection);
  std::vector<std::string> const lines = FuzzSupport::Split(FuzzSupport::Text(data, size), '\n');
  for (std::string const& line : lines) {
    size_t const tab = line.find('\t');
    if (tab != std::string::npos) evaluator.SetVariable(line.substr(0, tab), line.substr(tab + 1));
  }
  for (std::string const& line : lines) {
    if (line.find('\t') != std::string::npos) continue;
    Tester::TesterCommand command;
    bool const parsed = Tester::ExtractCommand(line, evaluator, "tester", command);
    Require(parsed == (command.kind != Tester::CommandKind::Unknown));
    Require(evaluator.Depth() == 0);

    Evaluate(evaluator, [&] { (void)evaluator.EvalString(line, true); });
    Evaluate(evaluator, [&] { (void)evaluator.EvalVariable(line); });
    Evaluate(evaluator, [&] { (void)evaluator.EvalNum(line, true); });
    Evaluate(evaluator, [&] { (void)evaluator.EvalTimeOut(line); });
    Evaluate(evaluator, [&] {
      SmartPointer<Variant> const value = evaluator.SelectString(line, "Probe", 1);
      if (value) (void)Tester::ToString(value);
    });
    Evaluate(evaluator, [&] {
      size_t const comma = line.find(',');
      int const inside = evaluator.CheckRange(5, line.substr(0, comma),
                                              comma == std::string::npos ? "" : line.substr(comma + 1));
      Require(inside >= 0 && inside <= 2);
    });
  }
  return 0;
}
