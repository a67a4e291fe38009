// The ReceiveAsync step: a set of expected messages that may come in any order. Each block
// under the step names a source and one message with argument checks; every message that
// arrives while the step waits must meet a block still outstanding, which is then removed
// from the step. ReceiveAll waits until no block is left, First ends at the first met block.
#include "modules/tester/machine.h"
#include "modules/tester/messagenames.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char WrongSource[] = "Неверный источник сообщения в команде ReceiveAsync";
constexpr char CheckedOne[] = "Checked 1 message. Block ID : ";

}  // namespace

void Machine::ReceiveAsyncHandlerSystem(IMessage*) {
  Guarded("ReceiveAsyncHandler", [&] { ReceiveAsyncHandler(); });
}

// Prepares the wait before any message is judged. All blocks are checked for form here, on their
// unevaluated text; sources and message names are resolved only when a message arrives.
void Machine::ReceiveAsyncHandler() {
  m_wait.Begin(WaitClock::Clock::now());
  if (m_command.kind != CommandKind::ReceiveAsync) {
    Fail(TesterErrors::IncorrectState, "Incorrect state machine state!");
    return;
  }
  ReceiveAsyncMode const mode = g_ReceiveAsyncModeParser[m_command.parameter];
  // Kept for CheckAnswerReceiveAsync, which runs once per message and reads the mode from here
  // instead of parsing the parameter again.
  m_receiveMode = static_cast<int>(mode);
  if (mode == ReceiveAsyncMode::Unknown) {
    Fail(TesterErrors::MalformedStep, "Invalid Receive Async Mode");
    return;
  }
  RegistryKeyWrapper const step = *m_step;
  if (step->GetSubKeysCount() == 0) {
    Fail(TesterErrors::ReceiveAsyncFormatInvalid, "Ошибка формата команды ReceiveAsync");
    return;
  }
  for (RegistryKeyWrapper block : step) {
    std::string const source = block.GetValue<std::string>();
    if (source.empty()) {
      Fail(TesterErrors::InvalidSource, WrongSource);
      return;
    }
    if (std::string(block->GetName()).empty()) {
      Fail(TesterErrors::MalformedStep, "Неверный синтаксис в команде ReceiveAsync");
      return;
    }
    // front and back need a non-empty string, which the test above ensures. "<a>" passes, "<>" is
    // refused for having nothing inside, and a lone "<" fails because its last character is not
    // ">".
    if (source == "<>" || source.front() != '<' || source.back() != '>') {
      Fail(TesterErrors::InvalidSource, WrongSource);
      return;
    }
  }
  // Without a positive time-out in the command, neither the wait's limit nor the current time-out
  // is touched.
  if (m_command.timeOut > 0) {
    m_wait.Limit(m_command.timeOut);
    OverrideTimeOut(m_command.timeOut);
  }
}

