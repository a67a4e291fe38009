// Procedure calls, expanded before the first step runs: each Call step's procedure file
// (Include/<name>.ytx beside the script) is read once, its parameters are bound and
// substituted into a fresh copy of its body, and the body's steps are inserted after the call
// step, which becomes a DumpCall step. The expansion goes on in a loop until no call is left;
// a procedure that calls itself, directly or through others, ends the run.
#include <set>

#include "kernel/core/utils.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykey.h"
#include "modules/tester/machine.h"
#include "modules/tester/scripttree.h"
#include "modules/tester/treetexterrors.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char WrongDefinition[] = "Wrong procedure definition";
constexpr char SelfAssignment[] =
    "Неверное значение по-умолчанию для параметра процедуры. Запрещено присваивать переменную самой себе!";
// Expansions of one run, and substitutions within one text, beyond which the script is taken
// to loop.
constexpr int MaxExpansions = 10000;
constexpr int MaxSubstitutions = 200;

std::string TextOf(RegistryKeyWrapper const& key) {
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  if (!value || value->GetType() == VariantType::Empty) return {};
  return Variant::ConvertTo<std::string>(value);
}

bool IsTextValue(RegistryKeyWrapper const& key) {
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  return value && value->GetType() == VariantType::String;
}

bool IsReference(std::string const& text) { return text.size() >= 2 && text.front() == '<' && text.back() == '>'; }

// A procedure name names a file of the Include folder and nothing else: no folder, no way up.
bool IsSafeProcedureName(std::string const& name) {
  return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

// Substitutes parameter references in text; see Machine::UpdateValue.
class Substitution {
 public:
  explicit Substitution(RegistryKeyWrapper const& parameters) : parameters(parameters) {}

  // The text with the references to parameters replaced; replaced tells whether any was.
  std::string Apply(std::string const& text, bool& replaced) { return Expand(text, nullptr, replaced, 0); }
  // Whether a text kept referring to itself until the limits were reached.
  bool Overflowed() const { return overflow; }

 private:
  std::string Expand(std::string text, std::string const* excluded, bool& replaced, int depth) {
    replaced = false;
    if (depth > MaxSubstitutions) {
      overflow = true;
      return text;
    }
    size_t position = 0;
    int passes = 0;
    for (;;) {
      size_t const open = text.find('<', position);
      if (open == std::string::npos) break;
      size_t const close = text.find('>', open + 1);
      if (close == std::string::npos) break;
      std::string const name = text.substr(open + 1, close - open - 1);
      if (excluded && name == *excluded) {
        position = open + 1 + name.size();
        continue;
      }
      RegistryKeyWrapper const parameter = parameters.QuerySubKey(name.c_str());
      if (!parameter) {
        position = open + 1;
        continue;
      }
      replaced = true;
      std::string const value = TextOf(parameter);
      if (open == 0) {
        if (++passes > MaxSubstitutions) {
          overflow = true;
          break;
        }
        text.replace(open, close - open + 1, value);
        position = 0;
        continue;
      }
      bool inner = false;
      std::string const expansion = Expand(value, &name, inner, depth + 1);
      text.replace(open, close - open + 1, expansion);
      position = open + expansion.size();
    }
    return text;
  }

  RegistryKeyWrapper parameters;
  bool overflow = false;
};

}  // namespace

void Machine::ScanScriptForProcedures() {
  for (;;) {
    if (m_finished) return;
    bool const found = FindProcedureCall(m_scriptKey);
    if (m_finished) return;
    if (!found) {
      m_procedures.clear();
      m_bodiesWithoutCalls.clear();
      m_events.RaiseScriptUpdated();
      return;
    }
    // Not cached: the file's text comes back as a message.
    if (!m_procedureKey) return;
    if (!InstrumentProcedure(false)) return;
  }
}

bool Machine::FindProcedureCallInBody(RegistryKeyWrapper const& body) {
  // TreeText links let one body stand in many places; it is searched once.
  if (m_bodiesWithoutCalls.count(body.Get())) return false;
  if (FindProcedureCall(body)) return true;
  m_bodiesWithoutCalls.emplace(body.Get(), body);
  return false;
}

