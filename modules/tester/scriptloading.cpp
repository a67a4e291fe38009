// Start-up of a run: the options script and dataset, the script's text and sections, the
// data file beside it and the data set's variables.
#include "kernel/registry/registryhive.h"
#include "modules/tester/machine.h"
#include "modules/tester/treetexterrors.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char ScriptNotSet[] = "test script was not set with command line option -script <file name>";
constexpr char ScriptNotLoaded[] = "Test script was not loaded correcty!";

// The folder of a path: up to its last "/" or "\", or "." without either.
std::string FolderOf(std::string const& path) {
  // "a/b/run.ytx" gives "a/b" and "run.ytx" gives ".". For "/run.ytx" the result is empty, which
  // still works because LoadDataYtx appends a path that begins with a slash.
  size_t const separator = path.find_last_of("/\\");
  return separator == std::string::npos ? "." : path.substr(0, separator);
}

// The hives of a text parsed under the given root line, the first of them, or nothing.
struct ParsedText {
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  SmartPointer<IRegistryHive> first;
};

}  // namespace

// Serves two answers in turn: first the script option, then the dataset option requested at the
// end of this method. m_awaitingScriptOption tells them apart, so both requests must not be under
// way at once.
void Machine::LoadScriptHandler(Host::Protocol::G1::GetCommandLineOptionAnswer const& answer) {
  if (!m_awaitingScriptOption) {
    // The dataset option may be absent; the script is then read without a choice having been made.
    if (answer.GetIsOptionSet()) m_dataSets.Choose(answer.GetOptionValue());
    m_io.GetTextFileContent(m_scriptPath);
    return;
  }
  if (!answer.GetIsOptionSet()) {
    Fail(TesterErrors::ScriptNotSet, ScriptNotSet);
    return;
  }
  m_scriptPath = answer.GetOptionValue();
  if (m_scriptPath.empty()) {
    Fail(TesterErrors::ScriptNotLoaded, ScriptNotSet);
    return;
  }
  Header("Loading:" + m_scriptPath, "TESTER", 7);
  m_scriptFolder = FolderOf(m_scriptPath);
  // Cleared before the dataset option is requested, so that its answer takes the branch at the
  // top. The script path is already stored by then, as that branch reads the file from it.
  m_awaitingScriptOption = false;
  m_host.GetCommandLineOption("dataset");
}

void Machine::FileOpenedHandler(System::Io::Protocol::G1::GetTextFileContentAnswer const& answer) {
  std::string const data = answer.GetData();
  if (data.empty()) {
    Fail(TesterErrors::ScriptNotParsed, ScriptNotLoaded);
    return;
  }
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  // The added root line puts the script's sections under a single key, from which Modules, Script
  // and Datasets are fetched by name below.
  hives.Attach(ParseTreeText(("<root> : Test\n" + data).c_str()));
  if (!hives || hives->GetCount() == 0) {
    Fail(TesterErrors::ScriptNotParsed, ScriptNotLoaded);
    return;
  }
  SmartPointer<IRegistryHive> hive;
  hive.Attach(hives->GetItem(0));
  if (!hive) {
    Fail(TesterErrors::ScriptNotParsed,
         "Test script was not loaded correcty! Treetext parser error (wrong hive).");
    return;
  }
  // A hive can be present and still carry a parse error, so the result is tested before its data
  // is used.
  if (hive->GetParseResult() != TreeTextParserErrors::NoError) {
    Fail(TesterErrors::ScriptNotParsed,
         std::string(ScriptNotLoaded) + " " +
             FormatTreeTextParserError(static_cast<int>(hive->GetParseResult()), hive->GetParserMessage()));
    return;
  }
  RegistryKeyWrapper const root = RegistryKeyWrapper::Adopt(hive->GetData());
  m_modulesKey = root.QuerySubKey("Modules");
  m_scriptKey = root.QuerySubKey("Script");
  RegistryKeyWrapper const dataSets = root.QuerySubKey("Datasets");
  // Only the Script section is required here. A missing Modules or Datasets section is not
  // reported at this point, and the data set selection receives whatever key was found.
  if (!m_scriptKey) {
    Fail(TesterErrors::ScriptNotParsed,
         "Test script was not loaded correcty! No script section found in script.");
    return;
  }
  m_stepsEnd = m_scriptKey.end();
  m_step = m_scriptKey.begin();
  if (auto failure = m_dataSets.Select(dataSets)) {
    Fail(*failure);
    return;
  }
  m_host.CreateLogicBus(GetUnicalId());
}

// The bus id becomes the variable "bus" before the data file is requested, so it is available when
// the data set's variables are activated later.
void Machine::LoadDataYtx(Host::Protocol::G1::CreateLogicBusAnswer const& answer) {
  m_logicBusId = answer.GetLogicBusId();
  m_values.SetVariable("bus", m_logicBusId);
  Header("Checking test script.", "TESTER", 15);
  m_io.GetTextFileContent(m_scriptFolder + "/Data/data.ytx");
}

void Machine::LoadDataYtxHandler(System::Io::Protocol::G1::GetTextFileContentAnswer const& answer) {
  // The data file is requested for every script, but its answer is parsed only when data sets are
  // defined. Otherwise its content is ignored, and a missing or malformed file does not stop the
  // run here.
  if (m_dataSets.Defined()) {
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(ParseTreeText(("<root> : Data\n" + answer.GetData()).c_str()));
    if (!hives || hives->GetCount() == 0) {
      Fail(TesterErrors::EvaluationError,
           "Data file format error! Step in parent script : " + m_procedureCalls.CallPath());
      return;
    }
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(0));
    if (!hive) {
      Fail(TesterErrors::EvaluationError, "Treetext parser error (wrong data hive). ");
      return;
    }
    if (hive->GetParseResult() != TreeTextParserErrors::NoError) {
      Fail(TesterErrors::ScriptNotParsed,
           FormatTreeTextParserError(static_cast<int>(hive->GetParseResult()), hive->GetParserMessage()));
      return;
    }
    m_dataSets.SetDataFile(RegistryKeyWrapper::Adopt(hive->GetData()));
  }
  ScanScriptForProcedures();
}

// The order matters: the choice of data set is checked before it is announced, its variables are
// activated before the modules are loaded, and compatibility is raised only when everything has
// succeeded.
void Machine::LoadDataSetHandler() {
  if (auto failure = m_dataSets.MisnamedChoice()) {
    Fail(*failure);
    return;
  }
  if (m_dataSets.Defined()) Header("Активация набора данных " + m_dataSets.Chosen(), "TESTER", 7);
  if (auto failure = m_dataSets.Activate(m_values)) {
    Fail(*failure);
    return;
  }
  // Ends the start-up without a Fail of its own, and the data file is then still held.
  if (!LoadModulesForTest()) return;
  m_dataSets.DropDataFile();
  m_events.RaiseCompatible();
}

}  // namespace Corvantis::Framework::Kernel::Tester