// Judges one message against the blocks still in the step, in their order, and the first that fits
// is used up. Removing it means that two equal messages need two blocks. Until the step is
// complete m_step stays where it is, so the next message meets the shortened list.
void Machine::CheckAnswerReceiveAsync(IMessage* message) {
  if (m_command.kind != CommandKind::ReceiveAsync) {
    Fail(TesterErrors::IncorrectState, "Incorrect state machine state!");
    return;
  }
  RegistryKeyWrapper const step = *m_step;
  Header(step.GetValue<std::string>(), "VERIFY", 7, false);
  IProtocolReflection* reflection = m_values.Reflection();
  char const* sourceId = message->GetSourceId();
  std::string const source = sourceId ? sourceId : "";
  std::string met;
  for (RegistryKeyWrapper block : step) {
    std::string expected = m_values.EvalString(block.GetValue<std::string>(), true);
    if (expected == ":") {
      Fail(TesterErrors::ModuleNotFound, "Could not recognize module address [" + expected + "]");
      return;
    }
    if (!expected.empty() && expected[0] == ':') expected.erase(0, 1);
    // A block for another source is skipped without a report, because one further down may still
    // await this message.
    if (!expected.empty() && expected != "*" && expected != source) continue;
    if (block->GetSubKeysCount() != 1) continue;

    RegistryKeyWrapper const awaited = block[0];
    // Evaluated first without looking up bare names, and with that lookup only if the protocol
    // does not know the result. A plain message name is thus not replaced by a variable of the
    // same name.
    std::string name = m_values.EvalString(awaited->GetName(), false);
    unsigned int code = KnownMessageCode(reflection, name);
    if (code == UnknownMessageCode && reflection) {
      name = m_values.EvalString(name, true);
      code = KnownMessageCode(reflection, name);
    }
    // An unresolvable name fails the whole step, even if a later block would fit. It is noticed
    // only once a message passes this block's source test, so a misspelt name can stay hidden
    // until then.
    if (code == UnknownMessageCode) {
      Fail(TesterErrors::MessageNotResolved,
           "Could not eval message code for kind " + name +
               " in ReceiveAsync instruction! Protocol incompatibility or script error.");
      return;
    }
    int const generation = GetGeneration(awaited);
    SmartPointer<IMessageInfo> descriptor;
    if (generation > 0) descriptor.Attach(reflection->QueryMessageDescriptor(code));
    if (!descriptor || !descriptor->HasGeneration(static_cast<unsigned int>(generation))) {
      Fail(TesterErrors::MessageNotResolved, "В скрипте задано неверное значение поколения для сообщения: " +
                                                 name + ". Несовместимость протоколов или опечатка в тесте?");
      return;
    }
    // Kind and generation must both agree; the same message in another generation leaves the block
    // outstanding.
    if (static_cast<unsigned int>(message->GetKind()) != code || message->GetGeneration() != generation)
      continue;

    // Every argument key is tried, also after one that does not fit: each may set a variable.
    bool fits = true;
    for (RegistryKeyWrapper argument : awaited) {
      ArgumentVerdict const verdict = CheckArgument(argument, message, descriptor, name, generation, true);
      // Failed has been reported already, and returning here leaves every block in the step.
      if (verdict == ArgumentVerdict::Failed) return;
      if (verdict == ArgumentVerdict::Unmet) fits = false;
    }
    if (!fits) continue;
    // Only the name is kept, and the removal waits until the loop has ended, so the step's keys
    // are not changed while they are being iterated.
    met = block->GetName();
    break;
  }
  // An empty name can stand for no block met because ReceiveAsyncHandler refuses blocks without a
  // name.
  if (met.empty()) {
    Fail(TesterErrors::UnexpectedMessage,
         "Получено неожиданное событие. (Комбинация источник-приемник не содержится в инструкции "
         "ReceiveAsync или "
         "параметр пришедшего сообщения имеет неверное значение).");
    return;
  }
  // The block's own key, by name: a name holding "/" or "\" is no path here.
  step->RemoveSubKey(met.c_str());
  // In this mode the blocks that remain are left in the step unmet, and the script moves on.
  if (m_receiveMode == static_cast<int>(ReceiveAsyncMode::First)) {
    Header(CheckedOne + met + ". No more messages needed to be checked. ReceiveAsync completed.", "TESTER",
           7);
    MoveToNextStep();
    return;
  }
  // Counted after the removal: of three blocks, the first one met leaves 2 to be checked.
  int const left = static_cast<int>(step->GetSubKeysCount());
  if (left > 0) {
    Header(CheckedOne + met + ".  Need also check " + std::to_string(left) + " messages.", "TESTER", 7);
    // Signals success without moving to the next step, which keeps the machine on this one for the
    // remaining blocks.
    m_events.RaiseSuccess();
    return;
  }
  Header(CheckedOne + met + ". No more messages to check. ReceiveAsync completed.", "TESTER", 7);
  MoveToNextStep();
}

}  // namespace Corvantis::Framework::Kernel::Tester
