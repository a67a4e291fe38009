/*
 * Drives a test run from the kernel's Start message to the exit code handed to the host.
 * LoadHandlers lays out the states: Init gets the script, LoadData the data file, UpdateScript the
 * procedures and data set; then WaitScript plays steps, WaitEvent waits for a message and Compare
 * judges it. The entries bound to these transitions unpack the message and call the real handler
 * through Guarded, so an exception becomes a failed run. A run ends through Fail,
 * GlobalCrashHandler or EndOfFileHandler, which share m_finished and the pending exit code.
 */
#include "modules/tester/machine.h"

#include <exception>

#include "kernel/messages/kernelprotocol.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

namespace KernelCodes = Kernel::Protocol::G1::Codes;
namespace TesterCodes = Protocol::G1::Codes;
namespace HostCodes = Host::Protocol::G1::Codes;
namespace IoCodes = System::Io::Protocol::G1::Codes;

// The console colours the tester writes in.
namespace Colour {
constexpr int Fail = 12;
}

constexpr char ConsoleType[] = "Corvantis.Framework.Kernel.Console";
constexpr char IoType[] = "Corvantis.Framework.Kernel.System.Io";

}  // namespace

// The evaluator is given m_modules here, so m_modules must stay declared before m_values in the
// class: members are constructed in that order. The evaluator starts without reflection and gets
// it once m_reflector is filled; a null api leaves it null.
Machine::Machine(IKernelApi* api) : SystemObject(UnitName, api), m_values(m_modules, nullptr) {
  m_reflector.Attach(api ? api->GetReflector() : nullptr);
  m_values.SetReflection(m_reflector);
}

Machine::~Machine() {
  try {
    Clear();
  } catch (...) {
    // A destructor lets nothing escape; what was not released goes with the object.
  }
}

// Addresses both event wrappers to the tester's own id, so the events it raises come back to it
// and drive the state machine. The built-in variables are set only where missing, so a value that
// is already there is kept.
void Machine::OnConnected() {
  SystemObject::OnConnected();
  m_host.SetModuleId(SystemObjectTexts::MasterAddress, this);
  m_events.SetModuleId(GetUnicalId(), this);
  m_eventsG2.SetModuleId(GetUnicalId(), this);
  if (!m_values.HasVariable("self")) m_values.SetVariable("self", std::string(GetUnicalId()));
  if (!m_values.HasVariable("SystemRoot")) m_values.SetVariable("SystemRoot", GetSystemRoot());
  // Empty holds a default-constructed Variant, not an empty string.
  if (!m_values.HasVariable("Empty")) {
    SmartPointer<IVariant> empty;
    empty.Attach(new Variant());
    m_values.SetVariable("Empty", empty);
  }
  m_modules.AddFixedAliases(GetUnicalId());
}

