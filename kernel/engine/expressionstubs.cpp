// The expression evaluator, not written yet: every text stays a literal.

#include "kernel/engine/statemachine.h"
#include "kernel/variant.h"

namespace Corvantis::Framework::Kernel {

// Kind 0 stands for a plain value, so the section matcher compares the expected text as it is
// written and runs none of its range, bit or regular expression tests.
int StateMachine::TryEvalVariable(Variant*, char const*, int) { return 0; }
// Built-ins such as EvalNot adopt this null and return 1, leaving their result untouched.
Variant* StateMachine::SelectString(std::string const&, char const*, int) { return nullptr; }
int StateMachine::EvalLambda(std::string const&, Variant*, char const*, int) { return 1; }
IVariant* StateMachine::Eval2(std::string const&) { return nullptr; }
// Selectors and argument names of handler sections are therefore matched literally.
std::string StateMachine::EvalStr(std::string const& text) { return text; }
unsigned int StateMachine::EvalNum(std::string const&) { return 0; }
int StateMachine::EvalLocalVariable(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::QueryItem(IVariant*, char const*, Variant*) { return 1; }
int StateMachine::QueryArgument(IVariant*, char const*, Variant*) { return 1; }
int StateMachine::EvalTransform(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalRecognize(std::string const&, char const*, int, Variant*) { return 1; }

}  // namespace Corvantis::Framework::Kernel
