#include "modules/io/textreader.h"

#include "modules/io/fileplatform.h"

namespace Corvantis::Framework::Kernel::System::Io {

bool TextReader::Open(std::string const& path) {
  Close();
  if (!IsUsablePath(path)) return false;
  // A read error of the file (a folder's, for one) raises ios_base::failure; the end of the
  // file and an empty extraction only set flags.
  stream.exceptions(std::ios::badbit);
  try {
    stream.open(path, std::ios::in);
    if (!stream.is_open()) {
      stream.clear();
      return false;
    }
    // A folder opens like a file and fails at its first read: read ahead once to tell.
    stream.peek();
    return true;
  } catch (std::ios_base::failure const&) {
    Close();
    return false;
  }
}

void TextReader::Close() {
  try {
    if (stream.is_open()) stream.close();
  } catch (std::ios_base::failure const&) {
    // A stream that failed reports it again at its close; the file is closed all the same.
  }
  stream.clear();
}

TextReader::Outcome TextReader::ReadLine(std::string& line) {
  line.clear();
  try {
    if (stream.peek() == std::ifstream::traits_type::eof()) return Outcome::EndOfFile;
    std::getline(stream, line);
    return Outcome::Read;
  } catch (std::ios_base::failure const&) {
    return Outcome::Failure;
  }
}

TextReader::Outcome TextReader::ReadToken(std::string& token) {
  token.clear();
  try {
    if (stream.peek() == std::ifstream::traits_type::eof()) return Outcome::EndOfFile;
    stream >> token;
    return token.empty() ? Outcome::EndOfFile : Outcome::Read;
  } catch (std::ios_base::failure const&) {
    return Outcome::Failure;
  }
}

}  // namespace Corvantis::Framework::Kernel::System::Io
