#pragma once

// The protocol header generator: a tool module that the console host runs as
//
//   Corvantis.Framework.Kernel.ConsoleHost -module Corvantis.Framework.Kernel.ProtocolGenerator
//       -protocol <description.ytx> -out <folder>
//
// It has its host object ("master") create a console module ("console") and a text-file I/O
// module ("io") and waits until both exist; reads its two options through the host; has "io"
// read the description file; and writes, through "io", one header per protocol of the file's
// "Kernel\Protocols" hive into the folder, named after the protocol's namespace with ".h".
// Protocols are written one after the other, each once "io" has closed the one before. Its
// progress and its failures go to "console"; a failure leaves an exit code with the host
// (ExitCodes below) and closes the application; a successful run closes it with none.
//
// Every header is written in memory first (headerscript.h) and sent to "io" only once it is
// complete, so a bad description leaves no partial header; the description is checked
// (descriptioncheck.h) before that.
//
// Threading: every handler runs on the module's receiver thread, one message at a time, under
// the module base's lock; nothing else touches the members.

#include <set>
#include <string>

#include "Corvantis.Framework.Kernel.Console.h"
#include "Corvantis.Framework.Kernel.Host.h"
#include "Corvantis.Framework.Kernel.System.Io.h"
#include "kernel/registry/registrykeywrapper.h"
#include "modulebase/systemobject.h"
#include "modules/protocolgenerator/protocolexporter.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.ProtocolGenerator";

// The exit codes that the generator leaves with its host object.
namespace ExitCodes {
// The option protocol or out is missing or empty.
inline constexpr int MissingOption = 2;
// The description file cannot be opened or read.
inline constexpr int UnreadableFile = 3;
// The description is not what the generator can write: not TreeText, no "Kernel\Protocols"
// hive, a fault of a protocol, or an output file that cannot be written.
inline constexpr int BadDescription = 4;
// The console or the text-file I/O module could not be created in time.
inline constexpr int ModulesMissing = 5;
}  // namespace ExitCodes

// The addresses of the generator's peers on its bus.
inline constexpr char ConsoleAddress[] = "console";
inline constexpr char IoAddress[] = "io";

class Machine : public SystemObject<Machine, ISystemObject, void (Machine::*)(IMessage*), IProtocolEndPoint>,
                public ProtocolExporter {
 public:
  explicit Machine(IKernelApi* api);
  ~Machine() override;

  void OnConnected() override;
  void LoadHandlers() override;

 private:
  // Handler adapters, named after the handler with "System" behind it. Each ends the run
  // through Fail when its handler throws, so a failure never leaves the application waiting.
  void StartHandlerSystem(IMessage* message);
  void ModuleCreatedHandlerSystem(IMessage* message);
  void ModulesMissingHandlerSystem(IMessage* message);
  void LoadInputFileHandlerSystem(IMessage* message);
  void LoadOutputFolderHandlerSystem(IMessage* message);
  void GetTextFileContentAnswerHandlerSystem(IMessage* message);
  void ErrorHandlerSystem(IMessage* message);
  void ExportNextProtocolHandlerSystem(IMessage* message);
  void ExportedProtocolSavedHandlerSystem(IMessage* message);
  void ExportCompletedHandlerSystem(IMessage* message);
  void OutputFileNotOpenedHandlerSystem(IMessage* message);
  void OutputErrorHandlerSystem(IMessage* message);

  void StartHandler();
  void ModuleCreatedHandler(Host::Protocol::G1::CreateInstanceAnswer const& answer);
  void ModulesMissingHandler();
  void LoadInputFileHandler(Host::Protocol::G1::GetCommandLineOptionAnswer const& answer);
  void LoadOutputFolderHandler(Host::Protocol::G1::GetCommandLineOptionAnswer const& answer);
  void GetTextFileContentAnswerHandler(System::Io::Protocol::G1::GetTextFileContentAnswer const& answer);
  void ErrorHandler();
  void ExportNextProtocolHandler();
  void ExportedProtocolSavedHandler();
  void ExportCompletedHandler();
  void OutputFileNotOpenedHandler();
  void OutputErrorHandler(System::Io::Protocol::G1::Error const& error);

  // Runs one handler; what it throws fails the run with the exception's text.
  template <class Handler>
  void Guarded(Handler&& handler);

  void SetAction(std::string const& text);
  void SetActionResult(bool ok);
  // A FAIL result, the text as a FAIL header, the exit code and the end of the application;
  // only the first failure of a run counts.
  void Fail(int code, std::string const& text);
  void LoadProtocol(std::string const& text);
  void ProcessNextProtocol();
  // Sends the finished script as one header file to "io".
  void SaveHeader(std::string const& path);
  void RaiseEvent(unsigned int code);

  Host::Protocol::G1::Wrapper host;
  Console::Protocol::G1::Wrapper console;
  System::Io::Protocol::G1::Wrapper io;
  std::string outputFolder;
  std::string protocolFile;
  RegistryKeyWrapper protocols;
  int protocolIndex = 0;
  // The modules that the host has created for the generator so far.
  std::set<std::string> createdModules;
  // The header file being written.
  std::string outputPath;
  bool failed = false;
};

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
