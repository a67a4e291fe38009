#pragma once

// The file-system module (Corvantis.Framework.Kernel.FileSystem): serves Kernel.FileSystem
// (generation 2) to any object that addresses it: path arithmetic, existence tests, file
// information, comparisons, creating, copying, moving, renaming and deleting files and
// folders, attributes on a folder's content, listings and step-by-step searches. Each request
// is answered to its source with its answer, or with Error and the value of the failure's
// kind; a request addressed to "master" (the module owning a bus) is answered on that bus,
// through its controller.
//
// It acts on the user's files, so bad input is refused before anything is touched: an empty
// path or the root folder in a request that deletes or changes a tree, a mask that would
// leave its folder, a folder copied into itself, a move or rename onto an existing name (the
// destination is never replaced, also when the name appears meanwhile). The walks that delete
// or change never go through symbolic links; copies read through them (folderwalks.h).
//
// Handlers are of two kinds: an answer-filling handler fills the answer that its adapter
// sends and returns true, or sends Error itself and returns false; a self-answering handler
// sends its answer or Error itself. The adapters answer every FileSystemException with Error,
// except those of ExtractFilename and ExtractPath, which answer no failure; any other
// exception (a request without its argument, say) reaches the module base, and the kernel
// reports it to the sender as ModuleFailedOnEvent.
//
// Threading: every request runs on the object's receiver thread, one at a time, under the
// module base's mutex; the table of open searches needs no lock of its own. The searches
// still open when the object is destroyed are ended then.

#include <map>
#include <string>

#include "Corvantis.Framework.Kernel.FileSystem.h"
#include "Corvantis.Framework.Kernel.h"
#include "kernel/api/ikernelapi.h"
#include "modulebase/nativelibrary.h"
#include "modules/filesystem/errors.h"

