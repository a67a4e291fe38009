#pragma once

// The text-file I/O module (Corvantis.Framework.Kernel.System.Io): one object that serves
// the protocol Kernel.System.Io to the objects of its bus, which know it as "io". It writes
// one text file at a time line by line with indentation, reads one text file line by line
// or token by token, and reads or writes whole files as text or as bytes. Every answer goes
// to the sender of its request.
//
// Its state machine (metadata/Corvantis.Framework.Kernel.System.Io.ytx) decides which
// request is served when: Idle serves the whole-file requests and the opens; an open for
// writing passes LockFile until the module's own FileOpened or FileNotOpened returns it to
// UpdateFile or Idle; UpdateFile writes and ReadFile reads until CloseFile. A request of the
// protocol that arrives in a state that names but does not serve it is answered Error -1.
//
// Error codes: -1 a request in a state that does not serve it, -2 an indentation change of 0
// or less, -3 a decrease below 0, 5 a failed read of the open text file, and otherwise the
// C library's error number of the failing file operation (22 for a mode or path that names
// no file, 2 missing, 13 denied, 21 a folder, 28 a full disk). Opens that fail are answered
// FileNotOpened. A close whose file did not receive all that was written is answered Error
// with that error number before FileClosed.
//
// A whole-file write replaces the content in the file itself, which stays the same file
// (platform/filereplacement.h): a full disk is answered before anything is overwritten. A file
// opened for rewriting is emptied at the open and gets every line as it is written. What is
// read must be a regular file, opened without waiting, so that a named pipe is refused at once.
//
// Files are reached through the library's file-system platform object (FileSystem::Platform,
// swapped by the library's ApiEndpoint export), unless the kernel has given this object one of
// its own (SetPlatformApiEndpoint) when a test tool takes its place.
//
// Threading: the handlers run on the object's receiver thread, one message at a time, and
// alone touch the writer and the reader. SetPlatformApiEndpoint runs on the kernel's
// thread; each handler holds its own reference to the platform object while it uses it.

#include <string>

#include "Corvantis.Framework.Kernel.System.Io.h"
#include "modulebase/handleradapters.h"
#include "modulebase/machineplatform.h"
#include "modulebase/systemobject.h"
#include "modules/io/fileplatform.h"
#include "modules/io/textreader.h"
#include "modules/io/textwriter.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::System::Io {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.System.Io";

class Machine : public SystemObject<Machine, ISystemObject, void (Machine::*)(IMessage*), IProtocolEndPoint>,
                public HandlerAdapters<Machine> {
 public:
  explicit Machine(IKernelApi* api);
  // Closes a file still open, so that what was written to it is kept.
  ~Machine() override;

  // For "FileSystem": this object calls api (a FilePlatformApi) from now on or, for null, the
  // library's object again; returns the object called until now with its reference. Any
  // other id: null, nothing changes.
  IExportable* SetPlatformApiEndpoint(char const* apiId, IExportable* api) override;
  void OnConnected() override;
  void LoadHandlers() override;

  // The module's own error codes carried by Error.Code.
  static constexpr int NotServedInThisState = -1;
  static constexpr int ReadFailed = 5;

 private:
  friend class HandlerAdapters<Machine>;

  // Error -1 for a request of the protocol that the current state does not serve.
  void ErrorHandlerSystem(IMessage* message);
  // The machine ends (Kernel.Stop, Kernel.ModuleFailedOnEvent): whatever is open is closed.
  void EndHandlerSystem(IMessage* message);

  // -- handlers --
  void GetTextFileContentHandler(Protocol::G1::GetTextFileContent const& request);
  void GetFileContentHandler(Protocol::G1::GetFileContent const& request);
  void SetTextFileContentHandler(Protocol::G1::SetTextFileContent const& request);
  void SetFileContentHandler(Protocol::G1::SetFileContent const& request);
  void OpenTextFileForWriteHandler(Protocol::G1::OpenTextFileForWrite const& request);
  void IncreaseIndentationHandler(Protocol::G1::IncreaseIndentation const& request);
  void DecreaseIndentationHandler(Protocol::G1::DecreaseIndentation const& request);
  void WriteHandler(Protocol::G1::Write const& request);
  void WriteLineHandler(Protocol::G1::WriteLine const& request);
  void NewLineHandler();
  void CloseFileHandler(Protocol::G1::CloseFile const& request);
  void OpenTextFileForReadHandler(Protocol::G1::OpenTextFileForRead const& request);
  void ReadLineHandler(Protocol::G1::ReadLine const& request);
  void ReadHandler(Protocol::G1::Read const& request);

  // The platform object with a reference held for the caller's use; NullReferenceException
  // "p" when the module has none.
  SmartPointer<FilePlatformApi> Platform() const;
  // Error with code to requester, unless the request came without a sender.
  void AnswerError(char const* requester, int code);
  void CloseEverything();

  Protocol::G1::Implementation protocol;
  TextWriter writer;
  TextReader reader;
  MachinePlatform<FilePlatformApi, decltype(FileSystem::Platform)> platform{FileSystem::Platform};
};

}  // namespace Corvantis::Framework::Kernel::System::Io
