// Waiting in WaitEvent: the start of the Receive and Skip steps, the handling of every
// message that arrives while a step waits, and the guard against a time-out that a previous
// wait left behind.
#include "kernel/messages/kernelprotocol.h"
#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

namespace KernelCodes = Kernel::Protocol::G1::Codes;

}  // namespace

bool Machine::ProcessMessage(IMessage* message) {
  // The timers thread may have taken a wait's time-out just before a message ended that wait;
  // the time-out then arrives after the machine has begun another wait. A time-out that comes
  // before the current wait has lasted its full time belongs to an earlier one.
  if (message && message->GetKind() == static_cast<unsigned int>(KernelCodes::TimeOut) &&
      m_wait.IsEarly(WaitClock::Clock::now()))
    return false;
  bool const finished = SystemObject::ProcessMessage(message);
  SendExitCode();
  return finished;
}

void Machine::OnMachineStopped() {
  SendExitCode();
  SystemObject::OnMachineStopped();
}

void Machine::ReceiveHandlerSystem(IMessage*) {
  Guarded("ReceiveHandler", [&] { ReceiveHandler(); });
}

void Machine::BeginSkipHandlerSystem(IMessage*) {
  Guarded("BeginSkipHandler", [&] { BeginSkipHandler(); });
}

void Machine::CompareAnswerSystem(IMessage* message) {
  m_wait.End();
  Guarded("CompareAnswer Handler", [&] { CompareAnswer(message); });
}

void Machine::ReceiveHandler() {
  m_wait.Begin(WaitClock::Clock::now());
  if (m_command.kind != CommandKind::Receive) {
    Fail(TesterErrors::IncorrectState, "Incorrect state machine state!");
    return;
  }
  if (m_command.parameter.empty()) {
    Fail(TesterErrors::InvalidSource, "Неверный источник сообщения");
    return;
  }
  m_receiveMode = 2;
  if (m_command.timeOut > 0) {
    m_wait.Limit(m_command.timeOut);
    OverrideTimeOut(m_command.timeOut);
  }
}

void Machine::BeginSkipHandler() {
  m_wait.Begin(WaitClock::Clock::now());
  if (m_command.timeOut > 0) {
    m_wait.Limit(m_command.timeOut);
    OverrideTimeOut(m_command.timeOut);
  }
  m_skipCount = m_values.EvalTimeOut(m_command.parameter);
  // The interpreter starts a Skip step only for a count above 0; see ExecuteStep.
  if (m_skipCount <= 0) {
    Fail(TesterErrors::MalformedStep,
         "Number of messages to skip must be positive value! Aborting operation at command: " +
             (*m_step).GetValue<std::string>());
  }
}

void Machine::CompareAnswer(IMessage* message) {
  if (!message) return;
  auto code = static_cast<unsigned int>(message->GetKind());
  SmartPointer<IMessage> handled(message);
  if (SmartPointer<IMessage> const copy = m_traffic.SpiedCopy(message)) {
    DumpMessage("", copy);
    Header("Сообщение автоматически пропущено.", "TESTER", 7);
    m_events.RaiseSkipped();
    return;
  }
  if (code == static_cast<unsigned int>(KernelCodes::CreateInstanceIntercepted)) {
    Kernel::Protocol::G1::CreateInstanceIntercepted intercepted(message);
    std::string const id = intercepted.GetModuleId();
    if (!id.empty()) SetRequestDispatcher(id.c_str(), GetRD());
  }
  if (std::string const* address = m_traffic.DispatchTarget(code)) {
    Header("Сообщение перенаправлено на адрес: " + *address, "TESTER", 7);
    if (IMqController* bus = Bus()) bus->SendMessage(address->c_str(), message);
    m_events.RaiseSkipped();
    return;
  }
  if (m_traffic.IsFilteredOut(message)) {
    if (m_printFilteredMessages) {
      DumpMessage("", message);
      Header("Сообщение отклонено фильтром.", "TESTER", 7);
    }
    m_events.RaiseSkipped();
    return;
  }
  DumpMessage("", message);
  if (m_skipCount > 0) {
    --m_skipCount;
    if (m_skipCount > 0) {
      Header("Message was skipped. Need also skip " + std::to_string(m_skipCount) + " messages.", "TESTER",
             7);
      m_events.RaiseSkipped();
    } else {
      Header("Message was skipped. No more messages to skip.", "TESTER", 7);
      MoveToNextStep();
    }
    return;
  }
  switch (m_receiveMode) {
    case 0:
    case 1:
      CheckAnswerReceiveAsync(message);
      return;
    case 2:
      CheckAnswerReceive(message);
      return;
    default:
      Fail(TesterErrors::EvaluationError, "Неверный режим Receive Async!");
  }
}

}  // namespace Corvantis::Framework::Kernel::Tester
