/*
 * Reads bytes with getc from one stream that ReadLine and ReadToken share, so each goes on where
 * the other stopped. Open comes first; without a file both reads give Failure. Both clear their
 * output before reading, and after a Failure it may hold part of the data.
 */
#include "modules/io/textreader.h"

#include "kernel/core/nonblockingopen.h"
#include "modules/io/fileplatform.h"

namespace Corvantis::Framework::Kernel::System::Io {

namespace {

bool IsWhiteSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool TextReader::Open(std::string const& path) {
  Close();
  if (!IsUsablePath(path)) return false;
  FILE* opened = nullptr;
  if (OpenStreamWithoutWaiting(&opened, path.c_str(), "r") != 0) return false;
  file.reset(opened);
  return true;
}

void TextReader::Close() {
  file.reset();
}

TextReader::Outcome TextReader::Ended() const {
  return std::ferror(file.get()) ? Outcome::Failure : Outcome::EndOfFile;
}

TextReader::Outcome TextReader::ReadLine(std::string& line) {
  line.clear();
  if (!file) return Outcome::Failure;
  int c = std::getc(file.get());
  if (c == EOF) return Ended();
  for (; c != EOF && c != '\n'; c = std::getc(file.get())) line.push_back(static_cast<char>(c));
  // A last line without a line feed also stops at EOF, so only ferror tells it from a broken read:
  // a final "b" gives Read, and the call after it EndOfFile.
  return c == EOF && std::ferror(file.get()) ? Outcome::Failure : Outcome::Read;
}

TextReader::Outcome TextReader::ReadToken(std::string& token) {
  token.clear();
  if (!file) return Outcome::Failure;
  int c = std::getc(file.get());
  while (c != EOF && IsWhiteSpace(c)) c = std::getc(file.get());
  if (c == EOF) return Ended();
  for (; c != EOF && !IsWhiteSpace(c); c = std::getc(file.get())) token.push_back(static_cast<char>(c));
  // The white space that ends the token stays unread: a line read next begins with it.
  if (c != EOF) std::ungetc(c, file.get());
  return c == EOF && std::ferror(file.get()) ? Outcome::Failure : Outcome::Read;
}

}  // namespace Corvantis::Framework::Kernel::System::Io
