// The step-by-step searches: FindFirst opens a search and answers its first entry with a
// search index, FindNext answers the next entry of an open search, FindClose ends it. Indexes
// count up from 1 while any search is open and start at 1 again once none is.

#include <memory>

#include "modules/filesystem/machine.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::FileSystem {

using namespace Protocol::G2;

bool Machine::FindFirstHandler(FindFirst const& request, FindFirstAnswer& answer) {
  std::string const folder = request.GetPath();
  std::string const mask = request.GetMask();
  Validator::ValidatePath(folder);
  Validator::ValidateMask(mask);
  // An empty folder would make the pattern one of the root.
  if (folder.empty()) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return false;
  }
  if (searches.size() >= MaxOpenSearches) throw CFileSystemFailureException("Too many open searches");
  std::string const pattern = folder.back() == '/' ? folder + mask : folder + "/" + mask;
  auto record = std::make_unique<WIN32_FIND_DATAA>();
  void* const search = FileSystem::Platform->FindFirstFileExA(
      pattern.c_str(), FindExInfoStandard, record.get(), FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return false;
  }
  ++searchCounter;
  searches.emplace(searchCounter, search);
  cachedSearch = search;
  cachedIndex = searchCounter;
  answer.SetSearchIndex(static_cast<int>(searchCounter));
  answer.SetFileName(record->cFileName);
  answer.SetAttributes(static_cast<WinApiAttr>(record->dwFileAttributes));
  return true;
}

bool Machine::FindNextHandler(FindNext const& request, FindNextAnswer& answer) {
  auto const index = static_cast<unsigned int>(request.GetSearchIndex());
  if (index == 0 || index != cachedIndex) {
    auto const found = searches.find(index);
    if (found == searches.end()) {
      answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
      return false;
    }
    cachedIndex = index;
    cachedSearch = found->second;
  }
  auto record = std::make_unique<WIN32_FIND_DATAA>();
  bool const result = FileSystem::Platform->FindNextFileA(cachedSearch, record.get()) == TRUE;
  answer.SetResult(result);
  if (result) {
    answer.SetAttributes(static_cast<WinApiAttr>(record->dwFileAttributes));
    answer.SetFileName(record->cFileName);
  }
  return true;
}

bool Machine::FindCloseHandler(FindClose const& request, FindCloseAnswer& answer) {
  auto const found = searches.find(static_cast<unsigned int>(request.GetSearchIndex()));
  if (found == searches.end()) {
    answers.SendError(request.GetSourceId(), Errors::InvalidArgument);
    return false;
  }
  answer.SetResult(FileSystem::Platform->FindClose(found->second) == TRUE);
  searches.erase(found);
  cachedIndex = 0;
  cachedSearch = nullptr;
  if (searches.empty()) searchCounter = 0;
  return true;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
