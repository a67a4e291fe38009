// The commands that shape the run: Set, If, Repeat, Switch, IsEqual, SetOption and DumpCall.
// If, Repeat and Switch run no body in place: they move or copy its steps into the Script
// section under names that sort directly after their own step, where the interpreter runs
// them as the following steps. A Repeat copies one repetition at a time: the next goes in
// once the steps of the one before have run (ContinueRepetitions). A step that such a command
// would make under a name the script holds already ends the run with code 12.
#include <optional>
#include <utility>
#include <vector>

#include "kernel/core/utils.h"
#include "kernel/registry/registrykey.h"
#include "modules/tester/machine.h"
#include "modules/tester/scripttree.h"

namespace Corvantis::Framework::Kernel::Tester {

// Sets one variable per child key, in order. A text that starts with "<eval:" is stored as its
// result, the text "message" with a single child as the message built from that child, and
// anything else as it stands.
void Machine::ProcessSetCommand(RegistryKeyWrapper const& step) {
  for (RegistryKeyWrapper variable : step) {
    if (m_finished) return;
    std::string const name = variable->GetName();
    SmartPointer<IVariant> stored;
    stored.Attach(variable->GetValue());
    if (stored && stored->GetType() == VariantType::String) {
      std::string const text = Variant::Access<std::string>(stored);
      if (text.size() > 6 && text.rfind("<eval:", 0) == 0) {
        SmartPointer<Variant> evaluated;
        // "<eval:1+2>" has 10 characters: dropping the first 6 and the last one leaves "1+2". When
        // the expression does not evaluate, the variable gets the whole text as written.
        evaluated.Attach(new Variant(text.substr(6, text.size() - 7)));
        if (m_values.TryEvalVariable(*evaluated, "", -1) == 0)
          m_values.SetVariable(name, evaluated);
        else
          m_values.SetVariable(name, stored);
        continue;
      }
      if (text == "message" && variable->GetSubKeysCount() == 1) {
        // When no message can be made, the variable is left as it was; the word "message" is not
        // stored in its place.
        if (SmartPointer<IMessage> message = CreateMessage(variable[0])) {
          SmartPointer<Variant> held;
          held.Attach(new Variant());
          held->SetExportableValue(message);
          m_values.SetVariable(name, held);
        }
        continue;
      }
    }
    m_values.SetVariable(name, stored);
  }
}

// Strips a leading "!" before evaluation and negates the answer for the remainder, so "!!x" means
// the same as "x". An empty condition is false, which makes a lone "!" true.
bool Machine::EvalCondition(std::string const& condition) {
  if (condition.empty()) return false;
  if (condition[0] == '!') {
    std::string rest = condition.substr(1);
    rest.erase(0, rest.find_first_not_of(' '));
    return !EvalCondition(rest);
  }
  Variant value;
  value.Parse(m_values.EvalString(condition, true));
  return value.ConvertTo<bool>();
}

void Machine::ProcessIfCommand(RegistryKeyWrapper const& step) {
  if (!EvalCondition(m_command.parameter)) return;
  std::string const name = step->GetName();
  // The names are checked before the first step is moved, so a clash leaves the script untouched.
  // Child "10" of step "05" becomes "05-10".
  if (std::string const taken = TakenName(step, m_scriptKey, name + "-"); !taken.empty()) {
    Fail(TakenStepName(taken, "If step " + name));
    return;
  }
  MoveSubKeys(step, m_scriptKey, name + "-");
  // The end position is taken afresh because the section has grown.
  m_stepsEnd = m_scriptKey.end();
}

// Only records the repetition: the body is taken out of the step and handed to m_repetitions, and
// ContinueRepetitions puts the copies into the script. An empty count does nothing; one outside 0
// to MaxCount fails the step.
void Machine::ProcessRepeatCommand(RegistryKeyWrapper const& step) {
  if (m_command.parameter.empty()) return;
  long long const count = m_values.EvalNum(m_command.parameter, true);
  if (count < 0 || count > Repetitions::MaxCount) {
    Fail(TesterErrors::MalformedStep, "Repeat count must lie between 0 and " +
                                          std::to_string(Repetitions::MaxCount) +
                                          " in Repeat construction! Count: " + std::to_string(count));
    return;
  }
  // The children are collected before Clear empties the step, since body is then what keeps them.
  std::vector<RegistryKeyWrapper> body;
  for (RegistryKeyWrapper child : step) body.push_back(child);
  // Each repetition's step "00" sets the loop variable: a body step of that name would take
  // its place.
  if (!m_command.address.empty() && step->IsSubKeyExists(Repetitions::VariableStep)) {
    Fail(TesterErrors::MalformedStep,
         "Repeat step " + std::string(step->GetName()) + " has a step " + Repetitions::VariableStep +
             ", the name of the step that sets its loop variable " + m_command.address + "!");
    return;
  }
  step->Clear();
  m_repetitions.Begin(step->GetName(), m_command.address, count, std::move(body));
}

// Adds the repetition that is due, if there is one, and moves m_step to the start of the script.
// Next is told the name of the current step, or null when no step is left. It is asked again after
// each addition, until nothing is due.
void Machine::ContinueRepetitions() {
  for (;;) {
    std::string head;
    if (m_step != m_stepsEnd) head = (*m_step)->GetName();
    std::optional<Repetitions::Repetition> const next =
        m_repetitions.Next(m_step != m_stepsEnd ? &head : nullptr);
    if (!next) return;
    std::string const counterName = next->prefix + Repetitions::VariableStep;
    std::string taken = TakenName(*next->body, m_scriptKey, next->prefix);
    if (taken.empty() && !next->variable.empty() && m_scriptKey->IsSubKeyExists(counterName.c_str()))
      taken = counterName;
    if (!taken.empty()) {
      // Pending repetitions are dropped before the failure is reported, so none of them is added
      // afterwards.
      m_repetitions.Clear();
      Fail(TakenStepName(taken, "Repeat step " + next->step));
      return;
    }
    if (!next->variable.empty()) {
      // The counter step has the shape ProcessSetCommand reads: the loop variable is the child's
      // name and the index its value.
      Variant set("Set");
      RegistryKeyWrapper counter =
          RegistryKeyWrapper::Adopt(new RegistryKey(counterName.c_str(), static_cast<IVariant*>(&set)));
      Variant index(static_cast<unsigned int>(next->index));
      counter->CreateSubKey(next->variable.c_str(), &index);
      m_scriptKey->AddChild(counter.Get());
    }
    // The body is cloned, not moved, since later repetitions need it again.
    for (RegistryKeyWrapper const& child : *next->body)
      m_scriptKey->AddChild(Clone(child, next->prefix + child->GetName()).Get());
    // Every step before the current one has run and left the script: its first step is
    // where the new repetition begins.
    m_stepsEnd = m_scriptKey.end();
    m_step = m_scriptKey.begin();
  }
}

// The first matching case in the step's order wins, and its steps are moved into the script. The
// value is evaluated once and kept in two forms: as text for equality and inequality, as a number
// for ranges and order comparisons.
void Machine::ProcessSwitchCommand(RegistryKeyWrapper const& step) {
  std::string const value = m_values.EvalString(m_command.parameter, true);
  int const number = Variant(value).ConvertTo<int>();
  auto keywordOf = [](std::string const& caseName, std::string& operand) {
    size_t const blank = caseName.find(' ');
    std::string keyword = caseName.substr(0, blank);
    while (!keyword.empty() && keyword.back() == ' ') keyword.pop_back();
    operand = blank == std::string::npos ? std::string() : Utils::Trim(caseName.substr(blank + 1));
    return g_SwitchInstructionParser[keyword];
  };
  std::string const prefix = std::string(step->GetName()) + "-";
  auto choose = [&](RegistryKeyWrapper const& chosen) {
    if (std::string const taken = TakenName(chosen, m_scriptKey, prefix); !taken.empty()) {
      Fail(TakenStepName(taken, "Switch step " + std::string(step->GetName())));
      return;
    }
    MoveSubKeys(chosen, m_scriptKey, prefix);
    m_stepsEnd = m_scriptKey.end();
  };
  bool hasDefault = false;
  for (RegistryKeyWrapper caseKey : step) {
    std::string operandText;
    SwitchInstruction const instruction = keywordOf(caseKey->GetName(), operandText);
    // A default is only noted here, so it may stand before other cases without hiding them.
    if (instruction == SwitchInstruction::Default) {
      hasDefault = true;
      continue;
    }
    SmartPointer<Variant> operand = m_values.SelectString(operandText, "", 1);
    if (!operand) continue;
    bool matches = false;
    switch (instruction) {
      case SwitchInstruction::Case: {
        std::string const text = operand->ConvertTo<std::string>();
        std::vector<std::string> const bounds = Utils::Split(text, ',');
        // A range needs a comma and a closing bracket: "[1,5)" splits into "[1" and "5)", and
        // CheckRange gets the bounds with their brackets on, answering 0 for a match. Any other
        // text must equal the value exactly.
        bool const isRange = !text.empty() && (text.back() == ')' || text.back() == ']') && bounds.size() > 1;
        matches =
            (isRange && m_values.CheckRange(number, Utils::Trim(bounds[0]), Utils::Trim(bounds[1])) == 0) ||
            text == value;
        break;
      }
      case SwitchInstruction::Less:
        matches = number < operand->ConvertTo<int>();
        break;
      case SwitchInstruction::Greater:
        matches = number > operand->ConvertTo<int>();
        break;
      case SwitchInstruction::GreaterOrEqual:
        matches = number >= operand->ConvertTo<int>();
        break;
      case SwitchInstruction::LessOrEqual:
        matches = number <= operand->ConvertTo<int>();
        break;
      case SwitchInstruction::Not:
        // Compares texts, so "05" counts as different from "5".
        matches = operand->ConvertTo<std::string>() != value;
        break;
      default:
        break;
    }
    if (matches) {
      choose(caseKey);
      return;
    }
  }
  if (!hasDefault) return;
  // Reached only when no case matched; the first default is used.
  for (RegistryKeyWrapper caseKey : step) {
    std::string operand;
    if (keywordOf(caseKey->GetName(), operand) != SwitchInstruction::Default) continue;
    choose(caseKey);
    return;
  }
}

// Each child is one comparison: its name is the left expression, its value the right. The first
// that cannot be evaluated or does not hold fails the step and leaves the rest unchecked.
void Machine::ProcessIsEqualCommand(RegistryKeyWrapper const& step) {
  for (RegistryKeyWrapper comparison : step) {
    std::string const name = comparison->GetName();
    Variant left(name);
    if (m_values.TryEvalVariable(left, "", -1) != 0) {
      Fail(TesterErrors::EvaluationError, "Вычислить левую часть условия не удалось");
      return;
    }
    SmartPointer<IVariant> stored;
    stored.Attach(comparison->GetValue());
    Variant right(stored.operator->());
    if (m_values.TryEvalVariable(right, "", -1) != 0) {
      Fail(TesterErrors::EvaluationError, "Вычислить правую часть условия не удалось");
      return;
    }
    if (!Variant::IsEqual(&left, &right)) {
      Fail(TesterErrors::ArgumentCheckFailed,
           "Assertion failed. " + name + " not equals to: " + ToString(&right));
      return;
    }
  }
}

// Changes only the options that the step names; the others keep their setting.
void Machine::ProcessSetOptionCommand(RegistryKeyWrapper const& step) {
  if (step->IsSubKeyExists("PrintFilteredMessages"))
    m_printFilteredMessages = step.GetSubKeyValue<bool>("PrintFilteredMessages");
  if (step->IsSubKeyExists("PrintByteArraysAsHex"))
    SetPrintByteArraysAsHex(step.GetSubKeyValue<bool>("PrintByteArraysAsHex"));
  if (step->IsSubKeyExists("DumpProcedureCalls"))
    m_dumpProcedureCalls = step.GetSubKeyValue<bool>("DumpProcedureCalls");
}

// Prints the arguments as the step stores them, without evaluating them. The m_dumpProcedureCalls
// option is not looked at here, so that test is up to the caller.
void Machine::DumpProcedureCall(RegistryKeyWrapper const& step) {
  for (RegistryKeyWrapper argument : step)
    m_console.WriteLine("  " + std::string(argument->GetName()) + " = " + argument.GetValue<std::string>());
}

}  // namespace Corvantis::Framework::Kernel::Tester
