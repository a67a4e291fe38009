// StartTimer and CheckTimer: named timers and the Pass and Fail intervals their elapsed time is
// checked against.
#include "modules/tester/machine.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char NoTimers[] = "You should define at least one timer in this construction!";

// The state of one mode's directives for a timer.
enum class Verdict { None, Held, NotHeld };

}  // namespace

Machine::StepResult Machine::StartTimerHandler() {
  RegistryKeyWrapper const step = *m_step;
  if (step->GetSubKeysCount() == 0) {
    Fail(TesterErrors::MalformedStep, NoTimers);
    return StepResult::Handled;
  }
  for (RegistryKeyWrapper timer : step) {
    std::string const name = timer->GetName();
    m_console.WriteLine("[TESTER] Creating timer : " + name);
    if (m_timers.count(name)) {
      Fail(TesterErrors::TimerAlreadyExists, "Таймер с именем " + name + " уже определен!");
      return StepResult::Handled;
    }
    if (m_values.HasVariable(name)) {
      Fail(TesterErrors::TimerNameIsVariable, "Конфликт имен! Уже объявлена переменная с таким же именем (" + name + ")!");
      return StepResult::Handled;
    }
    m_timers[name] = std::chrono::system_clock::now();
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
    auto started = m_timers.find(name);
    if (started == m_timers.end()) {
      Fail(TesterErrors::TimerNotFound,
           "Таймер с именем " + name + " не был определен! Попытка проверки значения несуществующего таймера.");
      return StepResult::Handled;
    }
    long long const elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - started->second).count();
    m_console.WriteLine(" " + name + " = " + std::to_string(elapsed));
    if (timer->GetSubKeysCount() == 0) {
      Fail(TesterErrors::MalformedStep, "You should define at least one checking or controlling directive for timer!");
      return StepResult::Handled;
    }
    bool const named = timer->IsSubKeyExists("Pass") || timer->IsSubKeyExists("Fail");
    Verdict verdicts[2] = {Verdict::None, Verdict::None};  // by IntervalCheckMode: Fail, Pass
    bool kill = false;
    for (RegistryKeyWrapper directive : timer) {
      std::string const directiveName = directive->GetName();
      if (directiveName == "Kill") {
        kill = true;
        continue;
      }
      std::string const modeText = named ? directiveName : directive.GetValue<std::string>();
      IntervalCheckMode const mode = g_IntervalCheckModeParser[modeText];
      if (mode == IntervalCheckMode::Unknown) {
        Fail(TesterErrors::TimerDirectiveInvalid, "В конструкции CheckTimer обнаружена неверная директива (" + modeText +
                                                      "), таймер: " + name + ", интервал: " + directiveName + ".");
        return StepResult::Handled;
      }
      if (directive->GetSubKeysCount() == 0) {
        Fail(TesterErrors::TimerDirectiveInvalid, "В конструкции CheckTimer обнаружена ошибочно оформленная директива (" +
                                                      modeText + "), таймер: " + name + ", интервал: " + directiveName +
                                                      " (нет условий-проверок).");
        return StepResult::Handled;
      }
      Verdict& verdict = verdicts[static_cast<int>(mode)];
      if (verdict == Verdict::Held) continue;
      bool holds = true;
      for (RegistryKeyWrapper condition : directive) {
        ConditionKind const kind = g_ConditionKindParser[condition->GetName()];
        if (kind == ConditionKind::Unknown) {
          Fail(TesterErrors::TimerLimitTypeInvalid, "Неверный тип ограничения в конструкции CheckTimer");
          return StepResult::Handled;
        }
        int const limit = m_values.EvalTimeOut(condition.GetValue<std::string>());
        if (limit < 0) {
          Fail(TesterErrors::TimerLimitValueInvalid, "Обнаружено неверное значение ограничения в конструкции CheckTimer");
          return StepResult::Handled;
        }
        switch (kind) {
          case ConditionKind::Less:
            holds = elapsed < limit;
            break;
          case ConditionKind::Greater:
            holds = elapsed > limit;
            break;
          case ConditionKind::LessOrEqual:
            holds = elapsed <= limit;
            break;
          default:
            holds = elapsed >= limit;
        }
        if (!holds) break;
      }
      verdict = holds ? Verdict::Held : Verdict::NotHeld;
    }
    Verdict const pass = verdicts[static_cast<int>(IntervalCheckMode::Pass)];
    Verdict const fail = verdicts[static_cast<int>(IntervalCheckMode::Fail)];
    if ((pass == Verdict::Held && fail == Verdict::Held) || (pass == Verdict::NotHeld && fail == Verdict::NotHeld)) {
      Fail(TesterErrors::TimerIntervalsOverlap,
           "Assertion Failed! Логическая ошибка в ограничениях на таймер в конструкции CheckTimer (пересечение "
           "интервалов Fail/Pass)");
      return StepResult::Handled;
    }
    if (pass == Verdict::NotHeld) {
      Fail(TesterErrors::TimerIntervalMissed,
           "Assertion Failed! Timer out of range. Выход за установленные временные границы [pass]!");
      return StepResult::Handled;
    }
    if (pass == Verdict::None && fail == Verdict::Held) {
      Fail(TesterErrors::TimerIntervalMissed,
           "Assertion Failed! Timer out of range. Выход за установленные временные границы [fail]!");
      return StepResult::Handled;
    }
    if (kill) m_timers.erase(name);
  }
  return StepResult::Next;
}

}  // namespace Corvantis::Framework::Kernel::Tester
