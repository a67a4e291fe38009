/*
 * Compares two files or two folder trees and reports the differences as flags. A folder comparison
 * first checks that both paths are folders, then recursiveCompare lists each level with List,
 * matches the names, and passes each pair of files to CFileComprasion::Compare, which reads the
 * bytes through CompareFile only when content is asked for. The walk stops at the first
 * difference, while a path that cannot be examined ends it with an exception instead of a false
 * result. FileEnumerator is a separate listing by mask that the comparisons here do not use. The
 * searches share one rule: the last error is cleared before each step whose failure is read.
 */
#include "modules/filesystem/comparison.h"

#include <cstring>
#include <memory>
#include <vector>

#include "modules/filesystem/errors.h"
#include "modules/filesystem/fileinfo.h"
#include "platform/pathguard.h"
#include "platform/platformpointers.h"

namespace Corvantis::Framework::Kernel::FileSystem {
namespace {

constexpr unsigned int ChunkSize = 3000;

bool SameTime(FILETIME const& a, FILETIME const& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// The entries of a folder: names of files, names of real subfolders, names of links that
// stand among the subfolders (or lead nowhere). The links are compared by name alone and
// never entered, so a link back up cannot make a comparison endless.
struct FolderListing {
  std::list<std::string> files;
  std::list<std::string> subfolders;
  std::list<std::string> links;
};

// Sorts the entries of one folder into three kinds and orders each list. It throws rather than
// return a partial listing, as a missing name would look like a difference between the folders.
FolderListing List(std::string const& folder) {
  FolderListing listing;
  auto record = std::make_unique<WIN32_FIND_DATAA>();
  ClearLastError();
  FileSearchHandlePtr const search(
      FileSystem::Platform->FindFirstFileExA(SimplePathApply(folder, "*").c_str(), FindExInfoBasic,
                                             record.get(), FindExSearchNameMatch, nullptr, 0));
  if (search == INVALID_HANDLE_VALUE) Validator::ThrowExceptionByLastError<CNotExistException>();
  do {
    // In a do-while loop, continue goes to the condition, so the search still moves on to the next
    // entry. Besides "." and "..", this passes over names such as ".git".
    if (record->cFileName[0] == '.') continue;
    DWORD const attributes = record->dwFileAttributes;
    // A search describes a link to a folder as the folder.
    bool const linked = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                        ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                         PathGuard::IsSymbolicLink(SimplePathApply(folder, record->cFileName)));
    // The link test must come first: a link to a folder also carries the folder attribute and
    // would otherwise land in subfolders and be entered.
    if (linked)
      listing.links.push_back(record->cFileName);
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      listing.subfolders.push_back(record->cFileName);
    else
      listing.files.push_back(record->cFileName);
    // The link check above may leave an error number behind, and the check after the loop would
    // take it for the reason the search ended.
    ClearLastError();
  } while (FileSystem::Platform->FindNextFileA(search, record.get()));
  // A search that ends normally leaves ERROR_NO_MORE_FILES or 0; anything else means the listing
  // is incomplete.
  Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(ERROR_NO_MORE_FILES,
                                                                         "Error enumerating directory");
  // recursiveCompare compares the lists position by position, so "b", "a" against "a", "b" would
  // count as different without sorting.
  listing.files.sort();
  listing.subfolders.sort();
  listing.links.sort();
  return listing;
}

}  // namespace

// Reads both streams in step from their current positions. Files of 3000 and 3001 bytes match in
// the first round, then differ with 0 against 1 byte read. Two equal files of 6000 bytes need a
// third round: the end is flagged only when a read comes up short, so that round reads 0 and 0,
// and both are at their end.
bool CompareFile(FILE* first, FILE* second) {
  std::vector<unsigned char> a(ChunkSize), b(ChunkSize);
  for (;;) {
    unsigned int const readA = FileSystem::Platform->fread(a.data(), 1, ChunkSize, first);
    unsigned int const readB = FileSystem::Platform->fread(b.data(), 1, ChunkSize, second);
    if (readA != readB || std::memcmp(a.data(), b.data(), readA) != 0) return false;
    bool const endA = FileSystem::Platform->feof(first) != 0;
    bool const endB = FileSystem::Platform->feof(second) != 0;
    if (endA || endB) return endA && endB;
  }
}

// Attributes, size and times come from the two CFileInfo objects, so without content neither file
// is opened.
CFileComprasion CFileComprasion::Compare(std::string const& first, std::string const& second, bool content) {
  SmartPointer<CFileInfo> one, two;
  one.Attach(CFileInfo::GetFileInfo(first));
  two.Attach(CFileInfo::GetFileInfo(second));
  CFileComprasion result;
  result.SetEqualAttributes(one->GetAttributes() == two->GetAttributes());
  result.SetEqualSize(one->GetSizeLow() == two->GetSizeLow() && one->GetSizeHigh() == two->GetSizeHigh());
  result.SetEqualTimeModified(SameTime(one->GetTimeModify(), two->GetTimeModify()));
  result.SetEqualTimeCreated(SameTime(one->GetTimeCreate(), two->GetTimeCreate()));
  if (!content) return result;
  FilePtr a, b;
  int opened = a.Open(first.c_str(), "r");
  if (opened == 0) {
    // The second file is opened only if the first was, so opened holds the code of whichever
    // failed. Codes 1 and 13 become CAccessException, any other nonzero code CNotExistException,
    // and the flags gathered so far are dropped.
    opened = b.Open(second.c_str(), "r");
    if (opened == 0) result.SetEqualContent(CompareFile(a, b));
  }
  if (opened == 1 || opened == 13) throw CAccessException();
  if (opened != 0) throw CNotExistException();
  return result;
}

// Adds bare names without clearing the lists or sorting them. If the search fails part-way, the
// names found before the failure stay in the caller's lists.
void FileEnumerator(std::string const& folder, std::list<std::string>& files,
                    std::list<std::string>& subfolders, std::string const& mask) {
  auto record = std::make_unique<WIN32_FIND_DATAA>();
  ClearLastError();
  FileSearchHandlePtr const search(
      FileSystem::Platform->FindFirstFileExA(SimplePathApply(folder, mask).c_str(), FindExInfoBasic,
                                             record.get(), FindExSearchNameMatch, nullptr, 0));
  if (search == INVALID_HANDLE_VALUE) Validator::ThrowExceptionByLastError<CNotExistException>();
  do {
    if (record->cFileName[0] == '.') continue;
    // Either bit is enough, so an entry marked as a reparse point goes to subfolders even without
    // the folder attribute.
    bool const folderLike =
        record->dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    (folderLike ? subfolders : files).push_back(record->cFileName);
    ClearLastError();
  } while (FileSystem::Platform->FindNextFileA(search, record.get()));
  Validator::ThrowExceptionIfLastErrorIsNot<CFileSystemFailureException>(ERROR_NO_MORE_FILES,
                                                                         "Error enumerating directory");
}

bool recursiveCompare(std::string const& first, std::string const& second, bool content, bool size,
                      bool modified, bool subfolders) {
  FolderListing const one = List(first);
  FolderListing const two = List(second);
  if (one.files != two.files) return false;
  // Without subfolders, differing subfolders and links are ignored. Links need only share a name:
  // two that lead to different places count as equal.
  if (subfolders && (one.subfolders != two.subfolders || one.links != two.links)) return false;
  // The file names are known to be equal here, so walking one list serves both folders. With no
  // test selected, equal names are enough, though each pair is still examined and may throw.
  for (std::string const& name : one.files) {
    CFileComprasion const files =
        CFileComprasion::Compare(SimplePathApply(first, name), SimplePathApply(second, name), content);
    if ((content && !files.GetEqualContent()) || (modified && !files.GetEqualTimeModified()) ||
        (size && !files.GetEqualSize()))
      return false;
  }
  if (subfolders)
    for (std::string const& name : one.subfolders)
      if (!recursiveCompare(SimplePathApply(first, name), SimplePathApply(second, name), content, size,
                            modified, true))
        return false;
  return true;
}

// The two time flags describe only the top folders and do not affect Equal. ModificationTime is
// applied to files, never to the times of subfolders.
CFolderComprasion CFolderComprasion::Compare(std::string const& first, std::string const& second,
                                             Protocol::G2::CompareTests tests) {
  using Protocol::G2::CompareTests;
  SmartPointer<CFileInfo> one, two;
  one.Attach(CFileInfo::GetFileInfo(first));
  two.Attach(CFileInfo::GetFileInfo(second));
  if (!one->GetIsFolder() || !two->GetIsFolder()) throw InvalidArgumentException();
  CFolderComprasion result;
  result.SetEqualTimeCreation(SameTime(one->GetTimeCreate(), two->GetTimeCreate()));
  result.SetEqualTimeModified(SameTime(one->GetTimeModify(), two->GetTimeModify()));
  result.SetEqual(recursiveCompare(
      first, second, IsFlagSet(tests, CompareTests::Content), IsFlagSet(tests, CompareTests::Size),
      IsFlagSet(tests, CompareTests::ModificationTime), IsFlagSet(tests, CompareTests::SubFolders)));
  return result;
}

}  // namespace Corvantis::Framework::Kernel::FileSystem
