#pragma once

// The tester: a module that runs one test script against modules under test on a logic bus
// of its own and ends the host process with the result. It lives on the child bus of the
// application's host object ("master"), has the host create the console ("console") and the
// text I/O module ("io"), reads the script named by the option -script, the data file
// Data/data.ytx beside it and the data set named by -dataset, loads the modules of the
// script's Modules section onto its logic bus and plays the steps of its Script section one
// after another, announcing each on the console. A run ends through Fail (the failure code
// becomes the exit code) or at the end of the script (exit code 0).
//
// Threading: everything runs on the tester's receiver thread, one message at a time, under
// the module base's object mutex; the tester has no lock of its own. Its state machine is
// driven by events that it raises to itself (protocol Kernel.Tester).

#include <atomic>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Corvantis.Framework.Kernel.Console.h"
#include "Corvantis.Framework.Kernel.Host.h"
#include "Corvantis.Framework.Kernel.System.Io.h"
#include "Corvantis.Framework.Kernel.Tester.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/registry/registrykeywrapper.h"
#include "modulebase/systemobject.h"
#include "modules/tester/datasets.h"
#include "modules/tester/evaluator.h"
#include "modules/tester/failure.h"
#include "modules/tester/interceptorlinks.h"
#include "modules/tester/moduleroster.h"
#include "modules/tester/outputpace.h"
#include "modules/tester/procedurecalls.h"
#include "modules/tester/repetitions.h"
#include "modules/tester/steptext.h"
#include "modules/tester/timertable.h"
#include "modules/tester/trafficrules.h"
#include "modules/tester/waitclock.h"

namespace Corvantis::Framework::Kernel::Tester {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.Tester";

class MqEmulator;

// The name under which a unit takes a property or connection: the text of
// "Connections/<name>/Variable" of its image, else of "Properties/<name>/Variable", else name.
std::string QueryVariable(RegistryKeyWrapper const& image, std::string const& name);

class Machine : public SystemObject<Machine, ISystemObject, void (Machine::*)(IMessage*), IProtocolEndPoint> {
 public:
  explicit Machine(IKernelApi* api);
  ~Machine() override;

  void OnConnected() override;
  void LoadHandlers() override;
  // Drops a time-out that a wait already left behind before the state machine sees it, and
  // sends the run's exit code only once the message that ended the run has been handled.
  bool ProcessMessage(IMessage* message) override;
  // A run that ends inside the message being handled sends its exit code while the tester
  // can still send.
  void OnMachineStopped() override;

  // Reports a failed test: a FAIL line on the console and, for the first failure of the run
  // only, the event Fail, the release of interceptors and the exit code sent to the host.
  // Nothing of the script runs after it.
  void Fail(TesterErrors code, std::string const& text);
  void Fail(int code, std::string const& text) { Fail(static_cast<TesterErrors>(code), text); }
  void Fail(Failure const& failure) { Fail(failure.code, failure.text); }
  bool IsFinished() const { return m_finished; }

  Evaluator& Values() { return m_values; }
  // The most steps the Script section has held before a step of the run: the steps that
  // loops, branches and calls insert leave once they have run, so a run holds no more than the
  // steps of its text and of the bodies under way, however many it runs. Any thread.
  size_t MostStepsHeld() const { return m_mostStepsHeld.load(std::memory_order_relaxed); }

 private:
  // What a step leaves to the interpreter: go on with the next step, or stop (the step waits
  // for a message, or the run has failed).
  enum class StepResult { Next, Handled };

