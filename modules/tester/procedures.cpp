// Procedure calls, expanded before the first step runs: each Call step's procedure file
// (Include/<name>.ytx beside the script) is read once, its parameters are bound and
// substituted into a fresh copy of its body, and the body's steps are inserted after the call
// step, which becomes a DumpCall step. The expansion goes on in a loop until no call is left;
// a procedure that calls itself, directly or through others, ends the run.
#include <algorithm>

#include "kernel/registry/registryhive.h"
#include "modules/tester/machine.h"
#include "modules/tester/procedurebody.h"
#include "modules/tester/scripttree.h"
#include "modules/tester/treetexterrors.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char WrongDefinition[] = "Wrong procedure definition";

// A call that would never end: one of a procedure that the call lies in (enclosing, outermost
// first), or one more than a run's expansions allow. Counts the expansion otherwise.
std::optional<Failure> EndlessExpansion(ProcedureCalls& calls, std::vector<std::string> const& enclosing,
                                        std::string const& path) {
  std::string const& name = calls.CallName();
  if (std::find(enclosing.begin(), enclosing.end(), name) != enclosing.end())
    return Failure{
        TesterErrors::ProcedureDefinitionInvalid,
        std::string(WrongDefinition) + ": " + name + " calls itself. Step in parent script : " + path};
  if (!calls.CountExpansion())
    return Failure{TesterErrors::ProcedureDefinitionInvalid,
                   std::string(WrongDefinition) + ": more than " +
                       std::to_string(ProcedureCalls::MaxExpansions) +
                       " procedure calls. Step in parent script : " + path};
  return std::nullopt;
}

// Moves the body's steps beside the call step at path, each named "<call>-<procedure>-<step>",
// and notes the procedures that each then lies in (chain, outermost first). Refused, with
// nothing moved, when a step beside the call has one of those names already.
std::optional<Failure> EmbedBody(RegistryKeyWrapper const& script, ProcedureCalls& calls,
                                 std::string const& path, std::string const& declared,
                                 RegistryKeyWrapper const& body, std::vector<std::string> const& chain) {
  size_t const separator = path.rfind('\\');
  bool const topLevel = separator == std::string::npos;
  std::string const callName = topLevel ? path : path.substr(separator + 1);
  RegistryKeyWrapper const parent = topLevel ? script : script[path.substr(0, separator)];
  std::string const prefix = callName + "-" + declared + "-";
  if (std::string const taken = TakenName(body, parent, prefix); !taken.empty())
    return TakenStepName(taken, "the call of procedure " + declared + " in step " + path);
  std::string const parentPath = topLevel ? std::string() : path.substr(0, separator + 1);
  for (RegistryKeyWrapper step : body) calls.Inserted(parentPath + prefix + step->GetName(), chain);
  MoveSubKeys(body, parent, prefix);
  return std::nullopt;
}

}  // namespace

void Machine::ScanScriptForProcedures() {
  for (;;) {
    if (m_finished) return;
    RegistryKeyWrapper const call = m_procedureCalls.FindNextCall(m_scriptKey);
    if (!call) {
      m_procedureCalls.EndScan();
      m_events.RaiseScriptUpdated();
      return;
    }
    ReadCalledProcedure(call);
    if (m_finished) return;
    // Not cached: the file's text comes back as a message.
    if (!m_procedureCalls.Expanded()) return;
    if (!InstrumentProcedure(false)) return;
  }
}

