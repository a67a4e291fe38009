#pragma once

// The comparisons behind CompareFiles and CompareFolders. Two files are compared by their
// attributes, size, times and (on request) content byte for byte; two folders by their own
// times and, recursively, by the tests that CompareTests selects: the same file names (and,
// with SubFolders, the same subfolder names), and for each file equal content, size or
// modification time as selected. Names are compared in byte order, so the order in which the
// platform lists a folder does not matter. Names that begin with a dot are not looked at; a
// symbolic link to a folder is compared by its name and never entered.
//
// Failures are the exceptions of errors.h: a missing or unreadable path fails before anything
// is compared; a path that is not a folder in CompareFolders is InvalidArgumentException.
//
// Threading: plain values and functions, run on the caller's thread.

#include <cstdio>
#include <list>
#include <string>

#include "Corvantis.Framework.Kernel.FileSystem.h"

namespace Corvantis::Framework::Kernel::FileSystem {

class CFileComprasion {
 public:
  // Compares two files; with content their bytes too (EqualContent stays false without).
  static CFileComprasion Compare(std::string const& first, std::string const& second, bool content);

  bool GetEqualTimeCreated() const { return equalTimeCreated; }
  void SetEqualTimeCreated(bool const& value) { equalTimeCreated = value; }
  bool GetEqualTimeModified() const { return equalTimeModified; }
  void SetEqualTimeModified(bool const& value) { equalTimeModified = value; }
  bool GetEqualAttributes() const { return equalAttributes; }
  void SetEqualAttributes(bool const& value) { equalAttributes = value; }
  bool GetEqualSize() const { return equalSize; }
  void SetEqualSize(bool const& value) { equalSize = value; }
  bool GetEqualContent() const { return equalContent; }
  void SetEqualContent(bool const& value) { equalContent = value; }

 private:
  bool equalTimeCreated = false;
  bool equalTimeModified = false;
  bool equalAttributes = false;
  bool equalSize = false;
  bool equalContent = false;
};

class CFolderComprasion {
 public:
  static CFolderComprasion Compare(std::string const& first, std::string const& second,
                                   Protocol::G2::CompareTests tests);

  bool GetEqualTimeCreation() const { return equalTimeCreation; }
  void SetEqualTimeCreation(bool const& value) { equalTimeCreation = value; }
  bool GetEqualTimeModified() const { return equalTimeModified; }
  void SetEqualTimeModified(bool const& value) { equalTimeModified = value; }
  bool GetEqual() const { return equal; }
  void SetEqual(bool const& value) { equal = value; }

 private:
  bool equalTimeCreation = false;
  bool equalTimeModified = false;
  bool equal = false;
};

// Whether the two streams (open for reading) hold the same bytes to their ends.
bool CompareFile(FILE* first, FILE* second);

// Appends the names of folder's entries matching mask to files or, for folders and links
// to folders, to subfolders, in the platform's order. CNotExistException (or the mapped
// exception) when folder cannot be searched.
void FileEnumerator(std::string const& folder, std::list<std::string>& files,
                    std::list<std::string>& subfolders, std::string const& mask);

// Whether the two folder trees show no difference for the selected tests.
bool recursiveCompare(std::string const& first, std::string const& second, bool content, bool size,
                      bool modified, bool subfolders);

}  // namespace Corvantis::Framework::Kernel::FileSystem
