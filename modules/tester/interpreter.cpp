// The step interpreter: walks the steps of the script's Script section, announces each on the
// console, parses its step text and runs its command. Steps that complete at once follow each
// other in one loop inside one handler call, however many there are, at the pace at which the
// console takes their lines (OutputPace); a step that waits for messages raises its event and
// returns, and the state machine brings the loop back.
#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char NotParsed[] = "Command could not be parsed correctly ";
constexpr char NotSupported[] = "Command not supported";

// The failure text of a construction that needs at least one subkey, or null.
char const* MissingBodyText(CommandKind kind) {
  switch (kind) {
    case CommandKind::Set:
      return "You should define at least one variable in Set construction!";
    case CommandKind::Repeat:
      return "You should define at least one variable in Repeat construction!";
    case CommandKind::IsEqual:
      return "Необходимо указать как минимум одно сравнение в инструкции IsEqual";
    case CommandKind::If:
      return "You should define at least one variable in If construction!";
    case CommandKind::SetOption:
      return "You should define at least one option in SetOption construction!";
    case CommandKind::Switch:
      return "You should define at least one variable in Switch construction!";
    case CommandKind::Dispatch:
      return "You should define at least one filter in Dispatch construction!";
    default:
      return nullptr;
  }
}

// The failure of a step whose command the interpreter does not run: a kind beyond the
// commands there are is not supported; one that this tester does not run yet (Unknown) reads
// as a step it cannot parse.
Failure CommandNotRun(CommandKind kind, std::string const& text) {
  if (static_cast<int>(kind) < 0 || static_cast<int>(kind) > static_cast<int>(CommandKind::CreateInstance))
    return {TesterErrors::CommandNotSupported, NotSupported};
  return {TesterErrors::MalformedStep, NotParsed + text};
}

}  // namespace

void Machine::CheckNextCommand() {
  while (!m_finished) {
    if (!(m_step != m_stepsEnd)) {
      CompleteExecution();
      return;
    }
    m_pace.Keep(GetRD());
    if (size_t const held = m_scriptKey->GetSubKeysCount();
        held > m_mostStepsHeld.load(std::memory_order_relaxed))
      m_mostStepsHeld.store(held, std::memory_order_relaxed);
    CheckConnectedModules();
    RegistryKeyWrapper const step = *m_step;
    std::string const text = step.GetValue<std::string>();
    m_console.NewLine();
    Header(std::string(step->GetName()) + " : " + text, "CMD", 7);
    if (!ExtractCommand(text, m_values, OwnAddress(), m_command)) {
      Fail(TesterErrors::MalformedStep, NotParsed + text);
      return;
    }
    if (ExecuteStep(step, text) == StepResult::Handled || m_finished) return;
    AdvanceStep();
  }
}

void Machine::AdvanceStep() {
  // A step runs once: the steps that loops and branches insert would otherwise stay in the
  // script for the rest of the run, however many there come to be.
  std::string const done = (*m_step)->GetName();
  ++m_step;
  m_scriptKey->RemoveSubKey(done.c_str());
  ContinueRepetitions();
}

Machine::StepResult Machine::ExecuteStep(RegistryKeyWrapper const& step, std::string const& text) {
  CommandKind const kind = m_command.kind;
  if (char const* missing = MissingBodyText(kind); missing && step->GetSubKeysCount() == 0) {
    Fail(TesterErrors::MalformedStep, missing);
    return StepResult::Handled;
  }
  switch (kind) {
    case CommandKind::DumpCall:
      if (m_dumpProcedureCalls) DumpProcedureCall(step);
      return StepResult::Next;
    case CommandKind::Set:
      ProcessSetCommand(step);
      return StepResult::Next;
    case CommandKind::If:
      ProcessIfCommand(step);
      return StepResult::Next;
    case CommandKind::Repeat:
      ProcessRepeatCommand(step);
      return StepResult::Next;
    case CommandKind::Switch:
      ProcessSwitchCommand(step);
      return StepResult::Next;
    case CommandKind::IsEqual:
      ProcessIsEqualCommand(step);
      return StepResult::Next;
    case CommandKind::SetOption:
      ProcessSetOptionCommand(step);
      return StepResult::Next;
    case CommandKind::StartTimer:
      return StartTimerHandler();
    case CommandKind::CheckTimer:
      return CheckTimerHandler();
    case CommandKind::Call:
    case CommandKind::GrantMQ:
      Fail(TesterErrors::CommandNotSupported, NotSupported);
      return StepResult::Handled;
    case CommandKind::CreateInstance:
      ProcessCreateInstanceCommand(step);
      return StepResult::Next;
    case CommandKind::Send:
      return SendHandler();
    case CommandKind::InstallInterceptor:
      return InstallInterceptorHandler();
    case CommandKind::UninstallInterceptor:
      return UninstallInterceptorHandler();
    case CommandKind::Receive:
      m_events.RaiseReceive();
      return StepResult::Handled;
    case CommandKind::ChangeFilter:
      return SetFilterHandler();
    case CommandKind::Dispatch:
      return ProcessDispatchCommand(step);
    case CommandKind::Intercept:
      return InterceptHandler();
    case CommandKind::Observe:
      return ObserveHandler();
    case CommandKind::ObserveOutput:
      return ObserveOutputHandler();
    case CommandKind::EmulateMQ:
      return ProcessEmulateMq(step);
    case CommandKind::ActivateUnit:
      return ProcessActivateUnit(step);
    case CommandKind::LoadMetadata:
      return ProcessLoadMetadata(step);
    case CommandKind::ReceiveAsync:
      m_events.RaiseReceiveAsync();
      return StepResult::Handled;
    case CommandKind::Skip:
      return SkipHandler(text);
    default:
      Fail(CommandNotRun(kind, text));
      return StepResult::Handled;
  }
}

Machine::StepResult Machine::SkipHandler(std::string const& text) {
  // A count of 0 is done at once, here, rather than inside the transition into WaitEvent,
  // where the next step's event would be taken for a received message.
  int const count = m_values.EvalTimeOut(m_command.parameter);
  if (count < 0) {
    Fail(TesterErrors::MalformedStep,
         "Number of messages to skip must be positive value! Aborting operation at command: " + text);
    return StepResult::Handled;
  }
  if (count == 0) return StepResult::Next;
  m_events.RaiseSkip();
  return StepResult::Handled;
}

void Machine::MoveToNextStep() {
  AdvanceStep();
  if (m_step != m_stepsEnd)
    m_events.RaiseSuccess();
  else
    CompleteExecution();
}

void Machine::CompleteExecution() {
  m_console.NewLine();
  m_console.WriteStatus("[TEST SCRIPT COMPLETED]", static_cast<Console::Protocol::G1::TextColors>(10));
  m_console.NewLine();
  m_events.RaiseEndOfFile();
}

}  // namespace Corvantis::Framework::Kernel::Tester