// A row reads: from state, to state, message code, handler. The same code may lead elsewhere in
// another state; a file's content, for instance, is the script in Init, the data file in LoadData
// and a procedure in UpdateScript.
void Machine::LoadHandlers() {
  AddEventHandler("Init", "Init", KernelCodes::Start, &Machine::StartHandlerSystem);
  AddEventHandler("Init", "Init", HostCodes::GetCommandLineOptionAnswer, &Machine::LoadScriptHandlerSystem);
  AddEventHandler("Init", "LoadData", HostCodes::CreateLogicBusAnswer, &Machine::LoadDataYtxSystem);
  AddEventHandler("LoadData", "UpdateScript", IoCodes::GetTextFileContentAnswer,
                  &Machine::LoadDataYtxHandlerSystem);
  // A data file that cannot be read does not fail the run: the script moves on to its procedures
  // without it. In Init and UpdateScript the same Error code ends the run.
  AddEventHandler("LoadData", "UpdateScript", IoCodes::Error, &Machine::ScanScriptForProceduresSystem);
  AddEventHandler("Init", "Init", IoCodes::Error, &Machine::IoErrorHandlerSystem);
  AddEventHandler("Init", "Init", IoCodes::GetTextFileContentAnswer, &Machine::FileOpenedHandlerSystem);
  AddEventHandler("UpdateScript", "WaitScript", TesterCodes::Compatible, &Machine::CompatibleHandlerSystem);
  AddEventHandler("WaitScript", "WaitEvent", TesterCodes::Receive, &Machine::ReceiveHandlerSystem);
  AddEventHandler("WaitScript", "WaitEvent", TesterCodes::ReceiveAsync, &Machine::ReceiveAsyncHandlerSystem);
  AddEventHandler("WaitEvent", "End", KernelCodes::TimeOut, &Machine::WaitEventTimeoutSystem);
  // Code 0 takes the messages that have no row of their own in the state, which is how whatever
  // arrives during a wait reaches the comparison.
  AddEventHandler("WaitEvent", "Compare", 0, &Machine::CompareAnswerSystem);
  // The Success event that MoveToNextStep raises has no row by name and comes in here, which
  // resumes the step loop in WaitScript.
  AddEventHandler("Compare", "WaitScript", 0, &Machine::CompatibleHandlerSystem);
  AddEventHandler("Compare", "WaitEvent", TesterCodes::Skipped, &Machine::UpdateReciveTimeoutHandlerSystem);
  AddEventHandler("Init", "End", KernelCodes::ModuleFailedOnEvent, &Machine::GlobalCrashHandlerSystem);
  AddEventHandler("UpdateScript", "End", KernelCodes::ModuleFailedOnEvent,
                  &Machine::GlobalCrashHandlerSystem);
  AddEventHandler("WaitScript", "End", KernelCodes::ModuleFailedOnEvent, &Machine::GlobalCrashHandlerSystem);
  AddEventHandler("WaitScript", "End", TesterCodes::EndOfFile, &Machine::EndOfFileHandlerSystem);
  AddEventHandler("Compare", "End", TesterCodes::EndOfFile, &Machine::EndOfFileHandlerSystem);
  // Repeats the key of the WaitEventTimeout registration, so it never takes effect.
  AddEventHandler("WaitEvent", "End", KernelCodes::TimeOut, &Machine::TimeOutHandlerSystem);
  AddEventHandler("WaitEvent", "End", KernelCodes::ModuleFailedOnEvent, &Machine::GlobalCrashHandlerSystem);
  AddEventHandler("Compare", "End", KernelCodes::ModuleFailedOnEvent, &Machine::GlobalCrashHandlerSystem);
  AddEventHandler("WaitScript", "WaitEvent", TesterCodes::Skip, &Machine::BeginSkipHandlerSystem);
  AddEventHandler("UpdateScript", "UpdateScript", IoCodes::GetTextFileContentAnswer,
                  &Machine::ProcedureFileOpenedHandlerSystem);
  AddEventHandler("UpdateScript", "UpdateScript", TesterCodes::ScriptUpdated,
                  &Machine::LoadDataSetHandlerSystem);
  AddEventHandler("UpdateScript", "UpdateScript", IoCodes::Error, &Machine::IoErrorHandlerSystem);
  // The host's answers to the creation of "console" and "io": a run whose console or io
  // could not be created ends at once instead of waiting for answers that never come.
  AddEventHandler("Init", "Init", HostCodes::CreateInstanceAnswer,
                  &Machine::CreateInstanceAnswerHandlerSystem);
}