  // -- message entries bound to the state machine's transitions (machine.cpp) --
  void StartHandlerSystem(IMessage* message);
  void CreateInstanceAnswerHandlerSystem(IMessage* message);
  void LoadScriptHandlerSystem(IMessage* message);
  void LoadDataYtxSystem(IMessage* message);
  void LoadDataYtxHandlerSystem(IMessage* message);
  void ScanScriptForProceduresSystem(IMessage* message);
  void IoErrorHandlerSystem(IMessage* message);
  void FileOpenedHandlerSystem(IMessage* message);
  void CompatibleHandlerSystem(IMessage* message);
  void ReceiveHandlerSystem(IMessage* message);
  void ReceiveAsyncHandlerSystem(IMessage* message);
  void WaitEventTimeoutSystem(IMessage* message);
  void GlobalCrashHandlerSystem(IMessage* message);
  void EndOfFileHandlerSystem(IMessage* message);
  void TimeOutHandlerSystem(IMessage* message);
  void BeginSkipHandlerSystem(IMessage* message);
  void ProcedureFileOpenedHandlerSystem(IMessage* message);
  void LoadDataSetHandlerSystem(IMessage* message);
  void UpdateReciveTimeoutHandlerSystem(IMessage* message);
  void CompareAnswerSystem(IMessage* message);
  // Runs body unless the run has ended; what it throws fails the run with code 17.
  template <class Body>
  void Guarded(char const* handler, Body&& body);

  // -- start-up and end of a run (machine.cpp) --
  void StartHandler();
  void CreateInstanceAnswerHandler(Host::Protocol::G1::CreateInstanceAnswer const& answer);
  void IoErrorHandler();
  void CompatibleHandler();
  void UpdateReciveTimeoutHandler();
  void WaitEventTimeout();
  void GlobalCrashHandler(IMessage* report);
  void EndOfFileHandler();
  // Notes the exit code; it goes to the host when the current message has been handled.
  void SetProcessExitCode(int code);
  void SendExitCode();
  void Clear();
  void ReleaseInterceptors();

  // -- script, data file and data sets (scriptloading.cpp) --
  void LoadScriptHandler(Host::Protocol::G1::GetCommandLineOptionAnswer const& answer);
  void FileOpenedHandler(System::Io::Protocol::G1::GetTextFileContentAnswer const& answer);
  void LoadDataYtx(Host::Protocol::G1::CreateLogicBusAnswer const& answer);
  void LoadDataYtxHandler(System::Io::Protocol::G1::GetTextFileContentAnswer const& answer);
  void LoadDataSetHandler();

  // -- procedures (procedures.cpp) --
  // Expands the calls one after another until none is left, or until one waits for its file.
  void ScanScriptForProcedures();
  // Resolves the procedure that the call step names and takes a copy of it read before, or
  // asks for its file.
  void ReadCalledProcedure(RegistryKeyWrapper call);
  void ProcedureFileOpenedHandler(System::Io::Protocol::G1::GetTextFileContentAnswer const& answer);
  // Binds and embeds the procedure that the call expands; false after a failure.
  bool InstrumentProcedure(bool justRead);

  // -- control flow and variables (controlflow.cpp) --
  void ProcessSetCommand(RegistryKeyWrapper const& step);
  bool EvalCondition(std::string const& condition);
  void ProcessIfCommand(RegistryKeyWrapper const& step);
  void ProcessRepeatCommand(RegistryKeyWrapper const& step);
  // Puts the next repetition of the innermost Repeat into the script once the steps of the
  // one before have all run, and ends the Repeats whose repetitions are all done.
  void ContinueRepetitions();
  void ProcessSwitchCommand(RegistryKeyWrapper const& step);
  void ProcessIsEqualCommand(RegistryKeyWrapper const& step);
  void ProcessSetOptionCommand(RegistryKeyWrapper const& step);
  void DumpProcedureCall(RegistryKeyWrapper const& step);

  // -- step interpreter (interpreter.cpp) --
  void CheckNextCommand();
  StepResult ExecuteStep(RegistryKeyWrapper const& step, std::string const& text);
  // Skips the number of messages that the step's parameter gives; none at once.
  StepResult SkipHandler(std::string const& text);
  void MoveToNextStep();
  // Moves to the next step and drops the one that has run from the script.
  void AdvanceStep();
  void CompleteExecution();

  // -- timers (timers.cpp) --
  StepResult StartTimerHandler();
  StepResult CheckTimerHandler();

  // -- message construction and Send (send.cpp) --
  StepResult SendHandler();
  // -- platform-API interceptors (interceptors.cpp) --
  StepResult InstallInterceptorHandler();
  StepResult UninstallInterceptorHandler();
  // A new message built from a message key, or null after the failure has been reported.
  SmartPointer<IMessage> CreateMessage(RegistryKeyWrapper const& key);
  int GetGeneration(RegistryKeyWrapper const& key);

