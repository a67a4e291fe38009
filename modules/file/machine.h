#pragma once

// The file module, Corvantis.Framework.File (protocol File, 0x20A): whole-file requests from
// any object that addresses it. It tells whether a path exists; creates a file from bytes, a
// text or lines; appends bytes or a text; replaces a file's content; reads a file as bytes,
// lines or one text; and copies, moves, deletes and renames files (modules/file/
// pathoperations.h and contentoperations.h). Every request gets exactly one answer, its own,
// which carries the failure (false, or a result code); a request whose arguments cannot be
// read is not answered and the module base reports ModuleFailedOnEvent to the requester.
//
// The file system is reached through the library's module-global platform objects (swapped
// by the ApiEndpoint export) unless the kernel has given this object its own
// (SetPlatformApiEndpoint).
//
// Threading: every request runs on the object's receiver thread, one at a time, under the
// module base's mutex. SetPlatformApiEndpoint runs on the kernel's thread at any time: a
// request holds a reference to each platform object it uses for its whole length.

#include "Corvantis.Framework.File.h"
#include "modulebase/handleradapters.h"
#include "modulebase/machineplatform.h"
#include "modulebase/systemobject.h"
#include "modules/file/pathoperations.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::File {

inline constexpr char UnitName[] = "Corvantis.Framework.File";

namespace G1 = Protocol::G1;
using Kernel::IKernelApi;
using Kernel::IMessage;
using Kernel::IProtocolEndPoint;
using Kernel::ISystemObject;

class Machine
    : public Kernel::SystemObject<Machine, ISystemObject, void (Machine::*)(IMessage*), IProtocolEndPoint>,
      public Kernel::HandlerAdapters<Machine> {
 public:
  explicit Machine(IKernelApi* api);

  void OnConnected() override;
  void LoadHandlers() override;
  // "FileSystem" or "CommonApi" for this object alone; null api gives it back the library's.
  Kernel::IExportable* SetPlatformApiEndpoint(char const* apiId, Kernel::IExportable* api) override;

 private:
  void ExistsHandler(G1::Exists const& request);
  void CopyHandler(G1::Copy const& request);
  void DeleteHandler(G1::Delete const& request);
  void CreateHandler(G1::Create const& request);
  void CreateLinesHandler(G1::CreateLines const& request);
  void CreateTextHandler(G1::CreateText const& request);
  void AppendHandler(G1::Append const& request);
  void AppendTextHandler(G1::AppendText const& request);
  void MoveHandler(G1::Move const& request);
  void ReadBytesHandler(G1::ReadBytes const& request);
  void ReadLinesHandler(G1::ReadLines const& request);
  void ReadTextHandler(G1::ReadText const& request);
  void ReplaceHandler(G1::Replace const& request);
  void ReplaceTextHandler(G1::ReplaceText const& request);
  void RenameHandler(G1::Rename const& request);

  // The platform objects for one request, held until it is answered.
  struct HeldPlatforms {
    Kernel::SmartPointer<FileSystemApi::IPlatformApi> files;
    Kernel::SmartPointer<IPlatformApi> common;
    Platforms Get() const { return Platforms{*files, *common}; }
  };
  HeldPlatforms Hold() const;

  G1::Implementation protocol;
  Kernel::MachinePlatform<FileSystemApi::IPlatformApi, decltype(FileSystemApi::Platform)> filesPlatform{
      FileSystemApi::Platform};
  Kernel::MachinePlatform<IPlatformApi, decltype(Kernel::CommonApi::Platform)> commonPlatform{
      Kernel::CommonApi::Platform};
};

}  // namespace Corvantis::Framework::File
