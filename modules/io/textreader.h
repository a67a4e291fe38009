#pragma once

// The input side of the text-file I/O module: one text file open for reading, read line by
// line or token by token through a standard file stream. A line ends at a line feed, which
// is removed; a carriage return in front of it stays part of the line. A token is what lies
// between white space (blank, tab, line feed, carriage return, vertical tab, form feed).
// Once the end is reached, every later read reports it again until the file is closed.
//
// Threading: none of its own; the module's handlers call it on the module's thread.

#include <fstream>
#include <string>

namespace Corvantis::Framework::Kernel::System::Io {

class TextReader {
 public:
  enum class Outcome { Read, EndOfFile, Failure };

  // Opens path for reading (a file still open is closed first). False when it cannot be
  // opened or read at all: missing, not readable, or a folder.
  bool Open(std::string const& path);
  bool IsOpen() const { return stream.is_open(); }
  // Closes the file, if any; nothing that the stream reports on the way is kept.
  void Close();

  // The next line into line (empty for an empty line; a last line without a line feed is
  // read to the end). Failure when the stream cannot be read.
  Outcome ReadLine(std::string& line);
  // The next token into token, leading white space skipped; EndOfFile when only white space
  // is left.
  Outcome ReadToken(std::string& token);

 private:
  std::ifstream stream;
};

}  // namespace Corvantis::Framework::Kernel::System::Io
