// Built-in functions not written yet: each gives no value.

#include "kernel/engine/statemachine.h"

namespace Corvantis::Framework::Kernel {

// Kind 1 stands for no value, and the result stays as it came in. SelectString turns that kind
// into null, so a built-in that evaluates such a call as an argument, EvalMakeArray for one, gives
// up as well.
int StateMachine::EvalConcat(std::string const&, char const*, int, Variant*) { return 1; }
// The Format entry of BuiltinEntries leads here through CallMember. Eval2 fills its value with the
// expression's text beforehand and ignores the kind, so EvalStr gives the bracketed text back
// unchanged.
int StateMachine::EvalFormat(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalToString(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalAppend(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalGet(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalCopy(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalSubstr(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalMakeArray(std::string const&, char const*, int, Variant*) { return 1; }
// The answer has to be 1 and not another non-zero number, since kinds 2 to 6 announce a value test
// to the matcher.
int StateMachine::EvalMakeSelector(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalSelect(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalMakeDictionary(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalInc(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalDec(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalMul(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalMod(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalLhs(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalRhs(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalMask(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalToInt(std::string const&, char const*, int, Variant*) { return 1; }
// A context variable whose text calls this function still succeeds: EvalName turns kind 1 into 0
// and hands out the text.
int StateMachine::EvalNot(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalIfWin32(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalCheckDistance(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalToCygdrive(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalSizeOf(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalHex2Int(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalMakeByteVector(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalGetBytes(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalToHex(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalBcdToInt(std::string const&, char const*, int, Variant*) { return 1; }
int StateMachine::EvalMakeByteVectorMap(std::string const&, char const*, int, Variant*) { return 1; }
// Without protocol and generation the signature doesn't fit CallMember, so the table goes through
// CallMakeEvent.
int StateMachine::EvalMakeEvent(std::string const&, Variant*) { return 1; }
int StateMachine::EvalPlatform(std::string const&, Variant*) { return 1; }
// A const member has another pointer type than CallMember's template parameter, which is why
// CallGetNow makes this call.
int StateMachine::EvalGetNow(std::string const&, char const*, int, Variant*) const { return 1; }

}  // namespace Corvantis::Framework::Kernel
