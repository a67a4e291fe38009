// The text formatter through the kernel: its library loaded by the factory, its requests
// sent over a real bus in the order a client sends them.
#include "modules/textformatter/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/modulebus.h"

namespace Corvantis::Framework::Kernel::TextFormatter {
namespace {

namespace G1 = Protocol::G1;
using Testing::Describe;

SmartPointer<IMessage> Template(std::string const& text) {
  G1::SetTemplate request;
  request.SetTemplateValue(text);
  return SmartPointer<IMessage>(request.GetMessage());
}
SmartPointer<IMessage> Variable(std::string const& name, std::string const& value) {
  G1::SetVariable request;
  request.SetVariableName(name);
  request.SetVariableValue(value);
  return SmartPointer<IMessage>(request.GetMessage());
}
// Builds a bare message from its code, for requests such as Generate and Reset that carry no
// arguments.
SmartPointer<IMessage> Event(int code, int arguments = 0) {
  SmartPointer<IMessage> message;
  message.Attach(new Message(code, 1, arguments));
  return message;
}
// A SetVariable that carries its name but not its value.
SmartPointer<IMessage> VariableWithoutValue(std::string const& name) {
  // Has room for one argument only, so reading the value fails in SetVariableHandler before
  // anything is stored.
  MessageWrapper request(G1::Codes::SetVariable, 1, 1);
  request.SetArgument_string(0, name);
  return SmartPointer<IMessage>(request.GetMessage());
}
SmartPointer<IMessage> Generate() {
  return Event(G1::Codes::Generate);
}
SmartPointer<IMessage> Reset() {
  return Event(G1::Codes::Reset);
}

// The start of the text that Describe gives for a generation result; the cases append the filled
// template in quotes.
std::string const Result = "1b0005: String ";
// The text of a Fail answer. The cases use 1 for no template, 2 for no variables, 3 for an empty
// variable name and 4 for an empty template text.
std::string Fail(int error) {
  return "1b0001: Int32 " + std::to_string(error);
}

// One request and all the answers expected to it; an empty list means that the request must stay
// unanswered.
struct Step {
  SmartPointer<IMessage> request;
  std::vector<std::string> answers;
};
// The steps run in order against one module, so each one sees the state that the earlier ones
// left.
struct Session {
  char const* name;
  std::vector<Step> steps;
};

class TextFormatterModule : public Testing::ModuleBusTest {
 protected:
  void SetUp() override {
    ModuleBusTest::SetUp();
    StartModule(UnitName);
  }
};

TEST_F(TextFormatterModule, KeepsTemplateAndVariablesBetweenRequestsAndFailsWithoutChangingThem) {
  // In the second session "%Greeting%" is unknown and stays, then "% %" is tried and stays too,
  // and its closing sign opens "%Name%", which gives "%Greeting% Ann". In the reset session
  // Generate first fails with 2, as no variable is left; then A set to an empty value counts as a
  // variable again, and the kept template gives "<>".
  Session const sessions[] = {
      {"fills every marker",
       {{Template("Hello %Name%, %Name%!"), {}},
        {Variable("Name", "World"), {}},
        {Generate(), {Result + "\"Hello World, World!\""}}}},
      {"a missing name stays a marker",
       {{Template("%Greeting% %Name%"), {}},
        {Variable("Name", "Ann"), {}},
        {Generate(), {Result + "\"%Greeting% Ann\""}}}},
      {"no variable is checked before the template",
       {{Generate(), {Fail(2)}}, {Template("no markers"), {}}, {Generate(), {Fail(2)}}}},
      {"variables without a template", {{Variable("A", "a"), {}}, {Generate(), {Fail(1)}}}},
      {"an empty template text keeps the old one",
       {{Template("[%A%]"), {}},
        {Template(""), {Fail(4)}},
        {Variable("A", "a"), {}},
        {Generate(), {Result + "\"[a]\""}}}},
      {"an empty name sets nothing",
       {{Template("[%A%]"), {}}, {Variable("", "x"), {Fail(3)}}, {Generate(), {Fail(2)}}}},
      {"the second value wins and case makes two names",
       {{Template("%A%%a%"), {}},
        {Variable("A", "1"), {}},
        {Variable("A", "2"), {}},
        {Variable("a", "3"), {}},
        {Generate(), {Result + "\"23\""}}}},
      {"reset forgets the variables, not the template",
       {{Template("<%A%>"), {}},
        {Variable("A", "1"), {}},
        {Reset(), {}},
        {Generate(), {Fail(2)}},
        {Variable("A", ""), {}},
        {Generate(), {Result + "\"<>\""}}}},
      {"a request that cannot be read stores nothing",
       {{Template("<%A%>"), {}},
        {VariableWithoutValue("A"), {"2: Int32 1769475, String \"std::exception\", String \"index\""}},
        {Generate(), {Fail(2)}}}},
  };
  for (Session const& session : sessions) {
    SCOPED_TRACE(session.name);
    // The test framework has already run SetUp once before this body, so the module is taken down
    // first and then started afresh; without this a session would inherit the template and
    // variables of the one before. The framework's own TearDown ends the last session.
    TearDown();
    SetUp();
    for (size_t i = 0; i < session.steps.size(); ++i) {
      // Counts from 1, so a failure names the step as a reader counts it in the table.
      SCOPED_TRACE("step " + std::to_string(i + 1));
      EXPECT_EQ(Describe(Ask(session.steps[i].request)), session.steps[i].answers);
    }
    // Checked once per session, after its last step: even the request that cannot be read must
    // show up only as its answer, not as unexpected behaviour at the master.
    EXPECT_EQ(CountAtMaster(Kernel::Protocol::G1::Codes::UnexpectedBehaviour), 0u);
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::TextFormatter