void Machine::StartHandlerSystem(IMessage*) {
  Guarded("StartHandler", [&] { StartHandler(); });
}
// The typed answer is built inside the lambda, so an exception thrown while the message is being
// unpacked is caught by Guarded as well.
void Machine::CreateInstanceAnswerHandlerSystem(IMessage* message) {
  Guarded("CreateInstanceAnswerHandler",
          [&] { CreateInstanceAnswerHandler(Host::Protocol::G1::CreateInstanceAnswer(message)); });
}
void Machine::LoadScriptHandlerSystem(IMessage* message) {
  Guarded("LoadScriptHandler",
          [&] { LoadScriptHandler(Host::Protocol::G1::GetCommandLineOptionAnswer(message)); });
}
void Machine::LoadDataYtxSystem(IMessage* message) {
  Guarded("LoadDataYtx", [&] { LoadDataYtx(Host::Protocol::G1::CreateLogicBusAnswer(message)); });
}
void Machine::LoadDataYtxHandlerSystem(IMessage* message) {
  Guarded("LoadDataYtxHandler",
          [&] { LoadDataYtxHandler(System::Io::Protocol::G1::GetTextFileContentAnswer(message)); });
}
void Machine::ScanScriptForProceduresSystem(IMessage*) {
  Guarded("ScanScriptForProcedures", [&] { ScanScriptForProcedures(); });
}
void Machine::IoErrorHandlerSystem(IMessage*) {
  Guarded("IoErrorHandler", [&] { IoErrorHandler(); });
}
void Machine::FileOpenedHandlerSystem(IMessage* message) {
  Guarded("FileOpenedHandler",
          [&] { FileOpenedHandler(System::Io::Protocol::G1::GetTextFileContentAnswer(message)); });
}
void Machine::CompatibleHandlerSystem(IMessage*) {
  Guarded("CompatibleHandler", [&] { CompatibleHandler(); });
}
void Machine::WaitEventTimeoutSystem(IMessage*) {
  Guarded("WaitEventTimeout", [&] { WaitEventTimeout(); });
}
void Machine::GlobalCrashHandlerSystem(IMessage* message) {
  Guarded("GlobalCrashHandler", [&] { GlobalCrashHandler(message); });
}
void Machine::EndOfFileHandlerSystem(IMessage*) {
  Guarded("EndOfFileHandler", [&] { EndOfFileHandler(); });
}
void Machine::TimeOutHandlerSystem(IMessage*) {
  Guarded("TimeOutHandler", [&] { Fail(TesterErrors::ReceiveTimedOut, "Timed out!"); });
}
void Machine::ProcedureFileOpenedHandlerSystem(IMessage* message) {
  Guarded("ProcedureFileOpenedHandler",
          [&] { ProcedureFileOpenedHandler(System::Io::Protocol::G1::GetTextFileContentAnswer(message)); });
}
void Machine::LoadDataSetHandlerSystem(IMessage*) {
  Guarded("LoadDataSetHandler", [&] { LoadDataSetHandler(); });
}
void Machine::UpdateReciveTimeoutHandlerSystem(IMessage*) {
  Guarded("UpdateReciveTimeoutHandler", [&] { UpdateReciveTimeoutHandler(); });
}

// Sends its requests without waiting for answers. The state stays Init, where the answers to both
// creations and to the option request have their rows; the option's answer carries the run on to
// LoadScriptHandler.
void Machine::StartHandler() {
  m_host.CreateInstance(ConsoleType, 1, "console");
  m_host.CreateInstance(IoType, 1, "io");
  m_console.SetModuleId("console", this);
  m_io.SetModuleId("io", this);
  m_host.GetCommandLineOption("script");
}

// A successful creation needs no action, as the run is moved on by the answer about the script
// option. A refused console fails the run with "Module Corvantis.Framework.Kernel.Console could
// not be created as console: " and the host's reason.
void Machine::CreateInstanceAnswerHandler(Host::Protocol::G1::CreateInstanceAnswer const& answer) {
  if (answer.GetIsCreated()) return;
  // Argument 1 is the host's reason (the accessor of its name is the wrapper's own).
  std::string const reason = answer.GetArgument_string(1);
  Fail(TesterErrors::ModuleNotLoaded, "Module " + answer.GetModuleType() + " could not be created as " +
                                          answer.GetModuleId() + ": " + reason);
}

