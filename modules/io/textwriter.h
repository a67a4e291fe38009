#pragma once

// The output side of the text-file I/O module: one text file open for writing, written line
// by line with indentation. Bytes are written as given: no character-set conversion, no
// escaping, a line feed alone ends a line, and the indentation (a run of blanks) goes once in
// front of a line, by the first Write or WriteLine of that line. A change of the indentation
// takes effect at the next first write of a line.
//
// A file opened to be rewritten is emptied at the open, and every WriteLine and NewLine is
// flushed, so that a reader of the file sees each line as soon as it is written; an append
// continues the file.
//
// Write failures (a full disk, an I/O error) are kept, the first one only, and given back by
// Close, so that closing a file whose content did not all arrive is not taken for success.
//
// Threading: none of its own; the module's handlers call it on the module's thread.

#include <cstdio>
#include <string>

#include "modules/io/fileplatform.h"

namespace Corvantis::Framework::Kernel::System::Io {

class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(TextWriter const&) = delete;
  TextWriter& operator=(TextWriter const&) = delete;

  // Opens path for writing, emptied first or, with append, continued at its end (created when
  // missing either way; its folder must exist). A file still open is closed first. On success
  // the indentation is 0 and a fresh line begins. 0, or the error number.
  int Open(FilePlatformApi& api, std::string const& path, bool append);
  bool IsOpen() const { return file != nullptr; }

  // The pending indentation, then text; the line stays open.
  void Write(FilePlatformApi& api, std::string const& text);
  // The pending indentation, text and a line feed in one write, then a flush.
  void WriteLine(FilePlatformApi& api, std::string const& text);
  // A line feed, without indentation, then a flush.
  void NewLine(FilePlatformApi& api);

  // Module error codes of a refused change; the indentation then stays as it was.
  static constexpr int NotPositive = -2;
  static constexpr int BelowZero = -3;
  // Each gives 0 or the code of the refusal: NotPositive for a value of 0 or less (and for
  // an increase past the largest indentation), BelowZero for a decrease past 0.
  int IncreaseIndentation(int value);
  int DecreaseIndentation(int value);
  int GetIndentation() const { return indentation; }

  // Closes the file (its data reaches the system here at the latest) and forgets it; the
  // indentation stays. 0 when every write since the open and the close itself succeeded,
  // otherwise the error number of the first failure. Nothing to close gives 0.
  int Close(FilePlatformApi& api);

 private:
  void WritePendingIndentation(FilePlatformApi& api);
  void Put(FilePlatformApi& api, char const* data, std::size_t size);
  void Flush(FilePlatformApi& api);
  void Keep(int failure);

  FILE* file = nullptr;
  int indentation = 0;
  bool lineStarted = false;
  int firstFailure = 0;
  // Reused for every line, so that a line costs no allocation once they have grown.
  std::string blanks;
  std::string line;
};

}  // namespace Corvantis::Framework::Kernel::System::Io
