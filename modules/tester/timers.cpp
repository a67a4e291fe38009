// StartTimer and CheckTimer: named timers and the Pass and Fail intervals their elapsed time is
// checked against (timertable.h).
#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

// Shared by both handlers, which refuse a step without children.
constexpr char NoTimers[] = "You should define at least one timer in this construction!";

}  // namespace

// Timers are started one at a time in key order, so those listed before a refused name are already
// running when the step fails.
Machine::StepResult Machine::StartTimerHandler() {
  RegistryKeyWrapper const step = *m_step;
  if (step->GetSubKeysCount() == 0) {
    Fail(TesterErrors::MalformedStep, NoTimers);
    return StepResult::Handled;
  }
  for (RegistryKeyWrapper timer : step) {
    std::string const name = timer->GetName();
    m_console.WriteLine("[TESTER] Creating timer : " + name);
    // Checked before Start, whose result can then be ignored. A name listed twice in one step is
    // caught here too, since its first entry is already running.
    if (m_timers.IsRunning(name)) {
      Fail(TesterErrors::TimerAlreadyExists, "Таймер с именем " + name + " уже определен!");
      return StepResult::Handled;
    }
    // Timers and variables may not share a name, so an existing variable blocks the timer.
    if (m_values.HasVariable(name)) {
      Fail(TesterErrors::TimerNameIsVariable,
           "Конфликт имен! Уже объявлена переменная с таким же именем (" + name + ")!");
      return StepResult::Handled;
    }
    // The clock is read for each timer, so timers of one step may start slightly apart.
    m_timers.Start(name, TimerTable::Clock::now());
  }
  return StepResult::Next;
}

Machine::StepResult Machine::CheckTimerHandler() {
  RegistryKeyWrapper const step = *m_step;
  if (step->GetSubKeysCount() == 0) {
    Fail(TesterErrors::MalformedStep, NoTimers);
    return StepResult::Handled;
  }
  for (RegistryKeyWrapper timer : step) {
    std::string const name = timer->GetName();
    Header("Проверка таймера " + name, "TESTER", 7, false);
    // Read once, so the time printed is the time judged.
    std::optional<long long> const elapsed = m_timers.Elapsed(name, TimerTable::Clock::now());
    // Tests for a missing timer, not for zero: a timer that has run 0 ms is still judged.
    if (!elapsed) {
      Fail(TesterErrors::TimerNotFound,
           "Таймер с именем " + name +
               " не был определен! Попытка проверки значения несуществующего таймера.");
      return StepResult::Handled;
    }
    m_console.WriteLine(" " + name + " = " + std::to_string(*elapsed));
    TimerVerdict const verdict = JudgeTimer(timer, *elapsed, m_values);
    if (verdict.failure) {
      Fail(*verdict.failure);
      return StepResult::Handled;
    }
    // Reached only after a passed check; a failed one returns above and leaves the timer running.
    if (verdict.kill) m_timers.Kill(name);
  }
  return StepResult::Next;
}

}  // namespace Corvantis::Framework::Kernel::Tester