  // -- waiting, comparing and Receive (waiting.cpp, receive.cpp) --
  void ReceiveHandler();
  void BeginSkipHandler();
  void CompareAnswer(IMessage* message);
  void CheckAnswerReceive(IMessage* message);
  // What one argument key makes of a message: the argument fits, it does not (ReceiveAsync
  // only: the block is not met), or the run has failed.
  enum class ArgumentVerdict { Fits, Unmet, Failed };
  // Runs the checks of one argument key against the message. For Receive (async false) every
  // mismatch fails the run; for ReceiveAsync an argument the message lacks is skipped, a value
  // or pattern not met leaves the block unmet, and ranges are compared as plain values.
  ArgumentVerdict CheckArgument(RegistryKeyWrapper const& argument, IMessage* message,
                                IMessageInfo* descriptor, std::string const& messageName, int generation,
                                bool async);
  // The argument under check: its path, and the message name and generation in which its
  // constants and flags are evaluated (those of the message that holds it).
  struct ArgumentCheck {
    std::string path;
    std::string context;
    int generation;
  };
  // The sections of an argument key: SetTo, then the flags of IsSet and of IsNotSet.
  ArgumentVerdict CheckArgumentSections(RegistryKeyWrapper const& argument, IVariant* value,
                                        ArgumentCheck const& check);
  // The flags of one section, all of which must be set (wanted) or none wholly set.
  ArgumentVerdict CheckFlags(RegistryKeyWrapper const& flags, bool wanted, IVariant* value,
                             ArgumentCheck const& check);
  // The argument key's own value: "*", a range list, a regular expression or a value to equal.
  ArgumentVerdict CheckExpectedValue(RegistryKeyWrapper const& argument, IVariant* value,
                                     ArgumentCheck const& check, bool async);
  // The verdict of a range list, or none when the list gives none, which leaves the range
  // text to be compared with as a plain value.
  std::optional<ArgumentVerdict> CheckRangeArgument(std::string const& test, IVariant* expected,
                                                    IVariant* value, ArgumentCheck const& check);
  ArgumentVerdict CheckPatternArgument(std::string const& test, IVariant* value, ArgumentCheck const& check,
                                       bool async);

  // -- traffic control (trafficcontrol.cpp) --
  StepResult SetFilterHandler();
  StepResult ProcessDispatchCommand(RegistryKeyWrapper const& step);
  StepResult InterceptHandler();
  StepResult ObserveHandler();
  StepResult ObserveOutputHandler();
  // The step's parameter evaluated to an address, announced after header.
  std::string TrafficAddress(char const* header);
  // The filter of the step's Filter key (none without one, unless required); failed tells that
  // the run has failed with the filter's error.
  SmartPointer<IMessageFilter> StepFilter(RegistryKeyWrapper const& step, bool allowAnyAndNone, bool required,
                                          bool& failed);

  // -- message-queue emulation (emulatemq.cpp) --
  StepResult ProcessEmulateMq(RegistryKeyWrapper const& step);
  // Each adds the unit type of one entry of its section (Intercept, Emulate, Load) to the
  // emulator, or gives the failure.
  std::optional<Failure> AddInterceptedUnit(MqEmulator& emulator, RegistryKeyWrapper const& entry);
  std::optional<Failure> AddEmulatedUnit(MqEmulator& emulator, RegistryKeyWrapper const& entry);
  std::optional<Failure> AddUnitToLoad(MqEmulator& emulator, RegistryKeyWrapper const& entry);

  // -- unit activation and metadata loading (activation.cpp) --
  StepResult ProcessActivateUnit(RegistryKeyWrapper const& step);
  StepResult ProcessLoadMetadata(RegistryKeyWrapper const& step);
  // A value of the Activate list: a text evaluated, anything else as it is.
  SmartPointer<IVariant> PreparedValue(IVariant* item);
  // The Activate list of the step: the names of Properties with the values of Values, then
  // those of Roles with the addresses of Addresses, each name as the unit's image gives it; a
  // pair of lists of different lengths gives nothing. Throws BadCastException for a value that
  // does not convert.
  VariantVector ActivationList(RegistryKeyWrapper const& step, RegistryKeyWrapper const& image);
  // Sends Activate to address in the name of the step's sender, or from the tester; gives the
  // failure when it cannot be sent.
  std::optional<Failure> SendActivation(std::string const& address, IMessage* message);