namespace Corvantis::Framework::Kernel::FileSystem {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.FileSystem";

// At most this many searches are open at once; FindFirst beyond it is answered with Error 3.
inline constexpr size_t MaxOpenSearches = 64;

class Machine
    : public NativeLibrary<Machine, ISystemObject, void (Machine::*)(IMessage*), IProtocolEndPoint> {
 public:
  explicit Machine(IKernelApi* api);
  ~Machine() override;

  void OnConnected() override;
  void LoadHandlers() override;

 private:
  template <class Handler>
  struct AnswerFillingTraits;
  template <class Request, class Answer>
  struct AnswerFillingTraits<bool (Machine::*)(Request const&, Answer&)> {
    using RequestType = Request;
    using AnswerType = Answer;
  };
  template <class Request, class Answer>
  struct AnswerFillingTraits<bool (Machine::*)(Request const&, Answer&) const> {
    using RequestType = Request;
    using AnswerType = Answer;
  };
  template <class Handler>
  struct SelfAnsweringTraits;
  template <class Request>
  struct SelfAnsweringTraits<void (Machine::*)(Request const&)> {
    using RequestType = Request;
  };

  // The adapter of an answer-filling handler; with answerFailures a FileSystemException is
  // answered with Error, without it every exception passes on.
  template <auto handler, bool answerFailures = true>
  void AnswerFilling(IMessage* message) {
    using Traits = AnswerFillingTraits<decltype(handler)>;
    typename Traits::RequestType const request(message);
    std::string const source = request.GetSourceId();
    typename Traits::AnswerType answer;
    if constexpr (answerFailures) {
      try {
        if ((this->*handler)(request, answer)) SendAnswer(message, source, answer);
      } catch (FileSystemException const& failure) {
        if (!AnswerFailure(failure, source)) throw;
      }
    } else {
      if ((this->*handler)(request, answer)) SendAnswer(message, source, answer);
    }
  }

  // The adapter of a self-answering handler.
  template <auto handler>
  void SelfAnswering(IMessage* message) {
    typename SelfAnsweringTraits<decltype(handler)>::RequestType const request(message);
    try {
      (this->*handler)(request);
    } catch (FileSystemException const& failure) {
      if (!AnswerFailure(failure, request.GetSourceId())) throw;
    }
  }

  // To source through the own send handle, or, for a request that reached the module as
  // "master", through the controller of the bus it owns, stamped with the own address.
  void SendAnswer(IMessage* request, std::string const& source, IMessage* answer);
  // Error with the failure's value to source through the own send handle; false for a
  // failure of no known kind.
  bool AnswerFailure(FileSystemException const& failure, std::string const& source);

  // -- paths and names (handlers.cpp) --
  bool AppendPathHandler(Protocol::G2::AppendPath const& request,
                         Protocol::G2::AppendPathAnswer& answer) const;
  bool ExtractFilenameHandler(Protocol::G2::ExtractFilename const& request,
                              Protocol::G2::ExtractFilenameAnswer& answer);
  bool ExtractPathHandler(Protocol::G2::ExtractPath const& request,
                          Protocol::G2::ExtractPathAnswer& answer) const;
  void GetFileNameWithoutExtensionHandler(Protocol::G2::GetFileNameWithoutExtension const& request);
  void GetExtensionHandler(Protocol::G2::GetExtension const& request);

  // -- existence, information, comparison (handlers.cpp) --
  bool FileExistsHandler(Protocol::G2::FileExists const& request,
                         Protocol::G2::FileExistsAnswer& answer) const;
  bool FolderExistsHandler(Protocol::G2::FolderExists const& request,
                           Protocol::G2::FolderExistsAnswer& answer);
  bool GetFileInfoHandler(Protocol::G2::GetFileInfo const& request, Protocol::G2::GetFileInfoAnswer& answer);
  bool CompareFilesHandler(Protocol::G2::CompareFiles const& request,
                           Protocol::G2::CompareFilesAnswer& answer) const;
  bool CompareFoldersHandler(Protocol::G2::CompareFolders const& request,
                             Protocol::G2::CompareFoldersAnswer& answer);

  // -- folders (handlers.cpp) --
  void CreateFolderHandler(Protocol::G2::CreateFolder const& request);
  void DeleteFolderHandler(Protocol::G2::DeleteFolder const& request);
  void ClearFolderHandler(Protocol::G2::ClearFolder const& request);
  void CopyFolderHandler(Protocol::G2::CopyFolder const& request);
  void SetFolderContentAttributesHandler(Protocol::G2::SetFolderContentAttributes const& request);

  // -- files (handlers.cpp) --
  void CopyFileHandler(Protocol::G2::CopyFile const& request);
  void CopyFileToFolderHandler(Protocol::G2::CopyFileToFolder const& request);
  void MoveFileHandler(Protocol::G2::MoveFile const& request);
  void RenameFileHandler(Protocol::G2::RenameFile const& request);
  void DeleteFileHandler(Protocol::G2::DeleteFile const& request);
  void DeleteFilesHandler(Protocol::G2::DeleteFiles const& request);

  // -- listings (handlers.cpp) --
  void GetFilesHandler(Protocol::G2::GetFiles const& request);
  void GetDirectoriesHandler(Protocol::G2::GetDirectories const& request);
  void GetFilesCountHandler(Protocol::G2::GetFilesCount const& request);
  void GetOldestFileNameHandler(Protocol::G2::GetOldestFileName const& request);
  void GetMostRecentFileNameHandler(Protocol::G2::GetMostRecentFileName const& request);

  // -- step-by-step searches (searches.cpp) --
  bool FindFirstHandler(Protocol::G2::FindFirst const& request, Protocol::G2::FindFirstAnswer& answer);
  bool FindNextHandler(Protocol::G2::FindNext const& request, Protocol::G2::FindNextAnswer& answer);
  bool FindCloseHandler(Protocol::G2::FindClose const& request, Protocol::G2::FindCloseAnswer& answer);

  Protocol::G2::Implementation answers;
  Kernel::Protocol::G1::Implementation kernelSender;
  std::map<unsigned int, void*> searches;  // search index to find handle
  unsigned int searchCounter = 0;          // the last index given out
  void* cachedSearch = nullptr;            // the search used last
  unsigned int cachedIndex = 0;            // its index; 0: none
};

}  // namespace Corvantis::Framework::Kernel::FileSystem