bool Machine::FindProcedureCall(RegistryKeyWrapper const& key) {
  int index = 0;
  for (RegistryKeyWrapper step : key) {
    if (index < m_procedureScanPos) {
      ++index;
      continue;
    }
    std::string const text = TextOf(step);
    if (text.rfind("Call", 0) == 0) {
      m_callStepPath = step->GetName();
      m_procedureScanPos = index;
      if (!ExtractCommand(text, m_values, OwnAddress(), m_command)) {
        Fail(TesterErrors::MalformedStep, "Command could not be parsed correctly " + text);
        return true;
      }
      std::string const written = m_command.parameter;
      std::string name = written;
      if (m_defaultDataSetKey) {
        if (m_dataSetKey && m_dataSetKey->IsSubKeyExists(written.c_str()))
          name = m_dataSetKey.GetSubKeyValue<std::string>(written.c_str());
        else if (m_defaultDataSetKey->IsSubKeyExists(written.c_str()))
          name = m_defaultDataSetKey.GetSubKeyValue<std::string>(written.c_str());
      }
      if (name != written) step.SetValue<std::string>("Call <" + name + ">");
      m_callName = name;
      if (!IsSafeProcedureName(name)) {
        Fail(TesterErrors::ProcedureDefinitionInvalid, WrongDefinition);
        return true;
      }
      auto cached = m_procedures.find(name);
      if (cached != m_procedures.end()) {
        m_procedureKey = Clone(RegistryKeyWrapper(cached->second)).Get();
        return true;
      }
      m_procedureKey.Release();
      std::string const path = m_scriptFolder + "/Include/" + name + ".ytx";
      m_console.WriteLine("Загрузка " + path);
      m_io.GetTextFileContent(path);
      return true;
    }
    m_procedureScanPos = 0;
    if (text.rfind("Repeat", 0) == 0 || text.rfind("If", 0) == 0) {
      if (FindProcedureCallInBody(step)) {
        m_callStepPath = std::string(step->GetName()) + "\\" + m_callStepPath;
        m_procedureScanPos = index;
        return true;
      }
    } else if (text.rfind("Switch", 0) == 0) {
      for (RegistryKeyWrapper caseKey : step) {
        if (!FindProcedureCallInBody(caseKey)) continue;
        m_callStepPath = std::string(step->GetName()) + "\\" + caseKey->GetName() + "\\" + m_callStepPath;
        m_procedureScanPos = index;
        return true;
      }
    }
    if (m_finished) return true;
    ++index;
  }
  return false;
}

void Machine::ProcedureFileOpenedHandler(System::Io::Protocol::G1::GetTextFileContentAnswer const& answer) {
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(ParseTreeText(("<root> : Proc\n" + answer.GetData()).c_str()));
  if (!hives || hives->GetCount() == 0) {
    Fail(TesterErrors::EvaluationError, "Procedure file format error! Step in parent script : " + m_callStepPath);
    return;
  }
  SmartPointer<IRegistryHive> hive;
  hive.Attach(hives->GetItem(0));
  // A text that fails to parse leaves an empty hive too: the parser's message says why.
  if (hive && hive->GetParseResult() != TreeTextParserErrors::NoError) {
    Fail(TesterErrors::EvaluationError,
         FormatTreeTextParserError(static_cast<int>(hive->GetParseResult()), hive->GetParserMessage()));
    return;
  }
  RegistryKeyWrapper const data = hive ? RegistryKeyWrapper::Adopt(hive->GetData()) : RegistryKeyWrapper();
  if (!data) {
    Fail(TesterErrors::EvaluationError, "Treetext parser error (wrong hive). Step in parent script : " + m_callStepPath);
    return;
  }
  m_procedureKey = data.Get();
  if (InstrumentProcedure(true)) ScanScriptForProcedures();
}