  // -- ReceiveAsync (receiveasync.cpp) --
  void ReceiveAsyncHandler();
  void CheckAnswerReceiveAsync(IMessage* message);
  // The value of the argument at path, or null after m_argumentError has been set.
  SmartPointer<IVariant> GetMessageArgument(IMessageInfo* descriptor, std::string const& path,
                                            std::string& name, int& generation, IMessage* message);

  // -- modules under test (modulesundertest.cpp) --
  bool LoadModulesForTest();
  bool CheckProtocol(IVariant* generations, std::string const& moduleType, char const* address,
                     char const* protocol);
  void CheckConnectedModules();
  void ProcessCreateInstanceCommand(RegistryKeyWrapper const& step);

  // -- message filters (filters.cpp) --
  IMessageFilter* LoadFilter(RegistryKeyWrapper const& key, TesterErrors& error, bool allowAnyAndNone);

  // -- console forms (messagedump.cpp) --
  void DumpMessage(std::string const& indent, IMessage* message);
  std::string QueryMessageArgumentName(std::string const& fullName, unsigned int code, int generation,
                                       int index);
  void Header(std::string const& text, char const* tag, int colour, bool timeStamp = true);

  IMqController* Bus() const { return GetOwnMqController(); }
  std::string OwnAddress() const { return GetUnicalId(); }

  Host::Protocol::G1::Wrapper m_host;
  Console::Protocol::G1::Wrapper m_console;
  System::Io::Protocol::G1::Wrapper m_io;
  Protocol::G1::Implementation m_events;
  Protocol::G2::Implementation m_eventsG2;
  int m_receiveMode = 2;
  SmartPointer<IProtocolReflection> m_reflector;
  RegistryKeyWrapper m_modulesKey;
  RegistryKeyWrapper m_scriptKey;
  RegistryKeyWrapperIterator m_step;
  RegistryKeyWrapperIterator m_stepsEnd;
  int m_skipCount = 0;
  TesterCommand m_command;
  TimerTable m_timers;
  TrafficRules m_traffic;
  std::string m_logicBusId;
  std::string m_scriptFolder;
  ModuleRoster m_modules;
  Evaluator m_values;
  DataSets m_dataSets;
  ProcedureCalls m_procedureCalls;
  InterceptorLinks m_interceptors;
  bool m_awaitingScriptOption = true;
  bool m_printFilteredMessages = true;
  bool m_dumpProcedureCalls = false;
  std::string m_scriptPath;
  std::string m_argumentError;
  int m_argumentErrorCode = 0;
  // Names of message arguments by (code << 32 | index); copies, so that a registry change
  // never leaves the cache pointing at freed names.
  std::unordered_map<unsigned long long, std::string> m_argumentNames;
  // Set by the first Fail and at the end of the script: no handler does anything afterwards.
  bool m_finished = false;
  Repetitions m_repetitions;
  std::atomic<size_t> m_mostStepsHeld{0};
  // The console takes the lines; the host its reports of them.
  OutputPace m_pace{{"console", SystemObjectTexts::MasterAddress}};
  // The exit code to send to the host once the current message has been handled: every line
  // the handler still writes about the failure then reaches the console before the host
  // closes.
  std::optional<int> m_pendingExitCode;
  WaitClock m_wait;
};

template <class Body>
inline void Machine::Guarded(char const* handler, Body&& body) {
  if (m_finished) return;
  try {
    body();
  } catch (std::exception const& failure) {
    Fail(TesterErrors::EvaluationError,
         std::string("Unexpected exception in ") + handler + " " + failure.what());
  } catch (...) {
    // Whatever a handler lets escape ends the run with a code instead of leaving it waiting.
    Fail(TesterErrors::EvaluationError, std::string("Unexpected exception in ") + handler);
  }
}

}  // namespace Corvantis::Framework::Kernel::Tester
