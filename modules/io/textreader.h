#pragma once

// The input side of the text-file I/O module: one text file open for reading, read line by
// line or token by token. A line ends at a line feed, which is removed; a carriage return in
// front of it stays part of the line. A token is what lies between white space (blank, tab,
// line feed, carriage return, vertical tab, form feed). Once the end is reached, every later
// read reports it again until the file is closed.
//
// Only a regular file is opened, and the open never waits (kernel/core/nonblockingopen.h): a
// folder, a named pipe or a device is refused at once.
//
// Threading: none of its own; the module's handlers call it on the module's thread.

#include <cstdio>
#include <memory>
#include <string>

namespace Corvantis::Framework::Kernel::System::Io {

class TextReader {
 public:
  enum class Outcome { Read, EndOfFile, Failure };

  // Opens path for reading (a file still open is closed first). False when it cannot be
  // opened: missing, not readable, or no regular file.
  bool Open(std::string const& path);
  bool IsOpen() const { return file != nullptr; }
  // Closes the file, if any.
  void Close();

  // The next line into line (empty for an empty line; a last line without a line feed is
  // read to the end). Failure when the file cannot be read.
  Outcome ReadLine(std::string& line);
  // The next token into token, leading white space skipped; EndOfFile when only white space
  // is left.
  Outcome ReadToken(std::string& token);

 private:
  struct Closer {
    void operator()(FILE* stream) const { std::fclose(stream); }
  };
  // EndOfFile at the end, Failure after a read error: what a read that got nothing means.
  Outcome Ended() const;

  std::unique_ptr<FILE, Closer> file;
};

}  // namespace Corvantis::Framework::Kernel::System::Io
