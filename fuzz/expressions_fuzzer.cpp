// The declarative engine's expressions: references, member and index access and the built-in
// functions, evaluated against one state machine's variables and a message it holds. Lines of
// the input that hold a tab set a variable (its name, whose first character picks local
// variable, register or context variable, before the tab; its text behind); every other line
// is evaluated through each entry point that the sections use. An evaluation gives a kind from
// 0 to 6 or fails with an exception, which the machine's receiver thread reports as the
// handler's failure (a text cut beyond its end is such a failure); a crash, a sanitizer report
// or a hang is a fault.

#include <cstdio>
#include <exception>

#include "fuzz/fuzzsupport.h"
#include "kernel/engine/statemachine.h"
#include "kernel/messages/imessageinfo.h"
#include "kernel/messages/message.h"
#include "testing/registryfixture.h"

using namespace Corvantis::Framework::Kernel;
using FuzzSupport::Require;

namespace {

constexpr char Protocols[] = R"(<root>: Kernel/Protocols
Kernel : 0
  Messages
    TimeOut : 1
    Start : 3
Calc : 0x72
  Enumerations
    Color
      1
        Green : 3
        Red : 2
  Flags
    Mode
      1
        A : 1
        B : 4
  Messages
    Data : 1
      1
        Bytes
        Items
        N : int
        Text : string
    Value : 2
      1
        V : string
)";

// A Calc.Data message: N 5, Text "abc", Items {7, 8}, Bytes 10 FF.
SmartPointer<IMessage> DataMessage(IProtocolReflection* reflection) {
  SmartPointer<IMessageInfo> info = Adopt(reflection->QueryMessageDescriptor("Calc.Data"));
  SmartPointer<IMessage> message = Adopt(info->CreateMessage(1, 0));
  auto put = [&](char const* argument, IVariant* value) {
    message->SetArgument(static_cast<unsigned int>(info->PeekArgument(1, argument)->GetIndex()), value);
  };
  put("N", Adopt<IVariant>(new Variant(5)));
  put("Text", Adopt<IVariant>(new Variant("abc")));
  SmartPointer<IVariant> seven = Adopt<IVariant>(new Variant(7)), eight = Adopt<IVariant>(new Variant(8));
  put("Items", Adopt<IVariant>(new Variant(std::vector<IVariant*>{seven, eight})));
  put("Bytes", Adopt<IVariant>(new Variant(std::vector<unsigned char>{0x10, 0xFF})));
  return message;
}

template <class Evaluation>
void Evaluate(Evaluation&& evaluation) {
  try {
    evaluation();
  } catch (std::exception const&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Some failures print a line for the console; the fuzzer's own output goes to stderr.
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static Testing::ReflectedRegistry const fixture({Protocols});
  SmartPointer<StateMachine> machine = Adopt(new StateMachine(fixture.reflection));
  SmartPointer<IMessage> const message = DataMessage(fixture.reflection);
  machine->SetVariable("?msg", Adopt<IVariant>(new Variant(static_cast<IExportable*>(message))));
  machine->SetVariable("$A", Adopt<IVariant>(new Variant(std::vector<unsigned char>{1, 2, 3})));

  std::vector<std::string> const lines = FuzzSupport::Split(FuzzSupport::Text(data, size), '\n');
  for (std::string const& line : lines) {
    size_t const tab = line.find('\t');
    if (tab != std::string::npos) machine->SetVariable(line.substr(0, tab), line.substr(tab + 1));
  }
  for (std::string const& line : lines) {
    if (line.find('\t') != std::string::npos) continue;
    Evaluate([&] {
      Variant value(line);
      int const kind = machine->TryEvalVariable(&value, "Calc", 1);
      Require(kind >= 0 && kind <= 6);
    });
    Evaluate([&] { Adopt(machine->SelectString(line, "", 1)); });
    Evaluate([&] { Adopt(machine->Eval2(line)); });
    Evaluate([&] { (void)machine->EvalStr(line); });
    Evaluate([&] { (void)machine->EvalNum(line); });
  }
  return 0;
}