bool Machine::InstrumentProcedure(bool justRead) {
  std::string const& path = m_callStepPath;
  RegistryKeyWrapper const procedure(m_procedureKey.operator->());
  RegistryKeyWrapper const definition = procedure.QuerySubKey("Procedure");
  if (!definition) {
    Fail(TesterErrors::EvaluationError,
         "Procedure file format error! Procedure keyword not found. Step in parent script : " + path);
    return false;
  }
  std::string const declared = TextOf(definition);
  RegistryKeyWrapper const body = procedure.QuerySubKey("Script");
  if (justRead) {
    if (declared.empty()) {
      Fail(TesterErrors::ProcedureDefinitionInvalid, WrongDefinition);
      return false;
    }
    if (!body) {
      Fail(TesterErrors::EvaluationError,
           "Procedure file format error! Procedure have not body. Step in parent script : " + path);
      return false;
    }
    m_procedures.emplace(declared, SmartPointer<IRegistryKey>(Clone(procedure).Get()));
    if (!IsParametersAssigned(body, definition)) {
      Fail(TesterErrors::OutputParameterNotAssigned,
           "В процедуре заявлен выходной аргумент, но он не присваивается в теле процедуры!");
      return false;
    }
  }
  if (!body) {
    Fail(TesterErrors::EvaluationError,
         "Procedure file format error! Procedure have not body. Step in parent script : " + path);
    return false;
  }

  // The procedures this call is nested in, innermost last: a call of one of them again would
  // never end.
  std::vector<std::string> chain;
  for (std::string enclosing = path;;) {
    auto known = m_procedureChains.find(enclosing);
    if (known != m_procedureChains.end()) {
      chain = known->second;
      break;
    }
    size_t const up = enclosing.rfind('\\');
    if (up == std::string::npos) break;
    enclosing.resize(up);
  }
  for (std::string const& caller : chain) {
    if (caller != m_callName) continue;
    Fail(TesterErrors::ProcedureDefinitionInvalid,
         std::string(WrongDefinition) + ": " + m_callName + " calls itself. Step in parent script : " + path);
    return false;
  }
  if (++m_expansions > MaxExpansions) {
    Fail(TesterErrors::ProcedureDefinitionInvalid, std::string(WrongDefinition) + ": more than " +
                                                       std::to_string(MaxExpansions) +
                                                       " procedure calls. Step in parent script : " + path);
    return false;
  }

  m_console.WriteLine("Инструментирование " + declared);
  RegistryKeyWrapper call = m_scriptKey[path];
  if (!call) throw KeyNotFoundException(path.c_str());
  RegistryKeyWrapper outputs;
  std::set<std::string> passed;
  for (RegistryKeyWrapper parameter : definition) {
    std::string const name = parameter->GetName();
    if (name.empty()) {
      Fail(TesterErrors::ProcedureParameterInvalid, "Invalid parameter definition in procedure! Step in parent script : " + path);
      return false;
    }
    SmartPointer<IVariant> definedValue;
    definedValue.Attach(parameter->GetValue());
    bool const isText = definedValue && definedValue->GetType() == VariantType::String;
    std::string const trimmed = isText ? Utils::Trim(Variant::Access<std::string>(definedValue)) : std::string();
    RegistryKeyWrapper const argument = call.QuerySubKey(name.c_str());
    if (argument) {
      passed.insert(name);
      if (isText && IsReference(trimmed)) {
        std::string const inner = trimmed.substr(1, trimmed.size() - 2);
        if (inner == name) {
          Fail(TesterErrors::ProcedureParameterInvalid, SelfAssignment);
          return false;
        }
        if (inner == "out") {
          std::string const local = "local" + std::to_string(m_localCounter);
          SmartPointer<IVariant> empty;
          empty.Attach(new Variant());
          m_values.SetVariable(local, empty);
          parameter.SetValue<std::string>("<" + local + ">");
          std::string const target = TextOf(argument);
          if (target.empty() || target == "*" || target == "True" || target == "False" || target == "0" ||
              Variant(target).ConvertTo<int>() != 0 || !IsReference(target)) {
            Fail(TesterErrors::OutputParameterWithoutVariable,
                 "Для хранения значения выходного параметра процедуры (" + name + ") требуется имя переменной.");
            return false;
          }
          if (!outputs) {
            Variant set("Set");
            outputs = RegistryKeyWrapper::Adopt(new RegistryKey(GetLastProcedureKeyName(body).c_str(), static_cast<IVariant*>(&set)));
            body->AddChild(outputs.Get());
          }
          if (outputs->IsSubKeyExists(target.c_str())) {
            Fail(TesterErrors::OutputParametersShareVariable,
                 "При вызове процедуры в одну и туже переменную " + target + " помещается более чем один out параметр");
            return false;
          }
          Variant reference("<" + local + ">");
          outputs->CreateSubKey(target.c_str(), &reference);
          ++m_localCounter;
          continue;
        }
      }
      SmartPointer<IVariant> given;
      given.Attach(argument->GetValue());
      parameter->SetValue(given);
      continue;
    }
    if (!definedValue || definedValue->GetType() == VariantType::Empty) {
      Fail(TesterErrors::ProcedureParameterMissing, "Procedure parameter error! Value for parameter " + name +
                                                        " does not set. Step in parent script : " + path);
      return false;
    }
    if (justRead && isText && trimmed == "<" + name + ">") {
      Fail(TesterErrors::ProcedureParameterInvalid, SelfAssignment);
      return false;
    }
  }
  for (RegistryKeyWrapper argument : call) {
    if (passed.count(argument->GetName())) continue;
    Fail(TesterErrors::ProcedureParameterUnknown, "Procedure parameter error! Unexpected parameter " +
                                                      std::string(argument->GetName()) +
                                                      " provided in procedure call. Aborted! Step in parent script : " + path);
    return false;
  }

  MinimizeParameters(definition);
  if (definition->GetSubKeysCount() > 0 && !UpdateProcedureBody(body, definition)) {
    Fail(TesterErrors::ProcedureParameterInvalid, SelfAssignment);
    return false;
  }

  size_t const separator = path.rfind('\\');
  std::string const callName = separator == std::string::npos ? path : path.substr(separator + 1);
  RegistryKeyWrapper const parent = separator == std::string::npos ? m_scriptKey : m_scriptKey[path.substr(0, separator)];
  chain.push_back(m_callName);
  std::string const prefix = callName + "-" + declared + "-";
  std::string const parentPath = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
  for (RegistryKeyWrapper step : body) m_procedureChains[parentPath + prefix + step->GetName()] = chain;
  MoveSubKeys(body, parent, prefix);
  call.SetValue<std::string>("Dump" + TextOf(call));
  m_step = m_scriptKey.begin();
  m_stepsEnd = m_scriptKey.end();
  m_procedureKey.Release();
  return true;
}

