/*
 * Keeps the start time of each named timer and decides whether an elapsed time satisfies a timer
 * key's directives. The table only measures; JudgeTimer receives the milliseconds as a plain
 * number and never touches the table, so removing a timer is left to the caller, through the
 * verdict's kill flag. Judging runs in two stages: the directives are first reduced to one state
 * for Pass and one for Fail, and those two states then decide the outcome.
 */
#include "modules/tester/timertable.h"

#include "modules/tester/keywords.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

// The state of one mode's directives for a timer.
enum class Verdict { None, Held, NotHeld };

}  // namespace

bool TimerTable::Start(std::string const& name, Clock::time_point now) {
  // emplace leaves an existing entry untouched, and its second member tells whether the name was
  // new.
  return started.emplace(name, now).second;
}

std::optional<long long> TimerTable::Elapsed(std::string const& name, Clock::time_point now) const {
  auto const found = started.find(name);
  if (found == started.end()) return std::nullopt;
  // The cast drops the fraction: 999 microseconds give 0.
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - found->second).count();
}

TimerVerdict JudgeTimer(RegistryKeyWrapper const& timer, long long elapsed, Evaluator& values) {
  std::string const name = timer->GetName();
  if (timer->GetSubKeysCount() == 0)
    return {Failure{TesterErrors::MalformedStep,
                    "You should define at least one checking or controlling directive for timer!"}};
  // Decided once for the whole key. With a Pass child present, a sibling early : "Fail" is read as
  // the mode "early" and refused.
  bool const named = timer->IsSubKeyExists("Pass") || timer->IsSubKeyExists("Fail");
  Verdict verdicts[2] = {Verdict::None, Verdict::None};  // by IntervalCheckMode: Fail, Pass
  bool kill = false;
  for (RegistryKeyWrapper directive : timer) {
    std::string const directiveName = directive->GetName();
    // Handled before the mode is parsed, so Kill is accepted in both forms and needs no
    // conditions.
    if (directiveName == "Kill") {
      kill = true;
      continue;
    }
    std::string const modeText = named ? directiveName : directive.GetValue<std::string>();
    IntervalCheckMode const mode = g_IntervalCheckModeParser[modeText];
    // Must come before the mode is used as an index, since verdicts has entries for Fail and Pass
    // only.
    if (mode == IntervalCheckMode::Unknown)
      return {Failure{TesterErrors::TimerDirectiveInvalid,
                      "В конструкции CheckTimer обнаружена неверная директива (" + modeText +
                          "), таймер: " + name + ", интервал: " + directiveName + "."}};
    if (directive->GetSubKeysCount() == 0)
      return {Failure{TesterErrors::TimerDirectiveInvalid,
                      "В конструкции CheckTimer обнаружена ошибочно оформленная директива (" + modeText +
                          "), таймер: " + name + ", интервал: " + directiveName +
                          " (нет условий-проверок)."}};
    Verdict& verdict = verdicts[static_cast<int>(mode)];
    // Held is final, but NotHeld may still change. At 2000 ms, Pass "< 100" gives NotHeld, and a
    // later Pass "> 1000" turns it into Held.
    if (verdict == Verdict::Held) continue;
    bool holds = true;
    for (RegistryKeyWrapper condition : directive) {
      ConditionKind const kind = g_ConditionKindParser[condition->GetName()];
      if (kind == ConditionKind::Unknown)
        return {Failure{TesterErrors::TimerLimitTypeInvalid,
                        "Неверный тип ограничения в конструкции CheckTimer"}};
      int const limit = values.EvalTimeOut(condition.GetValue<std::string>());
      // A negative result marks an unusable limit; 0 is a valid one.
      if (limit < 0)
        return {Failure{TesterErrors::TimerLimitValueInvalid,
                        "Обнаружено неверное значение ограничения в конструкции CheckTimer"}};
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
        // Only "greater or equal" is left here, as Unknown has already returned.
        default:
          holds = elapsed >= limit;
      }
      // One false condition settles the directive: at 200 ms, ">= 300" fails and a following "<
      // 1000" is not needed.
      if (!holds) break;
    }
    verdict = holds ? Verdict::Held : Verdict::NotHeld;
  }
  Verdict const pass = verdicts[static_cast<int>(IntervalCheckMode::Pass)];
  Verdict const fail = verdicts[static_cast<int>(IntervalCheckMode::Fail)];
  // None matches neither pair, so a key with only one of the modes cannot contradict itself.
  if ((pass == Verdict::Held && fail == Verdict::Held) ||
      (pass == Verdict::NotHeld && fail == Verdict::NotHeld))
    return {Failure{TesterErrors::TimerIntervalsOverlap,
                    "Assertion Failed! Логическая ошибка в ограничениях на таймер в конструкции CheckTimer "
                    "(пересечение интервалов Fail/Pass)"}};
  // Fail is Held or absent here, since both being NotHeld has returned above.
  if (pass == Verdict::NotHeld)
    return {
        Failure{TesterErrors::TimerIntervalMissed,
                "Assertion Failed! Timer out of range. Выход за установленные временные границы [pass]!"}};
  if (pass == Verdict::None && fail == Verdict::Held)
    return {
        Failure{TesterErrors::TimerIntervalMissed,
                "Assertion Failed! Timer out of range. Выход за установленные временные границы [fail]!"}};
  // The only return that carries kill; every failure leaves it false, so a failed check never asks
  // for the timer's removal.
  return {std::nullopt, kill};
}

}  // namespace Corvantis::Framework::Kernel::Tester