// Serves both the script file in Init and a procedure's file in UpdateScript, so the same text is
// shown for either.
void Machine::IoErrorHandler() {
  Fail(TesterErrors::ScriptNotLoaded, "Test script was not loaded correcty!");
}

void Machine::CompatibleHandler() {
  CheckNextCommand();
}

void Machine::UpdateReciveTimeoutHandler() {
  // A skipped message starts the wait's time again.
  m_wait.Restart(WaitClock::Clock::now());
  // A negative step time-out means that the step gives none, and nothing is overridden; 0 is still
  // passed on.
  if (m_wait.StepTimeOut() >= 0) OverrideTimeOut(m_wait.StepTimeOut());
}

void Machine::WaitEventTimeout() {
  Fail(TesterErrors::ReceiveTimedOut, "Message not received! Timed out!");
}

// Ends the run with -1 instead of a TesterErrors code and raises no Fail event. m_finished is set
// only after the dump, so an exception thrown by the dump still goes through Guarded to Fail and
// gets an exit code.
void Machine::GlobalCrashHandler(IMessage* report) {
  m_console.WriteHeader("Devastating mistake!", "FAIL",
                        static_cast<Console::Protocol::G1::TextColors>(Colour::Fail), false);
  DumpMessage("", report);
  m_finished = true;
  ReleaseInterceptors();
  SetProcessExitCode(-1);
}

// Reached by the event that CompleteExecution raises. Until it is handled the run is not finished,
// so a failure in between still decides the exit code.
void Machine::EndOfFileHandler() {
  m_finished = true;
  ReleaseInterceptors();
  SetProcessExitCode(0);
}

void Machine::Fail(TesterErrors code, std::string const& text) {
  Header(text, "FAIL", Colour::Fail);
  // Only the first failure of a run ends it: a later report (such as the summary a Send step
  // adds to the reason it failed for) is shown, but neither raised nor made the exit code.
  if (m_finished) return;
  // Set before the event and the release of interceptors, so that a Fail reached from either of
  // them prints its line and returns.
  m_finished = true;
  m_events.RaiseFail(code);
  ReleaseInterceptors();
  SetProcessExitCode(static_cast<int>(code));
}

// The first code noted stays: with 17 pending, a later call with 0 changes nothing. The optional
// tells a pending 0, a passed run, from no code at all.
void Machine::SetProcessExitCode(int code) {
  if (!m_pendingExitCode) m_pendingExitCode = code;
}

// The reason stands on the console already: the host takes the code alone.
void Machine::SendExitCode() {
  if (!m_pendingExitCode) return;
  int const code = *m_pendingExitCode;
  // Emptied before sending, so a second call, from the end of a message or from the stop of the
  // machine, sends nothing again.
  m_pendingExitCode.reset();
  // The code goes first, as CloseHost asks the host to end.
  m_host.SetHostProcessExitCode(code);
  m_host.CloseHost();
  // What the tester holds stays until it is destroyed: a message already queued may read it.
}

// Called by the destructor, which swallows what it throws; a throw part-way leaves the later
// members to their own destructors.
void Machine::Clear() {
  m_values.ClearVariables();
  m_traffic.Clear();
  m_modulesKey.Clear();
  m_timers.Clear();
  m_scriptKey.Clear();
  m_repetitions.Clear();
  // With the script cleared the step iterator must not go on pointing into it; equal to the end,
  // it reads as a script with no steps left.
  m_step = m_stepsEnd;
  m_procedureCalls.Clear();
  // The evaluator lets go of the reflection before the tester releases it, so it is not left with
  // a pointer to something released.
  m_values.SetReflection(nullptr);
  m_reflector.Release();
}

// Takes the colour as a plain number, so callers such as the step loop, which passes 7, need not
// name the console's enumeration.
void Machine::Header(std::string const& text, char const* tag, int colour, bool timeStamp) {
  m_console.WriteHeader(text, tag, static_cast<Console::Protocol::G1::TextColors>(colour), timeStamp);
}

}  // namespace Corvantis::Framework::Kernel::Tester
