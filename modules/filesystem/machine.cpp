/*
 * Ties the file-system module to the kernel that delivers its requests. LoadHandlers binds each
 * request code to a handler through one of two adapters: AnswerFilling for handlers that fill an
 * answer object they are given, SelfAnswering for those that send their own through answers.
 * SendAnswer chooses an answer's way back by the address the request was sent to, and
 * AnswerFailure turns a failure's exception into an error message. The senders get the module's id
 * in OnConnected, so they must not be used before it. Search handles still held in searches are
 * closed when the module is destroyed.
 */
#include "modules/filesystem/machine.h"

#include <cstring>

#include "kernel/unit/moduleimage.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::FileSystem {

using namespace Protocol::G2;

Machine::Machine(IKernelApi* api) : NativeLibrary(UnitName, api) {}

Machine::~Machine() {
  // The map holds plain handles that don't close themselves, so a search still in it would
  // otherwise keep its resources after the module is gone.
  for (auto const& search : searches) FileSystem::Platform->FindClose(search.second);
  searches.clear();
}

void Machine::OnConnected() {
  // The base class connects first, and the id is read only after that. Both senders then get the
  // same id and this object as their end point, so neither may send once the module is destroyed.
  NativeLibrary::OnConnected();
  answers.SetModuleId(GetUnicalId(), static_cast<IProtocolEndPoint*>(this));
  kernelSender.SetModuleId(GetUnicalId(), static_cast<IProtocolEndPoint*>(this));
}

void Machine::LoadHandlers() {
  // Every registration names "Idle" twice, so no request moves the module into another state. The
  // adapter must fit the handler: one that returns bool and takes an answer goes through
  // AnswerFilling, one that returns void and takes only the request through SelfAnswering.
  AddEventHandler("Idle", "Idle", Codes::AppendPath, &Machine::AnswerFilling<&Machine::AppendPathHandler>);
  AddEventHandler("Idle", "Idle", Codes::FileExists, &Machine::AnswerFilling<&Machine::FileExistsHandler>);
  AddEventHandler("Idle", "Idle", Codes::CreateFolder,
                  &Machine::SelfAnswering<&Machine::CreateFolderHandler>);
  AddEventHandler("Idle", "Idle", Codes::DeleteFolder,
                  &Machine::SelfAnswering<&Machine::DeleteFolderHandler>);
  AddEventHandler("Idle", "Idle", Codes::ClearFolder, &Machine::SelfAnswering<&Machine::ClearFolderHandler>);
  AddEventHandler("Idle", "Idle", Codes::ExtractFilename,
                  &Machine::AnswerFilling<&Machine::ExtractFilenameHandler, false>);
  AddEventHandler("Idle", "Idle", Codes::ExtractPath,
                  &Machine::AnswerFilling<&Machine::ExtractPathHandler, false>);
  AddEventHandler("Idle", "Idle", Codes::CopyFile, &Machine::SelfAnswering<&Machine::CopyFileHandler>);
  AddEventHandler("Idle", "Idle", Codes::CopyFolder, &Machine::SelfAnswering<&Machine::CopyFolderHandler>);
  AddEventHandler("Idle", "Idle", Codes::SetFolderContentAttributes,
                  &Machine::SelfAnswering<&Machine::SetFolderContentAttributesHandler>);
  AddEventHandler("Idle", "Idle", Codes::FolderExists,
                  &Machine::AnswerFilling<&Machine::FolderExistsHandler>);
  AddEventHandler("Idle", "Idle", Codes::MoveFile, &Machine::SelfAnswering<&Machine::MoveFileHandler>);
  AddEventHandler("Idle", "Idle", Codes::CompareFiles,
                  &Machine::AnswerFilling<&Machine::CompareFilesHandler>);
  AddEventHandler("Idle", "Idle", Codes::CompareFolders,
                  &Machine::AnswerFilling<&Machine::CompareFoldersHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetFileInfo, &Machine::AnswerFilling<&Machine::GetFileInfoHandler>);
  AddEventHandler("Idle", "Idle", Codes::RenameFile, &Machine::SelfAnswering<&Machine::RenameFileHandler>);
  AddEventHandler("Idle", "Idle", Codes::FindFirst, &Machine::AnswerFilling<&Machine::FindFirstHandler>);
  AddEventHandler("Idle", "Idle", Codes::FindNext, &Machine::AnswerFilling<&Machine::FindNextHandler>);
  AddEventHandler("Idle", "Idle", Codes::FindClose, &Machine::AnswerFilling<&Machine::FindCloseHandler>);
  AddEventHandler("Idle", "Idle", Codes::CopyFileToFolder,
                  &Machine::SelfAnswering<&Machine::CopyFileToFolderHandler>);
  AddEventHandler("Idle", "Idle", Codes::DeleteFile, &Machine::SelfAnswering<&Machine::DeleteFileHandler>);
  AddEventHandler("Idle", "Idle", Codes::DeleteFiles, &Machine::SelfAnswering<&Machine::DeleteFilesHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetFiles, &Machine::SelfAnswering<&Machine::GetFilesHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetDirectories,
                  &Machine::SelfAnswering<&Machine::GetDirectoriesHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetFileNameWithoutExtension,
                  &Machine::SelfAnswering<&Machine::GetFileNameWithoutExtensionHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetExtension,
                  &Machine::SelfAnswering<&Machine::GetExtensionHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetFilesCount,
                  &Machine::SelfAnswering<&Machine::GetFilesCountHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetOldestFileName,
                  &Machine::SelfAnswering<&Machine::GetOldestFileNameHandler>);
  AddEventHandler("Idle", "Idle", Codes::GetMostRecentFileName,
                  &Machine::SelfAnswering<&Machine::GetMostRecentFileNameHandler>);
}

void Machine::SendAnswer(IMessage* request, std::string const& source, IMessage* answer) {
  // A request sent to any address but the master's is answered through SendMessageRd, with the
  // answer's source id left as it is.
  if (std::strcmp(request->GetTargetId(), ModuleImage::MasterAddress) != 0) {
    SendMessageRd(source.c_str(), answer);
    return;
  }
  // The asker wrote to the master address, so the answer is given this module's own id as its
  // source. This must come before the sending below.
  answer->SetSourceId(GetUnicalId());
  SendMessageMq(source.c_str(), answer);
}

bool Machine::AnswerFailure(FileSystemException const& failure, std::string const& source) {
  Error error;
  // False means that the failure has no matching error message and nothing was sent, so the caller
  // still has to deal with it. True means that the asker has been sent the error.
  if (!Validator::InitializeNotification(failure, error)) return false;
  SendMessageRd(source.c_str(), error);
  return true;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