bool Machine::IsParameterAssigned(RegistryKeyWrapper const& key, std::string const& name) {
  std::string const reference = "<" + name + ">";
  for (RegistryKeyWrapper child : key) {
    std::string const value = TextOf(child);
    if (value.rfind("Set", 0) == 0 && (child->IsSubKeyExists(name.c_str()) || child->IsSubKeyExists(reference.c_str())))
      return true;
    if (value.rfind("Call", 0) == 0)
      for (RegistryKeyWrapper argument : child)
        if (TextOf(argument) == reference) return true;
    if (std::string(child->GetName()) == "SetTo" && (value == name || value == reference)) return true;
    if (IsParameterAssigned(child, name)) return true;
  }
  return false;
}

bool Machine::IsParametersAssigned(RegistryKeyWrapper const& body, RegistryKeyWrapper const& definition) {
  for (RegistryKeyWrapper parameter : definition)
    if (IsTextValue(parameter) && TextOf(parameter) == "<out>" && !IsParameterAssigned(body, parameter->GetName()))
      return false;
  return true;
}

void Machine::MinimizeParameters(RegistryKeyWrapper const& definition) {
  std::vector<std::string> trivial;
  for (RegistryKeyWrapper parameter : definition)
    if (TextOf(parameter) == "<" + std::string(parameter->GetName()) + ">") trivial.push_back(parameter->GetName());
  for (std::string const& name : trivial) definition->RemoveSubKey(name.c_str());
}

SmartPointer<IVariant> Machine::EvalOver(RegistryKeyWrapper const& definition, std::string const& text, int depth) {
  if (!IsReference(text) || depth > MaxSubstitutions) return {};
  RegistryKeyWrapper const parameter = definition.QuerySubKey(text.substr(1, text.size() - 2).c_str());
  if (!parameter) return {};
  SmartPointer<IVariant> value;
  value.Attach(parameter->GetValue());
  if (value && value->GetType() == VariantType::String)
    if (SmartPointer<IVariant> deeper = EvalOver(definition, Variant::Access<std::string>(value), depth + 1)) return deeper;
  return value;
}

bool Machine::UpdateProcedureBody(RegistryKeyWrapper const& key, RegistryKeyWrapper const& definition) {
  bool const isSet = IsTextValue(key) && TextOf(key) == "Set";
  Substitution substitution(definition);
  std::vector<std::pair<std::string, std::string>> renames;
  for (RegistryKeyWrapper child : key) {
    if (!UpdateProcedureBody(child, definition)) return false;
    std::string const name = child->GetName();
    bool replaced = false;
    std::string const renamed = substitution.Apply(name, replaced);
    if (replaced)
      renames.emplace_back(name, renamed);
    else if (isSet && definition->IsSubKeyExists(name.c_str()))
      renames.emplace_back(name, definition.GetSubKeyValue<std::string>(name.c_str()));
    if (IsTextValue(child)) {
      std::string const text = TextOf(child);
      if (text.size() > 1) {
        if (SmartPointer<IVariant> value = EvalOver(definition, text, 0)) {
          child->SetValue(value);
        } else {
          std::string const substituted = substitution.Apply(text, replaced);
          if (replaced) {
            Variant parsed;
            parsed.Parse(substituted);
            child->SetValue(&parsed);
          }
        }
      }
    }
    if (substitution.Overflowed()) return false;
  }
  RegistryKeyWrapper renamed = key;
  for (auto const& [from, to] : renames) renamed.RenameSubKey(from.c_str(), to.c_str());
  return true;
}

}  // namespace Corvantis::Framework::Kernel::Tester