void Machine::ReadCalledProcedure(RegistryKeyWrapper call) {
  std::string const text = KeyText(call);
  if (!ExtractCommand(text, m_values, OwnAddress(), m_command)) {
    Fail(TesterErrors::MalformedStep, "Command could not be parsed correctly " + text);
    return;
  }
  std::string const written = m_command.parameter;
  std::string const name = m_dataSets.Resolve(written);
  if (name != written) call.SetValue<std::string>("Call <" + name + ">");
  m_procedureCalls.Name(name);
  if (!IsSafeProcedureName(name)) {
    Fail(TesterErrors::ProcedureDefinitionInvalid, WrongDefinition);
    return;
  }
  if (RegistryKeyWrapper cached = m_procedureCalls.CachedCopy(name)) {
    m_procedureCalls.Expand(std::move(cached));
    return;
  }
  m_procedureCalls.DropExpanded();
  std::string const path = m_scriptFolder + "/Include/" + name + ".ytx";
  m_console.WriteLine("Загрузка " + path);
  m_io.GetTextFileContent(path);
}

void Machine::ProcedureFileOpenedHandler(System::Io::Protocol::G1::GetTextFileContentAnswer const& answer) {
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(ParseTreeText(("<root> : Proc\n" + answer.GetData()).c_str()));
  if (!hives || hives->GetCount() == 0) {
    Fail(TesterErrors::EvaluationError,
         "Procedure file format error! Step in parent script : " + m_procedureCalls.CallPath());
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
    Fail(TesterErrors::EvaluationError,
         "Treetext parser error (wrong hive). Step in parent script : " + m_procedureCalls.CallPath());
    return;
  }
  m_procedureCalls.Expand(data);
  if (InstrumentProcedure(true)) ScanScriptForProcedures();
}

bool Machine::InstrumentProcedure(bool justRead) {
  std::string const path = m_procedureCalls.CallPath();
  RegistryKeyWrapper const procedure = m_procedureCalls.Expanded();
  RegistryKeyWrapper const definition = procedure.QuerySubKey("Procedure");
  if (!definition) {
    Fail(TesterErrors::EvaluationError,
         "Procedure file format error! Procedure keyword not found. Step in parent script : " + path);
    return false;
  }
  std::string const declared = KeyText(definition);
  RegistryKeyWrapper const body = procedure.QuerySubKey("Script");
  // The name is checked where the procedure was just read: a copy read before had one.
  if (justRead && declared.empty()) {
    Fail(TesterErrors::ProcedureDefinitionInvalid, WrongDefinition);
    return false;
  }
  if (!body) {
    Fail(TesterErrors::EvaluationError,
         "Procedure file format error! Procedure have not body. Step in parent script : " + path);
    return false;
  }
  if (justRead) {
    m_procedureCalls.Remember(declared, procedure);
    if (!AssignsOutputs(body, definition)) {
      Fail(TesterErrors::OutputParameterNotAssigned,
           "В процедуре заявлен выходной аргумент, но он не присваивается в теле процедуры!");
      return false;
    }
  }
  std::vector<std::string> chain = m_procedureCalls.EnclosingProcedures(path);
  if (auto failure = EndlessExpansion(m_procedureCalls, chain, path)) {
    Fail(*failure);
    return false;
  }

  m_console.WriteLine("Инструментирование " + declared);
  RegistryKeyWrapper call = m_scriptKey[path];
  if (!call) throw KeyNotFoundException(path.c_str());
  auto newLocal = [&] {
    std::string local = m_procedureCalls.NewLocal();
    SmartPointer<IVariant> empty;
    empty.Attach(new Variant());
    m_values.SetVariable(local, empty);
    return local;
  };
  std::optional<Failure> failure = BindArguments(call, definition, body, justRead, path, newLocal);
  if (!failure) failure = SubstituteParameters(definition, body);
  if (failure) {
    Fail(*failure);
    return false;
  }
  chain.push_back(m_procedureCalls.CallName());
  if (auto refused = EmbedBody(m_scriptKey, m_procedureCalls, path, declared, body, chain)) {
    Fail(*refused);
    return false;
  }
  call.SetValue<std::string>("Dump" + KeyText(call));
  m_step = m_scriptKey.begin();
  m_stepsEnd = m_scriptKey.end();
  m_procedureCalls.DropExpanded();
  return true;
}

}  // namespace Corvantis::Framework::Kernel::Tester
