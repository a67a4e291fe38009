#pragma once

// The console module (Corvantis.Framework.Kernel.Console): serves Kernel.Console to any
// object that addresses it. It writes text, lines, headers with time stamps, coloured status
// lines, action lines with their result marks and progress bars to standard output, and
// answers GetLine with a line of standard input. A failed request is answered with Error and
// the failure's kind; nothing else is answered.
//
// The text goes through the common platform object's WriteFile and ReadFile, on the handles
// that the console platform object gives, which also sets the colours. Each of the two is the
// library's module-global object (swapped by the ApiEndpoint export) unless the kernel has
// given this object one of its own (SetPlatformApiEndpoint).
//
// Threading: every request runs on the object's receiver thread, one at a time, under the
// module base's mutex; the progress bar, the open actions and the input read ahead need no
// lock of their own. A line that sets a colour (a header, a status line, an action's result, the
// progress bar) is written under a lock that every console object of the process shares, so
// that consoles writing at once to the one terminal never give a line another's colour; it is
// held only for that line's writes. SetPlatformApiEndpoint runs on the kernel's thread at any time: a
// request holds a reference to each platform object it uses, so a swap never frees one in
// use, and takes effect with the next use.

#include "Corvantis.Framework.Kernel.Console.h"
#include "kernel/api/ikernelapi.h"
#include "modulebase/handleradapters.h"
#include "modulebase/machineplatform.h"
#include "modulebase/nativelibrary.h"
#include "modules/console/consoleexceptions.h"
#include "modules/console/linereader.h"
#include "platform/console/platformapi.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::Console {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.Console";

class Machine : public NativeLibrary<Machine, ISystemObject, void (Machine::*)(IMessage*), IProtocolEndPoint>,
                public HandlerAdapters<Machine, ConsoleException> {
 public:
  explicit Machine(IKernelApi* api);
  ~Machine() override;

  void OnConnected() override;
  void LoadHandlers() override;

  // "Console" or "CommonApi": puts api in place for this object (null: back to the library's
  // object) and returns the object used until now with a reference for the caller. An api of
  // another interface leaves the object without one: its requests then fail with
  // NullReferenceException. Null, and nothing changed, for any other id.
  IExportable* SetPlatformApiEndpoint(char const* apiId, IExportable* api) override;

  // Answers the failed request with Error and the failure's result; false for a failure of
  // no known kind.
  bool AnswerFailure(ConsoleException const& failure, IMessage* request);

 private:
  using G1Error = Protocol::G1::Error;

  void ClearHandler();
  void WriteHandler(Protocol::G1::Write const& request);
  void WriteLineHandler(Protocol::G1::WriteLine const& request);
  void NewLineHandler();
  void WriteHeaderHandler(Protocol::G1::WriteHeader const& request);
  void WriteStatusHandler(Protocol::G1::WriteStatus const& request);
  void CreateProgressBarHandler(Protocol::G1::CreateProgressBar const& request);
  void MoveProgressHandler();
  void SetProgressHandler(Protocol::G1::SetProgress const& request);
  void WriteActionHandler(Protocol::G1::WriteAction const& request);
  void WriteActionResultHandler(Protocol::G1::WriteActionResult const& request);
  void GetLineHandler(Protocol::G1::GetLine const& request);

  // The platform objects for one use, each with a reference of the caller's; throw
  // NullReferenceException "p" when a swap left none.
  SmartPointer<IPlatformApi> ConsoleApi() const;
  SmartPointer<CommonApi::IPlatformApi> CommonPlatformApi() const;

  // The standard-output handle, checked.
  void* OutputHandle();
  void SetAttribute(void* handle, std::uint16_t attribute);
  // One WriteFile of the text; ConsoleFailureException when it fails. A UTF-8 terminal gets
  // the text converted (kernel/core/terminaltext.h).
  void WriteStringToConsole(void* handle, std::string const& text);
  void DrawProgressBar();
  // Appends the next line of input; ConsoleFailureException when a read fails.
  void ReadStringFromConsole(void* handle, std::string& line);

  MachinePlatform<IPlatformApi, PlatformPointer> consolePlatform{Platform};
  MachinePlatform<CommonApi::IPlatformApi, decltype(CommonApi::Platform)> commonPlatform{CommonApi::Platform};
  Protocol::G1::Implementation implementation;

  int progressMaximum = 0;  // 0: no bar
  int progressValue = 0;
  int openActions = 0;
  bool showValue = false;
  bool valueAbsolute = true;
  LineReader input;
};

}  // namespace Corvantis::Framework::Kernel::Console
